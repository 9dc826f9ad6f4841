#pragma once

#include <QtQml/qqml.h>
#include <QJSEngine>

namespace zanfolino {

// A single instance of the app as a QML singleton (from its class's static create()): the
// instance stays the app's, and an engine that goes does not take it along.
template <typename T>
T* qmlInstance(T& object) {
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    return &object;
}

}  // namespace zanfolino
