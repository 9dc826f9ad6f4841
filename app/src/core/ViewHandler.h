#pragma once

#include "core/ViewNavigator.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>

namespace zanfolino {

// Hands the one view navigator to every class. It owns it: the navigator lives as long as the
// app, and everything that watches it (the window's chrome, the QML view host)
// can rely on it being the same one.
class ViewHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(zanfolino::ViewNavigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(
        qreal mainNaviHeight READ mainNaviHeight WRITE setMainNaviHeight NOTIFY propertyChange)

public:
    // QML shares the app's one instance.
    static ViewHandler* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static ViewHandler& instance();

    ViewNavigator* navigator() { return &_navigator; }

    qreal mainNaviHeight() const { return _mainNaviHeight; }
    void setMainNaviHeight(qreal height);

signals:
    // The generic property-change event: the name of the property that changed.
    void propertyChange(const QString& property);

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<ViewHandler>;
    ViewHandler();
    ViewNavigator _navigator;
    qreal _mainNaviHeight = 0;
};

}  // namespace zanfolino
