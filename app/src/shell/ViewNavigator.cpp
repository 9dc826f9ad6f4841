#include "shell/ViewNavigator.h"

#include <QScopeGuard>

namespace zanfolino {

namespace {
QHash<QString, ViewNavigator::Factory>& factories() {
    static QHash<QString, ViewNavigator::Factory> map;
    return map;
}
}  // namespace

ViewNavigator::ViewNavigator(QObject* parent) : QObject(parent) {}

ViewNavigator::~ViewNavigator() {
    delete _active.data();
}

void ViewNavigator::registerView(const QString& name, const Factory& factory) {
    factories().insert(name, factory);
}

QString ViewNavigator::activeViewName() const {
    return _active ? _active->viewName() : QString();
}

QStringList ViewNavigator::names() const {
    QStringList list;
    for (const auto& entry : _stack) {
        list.append(entry.name);
    }
    return list;
}

void ViewNavigator::pushView(const QString& name, const QVariant& data, const QString& transition) {
    apply([=, this] {
        _stack.append({name, data});
        show(QStringLiteral("push"), transition);
    });
}

void ViewNavigator::popView(const QString& transition) {
    apply([=, this] {
        if (_stack.size() <= 1) {
            return;
        }
        _stack.removeLast();
        show(QStringLiteral("pop"), transition);
    });
}

void ViewNavigator::popToFirstView(const QString& transition) {
    apply([=, this] {
        if (_stack.size() <= 1) {
            return;
        }
        _stack.resize(1);
        show(QStringLiteral("pop"), transition);
    });
}

void ViewNavigator::replaceView(const QString& name, const QVariant& data,
                                const QString& transition) {
    apply([=, this] {
        if (_stack.isEmpty()) {
            _stack.append({name, data});
        } else {
            _stack.last() = {name, data};
        }
        show(QStringLiteral("replace"), transition);
    });
}

void ViewNavigator::apply(std::function<void()> change) {
    if (_changing) {
        _pending.append(std::move(change));
        return;
    }
    _changing = true;
    // A lifecycle handler that throws ends the series there: the changes queued meanwhile are
    // dropped, and the next navigation is carried out as usual.
    const auto done = qScopeGuard([this] {
        _changing = false;
        _pending.clear();
    });
    change();
    while (!_pending.isEmpty()) {
        _pending.takeFirst()();
    }
}

void ViewNavigator::dropActive() {
    if (View* old = _active.data()) {
        _active = nullptr;
        old->deactivated();
        // The QML page may still show it during the transition.
        old->deleteLater();
    }
}

void ViewNavigator::show(const QString& action, const QString& transition) {
    dropActive();
    const Entry entry = _stack.last();
    const auto factory = factories().constFind(entry.name);
    View* view = factory != factories().constEnd() ? (*factory)() : new View();
    view->setParent(this);
    view->_viewName = entry.name;
    view->_data = entry.data;
    _active = view;
    _lastAction = action;
    _lastTransition = transition;
    view->initialize();
    emit viewAdded(view);
    view->shown();
    emit activeViewChanged();
    view->activated();
}

}  // namespace zanfolino
