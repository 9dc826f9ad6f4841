#pragma once

#include <QString>

namespace zanfolino {

class MessageComposer;

// The app's thin access to the platform's message composers: an SMS or an e-mail opens with
// the text filled in and no recipient, and the player picks one and sends. Without a composer
// nothing opens.
class MessageManager {
public:
    static MessageManager& instance();

    void sendSMS(const QString& text);
    void sendEmail(const QString& subject, const QString& body);

private:
    MessageComposer* composer() const;
};

}  // namespace zanfolino
