#pragma once

#include "core/Chrome.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zanfolino {

// A screen's state and behaviour. The navigator creates a screen when it comes to the top and
// drops it when it is covered or removed; the QML page qml/views/<pageName>.qml shows it.
// A screen describes itself: the chrome the window shows around it, its page and what a
// reload loads.
class View : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(QString viewName READ viewName CONSTANT)
    Q_PROPERTY(QString pageName READ pageName CONSTANT)
    Q_PROPERTY(QVariant data READ data CONSTANT)

public:
    explicit View(QObject* parent = nullptr);

    QString viewName() const { return _viewName; }
    // The page that shows it; the screen class declares it as PAGE, by default its name.
    QString pageName() const { return _pageName; }
    QVariant data() const { return _data; }
    // The arguments the screen was pushed with (ViewNavigator::push<T>(T::Arguments)); the
    // defaults when it was pushed without.
    template <typename Arguments>
    Arguments arguments() const {
        return _data.canConvert<Arguments>() ? _data.value<Arguments>() : Arguments{};
    }

    Chrome chrome() const { return _chrome; }

    // Lifecycle, in this order: initialize (created) → shown (each time it comes to the
    // front) → activated; deactivated when it is covered or removed.
    virtual void initialize() {}
    virtual void shown() {}
    virtual void activated() {}
    virtual void deactivated() {}

    // What a reload loaded: nothing (the screen shows nothing of the service's), the screen's
    // own data, or the duel lists.
    enum class Reloaded { Nothing, Own, DuelLists };
    // Loads again from the service what the screen shows (the app brought back, the logo
    // tapped, a push); a caller that wants the duel lists current loads them unless they were.
    virtual Reloaded reload() { return Reloaded::Nothing; }
    // A screen that must not be disturbed (a question on its clock): what would interrupt it
    // waits until it is left (ViewNavigator::deferWhileUndisturbed).
    virtual bool undisturbed() const { return false; }

signals:
    void chromeChanged();

protected:
    void setChrome(const Chrome& chrome);

    // Connects another object's signal to this screen for as long as the screen is on top: a
    // dropped screen, whose page may still be sliding out, hears nothing more.
    template <typename Sender, typename Signal, typename Slot>
    void listen(const Sender* sender, Signal signal, Slot slot) {
        _listening.append(connect(sender, signal, this, std::move(slot)));
    }

private:
    friend class ViewNavigator;
    void stopListening();

    QString _viewName;
    QString _pageName;
    QVariant _data;
    Chrome _chrome;
    QList<QMetaObject::Connection> _listening;
    QPointer<QObject> _page;  // the QML page that shows it, while there is one
};

}  // namespace zanfolino
