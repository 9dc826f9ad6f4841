#pragma once

#include <QUrl>

class QQmlEngine;

namespace zanfolino {

// The app's main window, in the shell's QML module.
inline const QUrl MAIN_WINDOW = QUrl(QStringLiteral("qrc:/Zanfolino/Shell/qml/MainWindow.qml"));

// What every QML engine of the app needs: the layers' modules in the resources, the picture
// provider.
void setUpEngine(QQmlEngine& engine);

}  // namespace zanfolino
