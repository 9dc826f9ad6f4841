// The service routes every endpoint of the protocol's table, which the app's table is made of,
// and checks its requests as the table says: the method, the signature, the access token and,
// for the unsigned ones that name the app, the app id. Each rule is probed by a request that
// breaks it alone.
#include <gtest/gtest.h>

#include <string>

#include "clocked_service.h"
#include "protocol/endpoints.h"
#include "protocol/errors.h"
#include "protocol/fields.h"

namespace zanfolino::server::testing {
namespace {

using protocol::ErrorCode;
namespace field = protocol::field;

class ProtocolRoutes : public ::testing::Test, protected ClockedService {
protected:
    // A request to the endpoint, its fields in the query (GET) or the body (POST), the token in
    // the query; `method` overrides the endpoint's.
    ClientResponse send(const protocol::Endpoint& endpoint, const FormFields& fields,
                        const std::string& token = {}, const char* method = nullptr) {
        const std::string path = std::string(endpoint.path);
        const std::string verb = method ? method : endpoint.methodName();
        if (verb == "GET") {
            return api.get(path, fields, token);
        }
        return api.post(path, fields, token, false);
    }

    FormFields signedFields() { return ApiClient::sign({}, service.signingTime()); }

    // The fields of a signed request whose hash is wrong.
    FormFields badlySigned() {
        FormFields fields = signedFields();
        fields[field::kHash] = std::string(64, '0');
        return fields;
    }

    // The error code of an answer; -1 for an answer that is none.
    static int codeOf(const ClientResponse& r) {
        const auto body = r.json();
        return r.status != 200 && body.is_object() && body.contains(field::kCode)
                   ? body[field::kCode].get<int>()
                   : -1;
    }

    std::string freshToken() {
        const auto r = api.registerPlayer("spieler" + std::to_string(++players_));
        return r.json()[field::kAnswerAccessToken];
    }

private:
    int players_ = 0;
};

constexpr int code(ErrorCode c) {
    return protocol::codeOf(c);
}

TEST_F(ProtocolRoutes, EveryEndpointIsRoutedWithTheTablesMethodSignatureAndToken) {
    for (const protocol::Endpoint& endpoint : protocol::kEndpoints) {
        SCOPED_TRACE(std::string(endpoint.methodName()) + " " + std::string(endpoint.path));
        const char* otherMethod = endpoint.method == protocol::Method::Get ? "POST" : "GET";

        // The other method is refused, and only that: the path is known.
        const auto wrongMethod = send(endpoint, signedFields(), {}, otherMethod);
        EXPECT_EQ(codeOf(wrongMethod), code(ErrorCode::MethodNotAllowed)) << wrongMethod.body;

        // Another app's id alone: a signed endpoint misses its hash, an unsigned one that names
        // the app refuses the app, any other does not look.
        const auto bare = send(endpoint, {{field::kAppId, "1"}});
        if (endpoint.isSigned) {
            EXPECT_EQ(codeOf(bare), code(ErrorCode::MissingField)) << bare.body;
        } else if (endpoint.appId) {
            EXPECT_EQ(codeOf(bare), code(ErrorCode::UnknownApp)) << bare.body;
        } else {
            EXPECT_NE(codeOf(bare), code(ErrorCode::UnknownApp)) << bare.body;
        }

        // A wrong hash counts exactly where a signature is asked for.
        const auto forged = send(endpoint, badlySigned());
        if (endpoint.isSigned) {
            EXPECT_EQ(codeOf(forged), code(ErrorCode::BadSignature)) << forged.body;
        } else {
            EXPECT_NE(codeOf(forged), code(ErrorCode::BadSignature)) << forged.body;
        }

        // A good signature without a token passes exactly where no token is asked for.
        const auto anonymous = send(endpoint, signedFields());
        if (endpoint.token) {
            EXPECT_EQ(codeOf(anonymous), code(ErrorCode::InvalidToken)) << anonymous.body;
        } else {
            EXPECT_NE(codeOf(anonymous), code(ErrorCode::InvalidToken)) << anonymous.body;
        }

        // All that the table asks for: past the checks, whatever the handler makes of it. The
        // only request with a token, since some endpoints end the session (logout).
        const auto complete = send(endpoint, signedFields(), freshToken());
        for (const ErrorCode refused :
             {ErrorCode::UnknownEndpoint, ErrorCode::MethodNotAllowed, ErrorCode::UnknownApp,
              ErrorCode::BadSignature, ErrorCode::InvalidToken}) {
            EXPECT_NE(codeOf(complete), code(refused)) << complete.body;
        }
    }
}

}  // namespace
}  // namespace zanfolino::server::testing
