#pragma once

#include <QString>

namespace zanfolino {

// The system's composers for SMS and e-mail. They open with the text filled in; the player
// finishes and sends, or not. A blank recipient opens the composer with none.
class MessageComposer {
public:
    virtual ~MessageComposer() = default;
    virtual void composeSms(const QString& recipient, const QString& body) = 0;
    virtual void composeEmail(const QString& recipient, const QString& subject,
                              const QString& body) = 0;
};

}  // namespace zanfolino
