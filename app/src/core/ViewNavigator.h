#pragma once

#include "core/View.h"

#include <QtQml/qqml.h>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

namespace zanfolino {

// The stack of screens as (screen name, data) entries. Only the top screen is alive: when a
// screen returns to the top it is created anew from its name and data.
//
// Screens are known by the name of their class ("LoginView"): each layer registers its screens
// at start-up (registerScreens), and code pushes them by type, push<LoginView>() or, for a
// screen with arguments, push<QuestionView>({.learn = true}). A name nobody registered is a
// fault: in debug builds it stops the app with the name, in release builds it is logged and
// the screen stays as it is.
//
// A screen dropped from the top is deactivated at once and hears no more of what it listens
// to (View::listen), but its object stays while its page does: the QML host tells which page
// shows a screen, and a dropped screen goes once its page has gone, so that the page sliding
// out keeps its bindings to the end. A screen no page shows goes when the host reports that
// no page transition is running.
//
// A change requested while another is being carried out (a screen that navigates from its
// lifecycle handlers) is carried out right after it, in order. A lifecycle handler that throws
// ends that series: the exception goes to the caller, and later changes work as before.
class ViewNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app")
    Q_PROPERTY(zanfolino::View* activeView READ activeView NOTIFY activeViewChanged)
    Q_PROPERTY(QString activeViewName READ activeViewName NOTIFY activeViewChanged)
    Q_PROPERTY(int length READ length NOTIFY activeViewChanged)
    // How the last change came about: "push", "pop" or "replace"; and its transition.
    Q_PROPERTY(QString lastAction READ lastAction NOTIFY activeViewChanged)
    Q_PROPERTY(QString lastTransition READ lastTransition NOTIFY activeViewChanged)

public:
    using Factory = std::function<View*()>;

    explicit ViewNavigator(QObject* parent = nullptr);
    ~ViewNavigator() override;

    // The name a screen class is known by: its class name without the namespace.
    template <typename T>
    static QString nameOf() {
        return nameOf(T::staticMetaObject);
    }
    static QString nameOf(const QMetaObject& screenClass);

    // The page a screen class declares as its static PAGE; without one, its name.
    template <typename T>
    static QString pageOf() {
        if constexpr (requires { T::PAGE; }) {
            return T::PAGE;
        } else {
            return nameOf<T>();
        }
    }

    // Makes a screen known under its class name, with its page; a later registration replaces
    // an earlier one.
    template <typename T>
    void registerView() {
        registerView(
            nameOf<T>(), [] { return new T(); }, pageOf<T>());
    }
    // Under a name of the caller's choice: stand-ins of tests, screens still to come. Without a
    // page the name is the page.
    void registerView(const QString& name, const Factory& factory, const QString& page = {});
    bool isRegistered(const QString& name) const { return _factories.contains(name); }
    // The registered names, sorted.
    QStringList registeredNames() const;

    // A screen is pushed with its own Arguments type when it has one (View::arguments), and
    // without arguments otherwise.
    template <typename T>
    void push(const QString& transition = {}) {
        pushView(nameOf<T>(), {}, transition);
    }
    template <typename T>
    void push(const typename T::Arguments& arguments, const QString& transition = {}) {
        pushView(nameOf<T>(), QVariant::fromValue(arguments), transition);
    }
    template <typename T>
    void replace(const QString& transition = {}) {
        replaceView(nameOf<T>(), {}, transition);
    }
    template <typename T>
    void replace(const typename T::Arguments& arguments, const QString& transition = {}) {
        replaceView(nameOf<T>(), QVariant::fromValue(arguments), transition);
    }
    template <typename T>
    bool isActive() const {
        return activeViewName() == nameOf<T>();
    }

    // The same by name, for QML. The transition argument names a transition of
    // ZanfolinoTransitionFactory, empty for the default one.
    void pushView(const QString& name, const QVariant& data = {}, const QString& transition = {});
    void popView(const QString& transition = {});
    void popToFirstView(const QString& transition = {});
    void replaceView(const QString& name, const QVariant& data = {},
                     const QString& transition = {});

    // The QML host's reports: this page shows that screen; no page transition is running any
    // more (the dropped screens without a page go).
    Q_INVOKABLE void pageShows(QObject* page, zanfolino::View* view);
    Q_INVOKABLE void transitionEnded();

    // Runs the task once the screen on top may be disturbed (View::undisturbed), at once when it
    // may be now; returns whether it waits. One task waits per owner: a later one replaces it,
    // an owner that goes takes its task along. The tasks run in the order their owners first
    // waited, right after the change of screen has been announced.
    bool deferWhileUndisturbed(QObject* owner, std::function<void()> task);
    // The owner's waiting task is not needed any more.
    void cancelDeferred(QObject* owner);

    View* activeView() const { return _active; }
    QString activeViewName() const;
    int length() const { return static_cast<int>(_stack.size()); }
    QString lastAction() const { return _lastAction; }
    QString lastTransition() const { return _lastTransition; }
    // The names on the stack, bottom first.
    QStringList names() const;
    // Dropped screens whose pages may still be on the way out.
    int leavingCount() const { return static_cast<int>(_leaving.size()); }

signals:
    // A screen was created and initialised and is about to be shown.
    void viewAdded(zanfolino::View* view);
    void activeViewChanged();

private:
    struct Entry {
        QString name;
        QVariant data;
    };
    bool known(const QString& name) const;
    void apply(std::function<void()> change);
    void show(const QString& action, const QString& transition);
    void dropActive();
    void release(View* view);
    void runDeferred();

    QHash<QString, Factory> _factories;
    QHash<QString, QString> _pages;
    QList<Entry> _stack;
    QPointer<View> _active;
    QList<QPointer<View>> _leaving;
    QString _lastAction;
    QString _lastTransition;
    bool _changing = false;
    QList<std::function<void()>> _pending;
    struct Deferred {
        QPointer<QObject> owner;
        std::function<void()> task;
    };
    QList<Deferred> _deferred;
};

}  // namespace zanfolino
