#pragma once

#include "shell/ViewNavigator.h"

#include <QObject>
#include <QPointer>

namespace zanfolino {

// Hands the one view navigator to every class.
class ViewHandler : public QObject {
    Q_OBJECT
    Q_PROPERTY(zanfolino::ViewNavigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(
        qreal mainNaviHeight READ mainNaviHeight WRITE setMainNaviHeight NOTIFY propertyChange)

public:
    static ViewHandler& instance();
    ViewHandler();

    ViewNavigator* navigator();
    void setNavigator(ViewNavigator* navigator);

    qreal mainNaviHeight() const { return _mainNaviHeight; }
    void setMainNaviHeight(qreal height);

signals:
    // The generic property-change event: the name of the property that changed.
    void propertyChange(const QString& property);

private:
    ViewNavigator _own;
    QPointer<ViewNavigator> _navigator;
    qreal _mainNaviHeight = 0;
};

}  // namespace zanfolino
