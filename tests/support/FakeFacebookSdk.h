#pragma once

#include "platform/FacebookSdk.h"

#include <QList>

namespace zanfolino::test {

// A Facebook SDK that a test plays: it records what the app asked and ends an opening with the
// outcome the test picks (opened with a token, info, error, disabled, cancelled).
class FakeFacebookSdk final : public FacebookSdk {
    Q_OBJECT
public:
    // What start() answers; the app asks once per run.
    bool supported = false;
    bool canShow = true;

    bool start() override {
        ++starts;
        return supported;
    }
    void closeSession() override {
        ++closes;
        opening = false;
    }
    void openSession(const QStringList& readPermissions) override {
        permissions.append(readPermissions);
        opening = true;
    }
    bool canShowLinkContent() const override { return canShow; }
    void showShareDialog(const LinkContent& content) override { shares.append(content); }
    void showMessageDialog(const LinkContent& content) override { messages.append(content); }

    // Ends the opening under way with an outcome.
    void opened(const QString& token) { end({SessionEvent::Opened, token, {}}); }
    void info() { end({SessionEvent::Info, {}, QStringLiteral("info")}); }
    void error() { end({SessionEvent::OpenError, {}, QStringLiteral("error")}); }
    void disabled() { end({SessionEvent::OpenDisabled, {}, {}}); }
    void cancelled() { end({SessionEvent::OpenCancelled, {}, {}}); }
    // Sends an event whether or not an opening is under way (an SDK's late or stray event).
    void emitEvent(const SessionEvent& event) { emit sessionEvent(event); }

    int starts = 0;
    int closes = 0;
    bool opening = false;
    QList<QStringList> permissions;  // of every openSession, in order
    QList<LinkContent> shares;
    QList<LinkContent> messages;

private:
    void end(const SessionEvent& event) {
        opening = false;
        emit sessionEvent(event);
    }
};

}  // namespace zanfolino::test
