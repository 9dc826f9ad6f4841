#pragma once

#include "media/SoundObject.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace zanfolino {

// The six sound effects: loaded once, one at a time, only while the user's sound setting is
// on, and silent from start-up until the start screen is first shown.
class SoundManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // QML shares the app's one instance.
    static SoundManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static inline const QString WON = QStringLiteral("soundWon");
    static inline const QString LOST = QStringLiteral("soundLost");
    static inline const QString BACK = QStringLiteral("soundBack");
    static inline const QString GAME = QStringLiteral("soundGame");
    static inline const QString WRONG = QStringLiteral("soundWrong");
    static inline const QString CORRECT = QStringLiteral("soundCorrect");

    static SoundManager& instance();

    // Loads the effects and starts muted. Once per start.
    void init();
    // Plays one effect, cutting the one before it; nothing while the effects are off.
    Q_INVOKABLE void play(const QString& id);
    // The player's sound setting: effects on (the default) or off.
    bool enabled() const { return _enabled; }
    void setEnabled(bool on) { _enabled = on; }
    // True: all the app's sound output at volume 0; false: at 1.
    void mute(bool muted);

    SoundObject* sound(const QString& id) const { return _sounds.value(id); }
    SoundObject* active() const { return _active; }

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<SoundManager>;
    SoundManager() = default;
    QHash<QString, SoundObject*> _sounds;
    QPointer<SoundObject> _active;
    bool _enabled = true;
};

}  // namespace zanfolino
