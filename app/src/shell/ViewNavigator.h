#pragma once

#include "shell/View.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

namespace zanfolino {

// The stack of screens as (screen name, data) entries. Only the top screen is alive: when a
// screen returns to the top it is created anew from its name and data.
//
// A change requested while another is being carried out (a screen that navigates from its
// lifecycle handlers) is carried out right after it, in order. A lifecycle handler that throws
// ends that series: the exception goes to the caller, and later changes work as before.
class ViewNavigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* activeView READ activeViewObject NOTIFY activeViewChanged)
    Q_PROPERTY(QString activeViewName READ activeViewName NOTIFY activeViewChanged)
    Q_PROPERTY(int length READ length NOTIFY activeViewChanged)
    // How the last change came about: "push", "pop" or "replace"; and its transition.
    Q_PROPERTY(QString lastAction READ lastAction NOTIFY activeViewChanged)
    Q_PROPERTY(QString lastTransition READ lastTransition NOTIFY activeViewChanged)

public:
    using Factory = std::function<View*()>;

    explicit ViewNavigator(QObject* parent = nullptr);
    ~ViewNavigator() override;

    // Screens known by name. An unknown name makes a plain View of that name.
    static void registerView(const QString& name, const Factory& factory);
    template <typename T>
    static void registerView(const QString& name) {
        registerView(name, [] { return new T(); });
    }

    // The transition argument names a transition of ZanfolinoTransitionFactory, empty for
    // the default one.
    Q_INVOKABLE void pushView(const QString& name, const QVariant& data = {},
                              const QString& transition = {});
    Q_INVOKABLE void popView(const QString& transition = {});
    Q_INVOKABLE void popToFirstView(const QString& transition = {});
    Q_INVOKABLE void replaceView(const QString& name, const QVariant& data = {},
                                 const QString& transition = {});

    View* activeView() const { return _active; }
    QObject* activeViewObject() const { return _active; }
    QString activeViewName() const;
    int length() const { return static_cast<int>(_stack.size()); }
    QString lastAction() const { return _lastAction; }
    QString lastTransition() const { return _lastTransition; }
    // The names on the stack, bottom first.
    QStringList names() const;

signals:
    // A screen was created and initialised and is about to be shown.
    void viewAdded(zanfolino::View* view);
    void activeViewChanged();

private:
    struct Entry {
        QString name;
        QVariant data;
    };
    void apply(std::function<void()> change);
    void show(const QString& action, const QString& transition);
    void dropActive();

    QList<Entry> _stack;
    QPointer<View> _active;
    QString _lastAction;
    QString _lastTransition;
    bool _changing = false;
    QList<std::function<void()>> _pending;
};

}  // namespace zanfolino
