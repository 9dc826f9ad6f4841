#pragma once

#include <QtQml/qqml.h>
#include "core/View.h"
#include "duel/Duel.h"
#include "duel/DuelList.h"

namespace zanfolino {

class DuelManager;

// The start screen, at the bottom of the navigator once start-up is over. Signed out it offers
// the ways in, registration and login; signed in the main menu: a new game, learn mode, the
// highscore, and the three duel lists of DuelManager, bound to its collections only while the
// screen is the active one. When shown it declares its chrome, reads the user file, lets the sound
// effects be heard and takes the start-up splash overlay away.
class StartView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    // "loggedin" exactly while User.loginStatus is "loggedin", else "loggedout".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // The first avatar pictures, shown on the signed-out face.
    Q_PROPERTY(QStringList avatarPreview READ avatarPreview NOTIFY avatarPreviewChanged)
    // The signed-in face's lists: the player's move, the opponent's move (with the player's
    // own open challenges), finished.
    Q_PROPERTY(zanfolino::DuelList* duelListWaitFor READ duelListWaitFor CONSTANT)
    Q_PROPERTY(zanfolino::DuelList* duelListWaitOn READ duelListWaitOn CONSTANT)
    Q_PROPERTY(zanfolino::DuelList* duelListFinished READ duelListFinished CONSTANT)

public:
    static inline const QString LOGGEDIN = QStringLiteral("loggedin");
    static inline const QString LOGGEDOUT = QStringLiteral("loggedout");
    static constexpr int AVATAR_PREVIEW = 8;

    StartView();

    void shown() override;
    void activated() override;
    void deactivated() override;
    // The duel lists.
    Reloaded reload() override;

    QString state() const;
    QStringList avatarPreview() const;
    DuelList* duelListWaitFor() { return &_waitFor; }
    DuelList* duelListWaitOn() { return &_waitOn; }
    DuelList* duelListFinished() { return &_finished; }

    // The buttons `register` and `login` of the signed-out face.
    Q_INVOKABLE void registerUser();
    Q_INVOKABLE void login();
    // The buttons `newgame`, `learn` and `highscore` of the signed-in face.
    Q_INVOKABLE void newGame();
    Q_INVOKABLE void learn();
    Q_INVOKABLE void highscore();
    // A row of one of the lists was tapped: a duel opens its summary, a challenge nothing.
    Q_INVOKABLE void openDuel(zanfolino::Duel* duel);

signals:
    void stateChanged();
    void avatarPreviewChanged();

private:
    void updateChrome();
    // The lists follow DuelManager's collections while the screen is active and signed in;
    // otherwise they hold none.
    void bindLists();
    void unbindLists();

    DuelList _waitFor;
    DuelList _waitOn;
    DuelList _finished;
    bool _active = false;
    QList<QMetaObject::Connection> _bindings;
};

}  // namespace zanfolino
