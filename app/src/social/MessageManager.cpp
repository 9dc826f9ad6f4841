#include "social/MessageManager.h"

#include "platform/MessageComposer.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

MessageManager& MessageManager::instance() {
    return SingleInstance<MessageManager>::get();
}

MessageComposer* MessageManager::composer() const {
    return Platform::current().messageComposer;
}

// One space as the recipient: the composer opens with no real one.
void MessageManager::sendSMS(const QString& text) {
    if (auto* messages = composer()) {
        messages->composeSms(QStringLiteral(" "), text);
    }
}

void MessageManager::sendEmail(const QString& subject, const QString& body) {
    if (auto* messages = composer()) {
        messages->composeEmail(QString(), subject, body);
    }
}

}  // namespace zanfolino
