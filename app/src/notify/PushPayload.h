#pragma once

#include <QString>
#include <optional>

#include "protocol/push.h"

namespace zanfolino {

// What a push says, read from its payload in the platform's form:
//   Android: {"message": text, "customerProperty": code (integer, or text of one)}
//   iOS:     {"aps": {"alert": text, "badge": count}, "customerProperty": "code"}
struct PushPayload {
    // The code of a push whose text is also shown as an alert.
    static constexpr int CHALLENGE = protocol::codeOf(protocol::PushCode::ChallengeReceived);

    QString text;
    int count = 1;
    std::optional<int> code;  // none when the payload has no readable code

    // The payload read as far as it goes: none when there is no text to show; a code that
    // cannot be read leaves `code` empty.
    static std::optional<PushPayload> read(const QString& payload, bool android);
};

}  // namespace zanfolino
