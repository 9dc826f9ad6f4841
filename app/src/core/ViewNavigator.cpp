#include "core/ViewNavigator.h"

#include <QMetaObject>
#include <utility>

#include <QScopeGuard>

namespace zanfolino {

ViewNavigator::ViewNavigator(QObject* parent) : QObject(parent) {}

ViewNavigator::~ViewNavigator() {
    delete _active.data();
    for (const auto& leaving : std::as_const(_leaving)) {
        delete leaving.data();
    }
}

QString ViewNavigator::nameOf(const QMetaObject& screenClass) {
    const QString name = QString::fromLatin1(screenClass.className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

void ViewNavigator::registerView(const QString& name, const Factory& factory, const QString& page) {
    _factories.insert(name, factory);
    _pages.insert(name, page.isEmpty() ? name : page);
}

QStringList ViewNavigator::registeredNames() const {
    QStringList names = _factories.keys();
    names.sort();
    return names;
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

bool ViewNavigator::known(const QString& name) const {
    if (_factories.contains(name)) {
        return true;
    }
#ifdef ZANFOLINO_DEBUG
    qFatal("No screen is registered as \"%s\"", qPrintable(name));
#else
    qCritical("No screen is registered as \"%s\"; the screen stays as it is", qPrintable(name));
    return false;
#endif
}

void ViewNavigator::pushView(const QString& name, const QVariant& data, const QString& transition) {
    if (!known(name)) {
        return;
    }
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
    if (!known(name)) {
        return;
    }
    apply([=, this] {
        if (_stack.isEmpty()) {
            _stack.append({name, data});
        } else {
            _stack.last() = {name, data};
        }
        show(QStringLiteral("replace"), transition);
    });
}

void ViewNavigator::pageShows(QObject* page, View* view) {
    if (page == nullptr || view == nullptr) {
        return;
    }
    view->_page = page;
    connect(page, &QObject::destroyed, view, [this, view] {
        if (_leaving.contains(view)) {
            release(view);
        }
    });
}

void ViewNavigator::transitionEnded() {
    const auto leaving = _leaving;
    for (const auto& view : leaving) {
        if (view && !view->_page) {
            release(view);
        }
    }
}

void ViewNavigator::release(View* view) {
    _leaving.removeAll(view);
    _leaving.removeAll(nullptr);
    // Later, not now: whoever reported it may still be handling the screen in this event.
    view->deleteLater();
}

bool ViewNavigator::deferWhileUndisturbed(QObject* owner, std::function<void()> task) {
    if (_active == nullptr || !_active->undisturbed()) {
        return false;
    }
    for (auto& deferred : _deferred) {
        if (deferred.owner == owner) {
            deferred.task = std::move(task);
            return true;
        }
    }
    _deferred.append({owner, std::move(task)});
    return true;
}

void ViewNavigator::cancelDeferred(QObject* owner) {
    _deferred.removeIf([owner](const Deferred& deferred) { return deferred.owner == owner; });
}

void ViewNavigator::runDeferred() {
    if (_deferred.isEmpty() || (_active != nullptr && _active->undisturbed())) {
        return;
    }
    const QList<Deferred> due = std::exchange(_deferred, {});
    for (const auto& deferred : due) {
        if (deferred.owner) {
            deferred.task();
        }
    }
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
        // Its page may still be sliding out: it stays, but hears nothing any more.
        old->stopListening();
        _leaving.append(old);
    }
}

void ViewNavigator::show(const QString& action, const QString& transition) {
    dropActive();
    const Entry entry = _stack.last();
    View* view = _factories.value(entry.name)();
    view->setParent(this);
    view->_viewName = entry.name;
    view->_pageName = _pages.value(entry.name);
    view->_data = entry.data;
    _active = view;
    _lastAction = action;
    _lastTransition = transition;
    view->initialize();
    emit viewAdded(view);
    view->shown();
    emit activeViewChanged();
    runDeferred();
    view->activated();
}

}  // namespace zanfolino
