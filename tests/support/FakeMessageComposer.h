#pragma once

#include "platform/MessageComposer.h"

#include <QList>

namespace zanfolino::test {

// Records the composers opened.
class FakeMessageComposer final : public MessageComposer {
public:
    struct Message {
        QString recipient;
        QString subject;  // e-mail only
        QString body;
    };

    void composeSms(const QString& recipient, const QString& body) override {
        sms.append({recipient, {}, body});
    }
    void composeEmail(const QString& recipient, const QString& subject,
                      const QString& body) override {
        emails.append({recipient, subject, body});
    }

    QList<Message> sms;
    QList<Message> emails;
};

}  // namespace zanfolino::test
