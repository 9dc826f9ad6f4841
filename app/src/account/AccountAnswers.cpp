#include "account/AccountAnswers.h"
#include "account/SignIn.h"

#include "account/AccountFlow.h"
#include "account/LoginAnswer.h"
#include "account/User.h"
#include "account/UserSession.h"
#include "net/WebserviceConnector.h"

namespace zanfolino {

namespace {
LoginAnswer readLogin(const AnswerReader& answer) {
    return LoginAnswer{
        answer.required(QStringLiteral("player_id")).id(),
        answer.required(QStringLiteral("avatar_id")).text(),
        answer.required(QStringLiteral("username")).text(),
        answer.required(QStringLiteral("email")).text(),
        answer.required(QStringLiteral("access_token")).text(),
    };
}

bool valid(const AnswerReader& answer) {
    return answer.optional(QStringLiteral("valid")).flag();
}
}  // namespace

void registerAccountAnswers(WebserviceConnector& connector, QObject& owner) {
    connector.setSession(std::make_unique<UserSession>());

    const auto signIn = [](const AnswerReader& answer) {
        SignIn::instance().applyLogin(readLogin(answer));
    };
    connector.registerHandler(ENDPOINT_LOGIN, signIn);
    connector.registerHandler(ENDPOINT_REGISTER, signIn);
    connector.registerHandler(ENDPOINT_CHECKUSERNAME, [](const AnswerReader& answer) {
        AccountFlow::usernameChecked(valid(answer));
    });
    connector.registerHandler(ENDPOINT_CHECKEMAIL, [](const AnswerReader& answer) {
        AccountFlow::emailChecked(valid(answer));
    });
    connector.registerHandler(ENDPOINT_CHANGEPASSWORD, [](const AnswerReader& answer) {
        SignIn::instance().applyPasswordChange(
            answer.required(QStringLiteral("access_token")).text());
    });
    connector.registerHandler(ENDPOINT_AVATAR,
                              [](const AnswerReader&) { User::instance().save(); });
    connector.registerHandler(ENDPOINT_RESTORE,
                              [](const AnswerReader&) { AccountFlow::passwordRestoreSent(); });
    connector.registerHandler(ENDPOINT_GETFRIENDS, [](const AnswerReader& answer) {
        // Records only: an entry that is no object cannot stand for a player.
        User::instance().setFriends(answer.records());
    });

    QObject::connect(&connector, &WebserviceConnector::sessionEnded, &owner,
                     [] { SignIn::instance().endSession(); });
    QObject::connect(&connector, &WebserviceConnector::registrationChosen, &owner,
                     [] { AccountFlow::startRegistration(); });
}

}  // namespace zanfolino
