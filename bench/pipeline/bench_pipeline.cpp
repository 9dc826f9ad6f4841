// CPU cost of the request pipeline per request: build the fields, sign, queue, hand to a
// transport that answers at once, parse a 2 KB JSON answer and dispatch it to its handler.
#include "TestPlatform.h"
#include "account/User.h"
#include "net/WebserviceConnector.h"
#include "shell/AppStartup.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QByteArray friendsAnswer() {
    QJsonArray friends;
    for (int i = 0; friends.size() < 24; ++i) {
        friends.append(QJsonObject{{"player_id", 1000 + i},
                                   {"username", QStringLiteral("Spielerin_%1").arg(i)},
                                   {"avatar_id", QString::number(i % 24)},
                                   {"score", 1234 * i},
                                   {"rank", i + 1}});
    }
    QByteArray body =
        QJsonDocument(QJsonObject{{"friends", friends}}).toJson(QJsonDocument::Compact);
    return body;
}

void BM_SignedRequestRoundTrip(benchmark::State& state) {
    TestPlatform platform;
    AppStartup::instance();  // the session that gives the token
    auto& connector = WebserviceConnector::instance();
    User::instance().setId(7);
    User::instance().setAccessToken(QStringLiteral("f3b1c0ffee"));
    connector.setIsOnline(true);
    qint64 handled = 0;
    connector.registerHandler(
        ENDPOINT_ADDFRIEND, &connector, [&handled](const AnswerReader& answer) {
            handled += answer.required(QStringLiteral("friends")).list().size();
        });
    const QByteArray answer = friendsAnswer();
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
    qint64 id = 0;
    for (auto _ : state) {
        connector.send(ENDPOINT_ADDFRIEND, {{QStringLiteral("friend_id"), ++id}});
        platform.http.answer(answer);
        platform.http.clear();
        platform.dialogs.clearHistory();
        platform.scheduler.advance(1000);  // lets the busy indicator's dismissal fire
    }
    benchmark::DoNotOptimize(handled);
    if (handled != 24 * static_cast<qint64>(state.iterations())) {
        state.SkipWithError("answers were not dispatched");
    }
}
BENCHMARK(BM_SignedRequestRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
