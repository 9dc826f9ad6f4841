#pragma once

namespace zanfolino {

class QmlDialogs;

// Makes the app's single instances and types known to QML under "Zanfolino.Core".
void registerQmlTypes(QmlDialogs* dialogs);

}  // namespace zanfolino
