// Damaged answers of every endpoint through the real pipeline: fields left out, wrong types, huge
// values, deep nesting, truncated JSON and HTTP errors with odd bodies, drawn by a seeded
// generator. Whatever arrives, the app must not crash, the busy period must end (by the time-out
// where an answer cannot be handled), the request queued behind must still go out, and the user
// file and the answer journal must stay readable with what they held.
#include "PipelineFixture.h"
#include "duel/CheatBuster.h"
#include "duel/GamesTableCodec.h"
#include "net/Endpoints.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtEndian>

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

constexpr int kAnswersPerEndpoint = 500;
// Every screen an answer may show.
const QStringList kScreens{"CategorySelectionView",
                           "GameSummaryView",
                           "HighscoreView",
                           "InviteView",
                           "LearnView",
                           "LoginView",
                           "QuestionView",
                           "RegistrationAvatarView",
                           "RegistrationPasswordView",
                           "RegistrationUserView",
                           "RestoreView",
                           "SettingsView",
                           "SplashView",
                           "SponsorsView",
                           "StartView"};
const QString kJournalGame = QStringLiteral("9001");

// One record with the names the service's answers use, each with a plausible value.
QJsonObject record(QRandomGenerator& random) {
    const auto id = [&random] { return QJsonValue(static_cast<int>(random.bounded(1, 100))); };
    QJsonObject question{{"question_text", "Wie hoch ist die Zugspitze?"},
                         {"answer_text", QJsonArray{"2962 m", "3798 m", "2655 m", "1874 m"}},
                         {"correct_answer", 1},
                         {"opponent_answer", -1}};
    return QJsonObject{
        {"game_id", id()},
        {"round_id", id()},
        {"player_id", 42},
        {"opponent_id", id()},
        {"opponend_id", id()},
        {"username", "anna"},
        {"opponent_username", "bert"},
        {"avatar_id", id()},
        {"opponent_avatar_id", id()},
        {"email", "anna@example.org"},
        {"access_token", "token-2"},
        {"valid", true},
        {"status", 1},
        {"active_player", 42},
        {"active_round", 1},
        {"points", 3},
        {"points_opponent", 2},
        {"categorie_id", id()},
        {"categorie_name", "Geografie"},
        {"categorie_photo_id", id()},
        {"sponsorphoto_id", id()},
        {"sponsorname", "Sponsor"},
        {"photo_id", id()},
        {"banner_id", id()},
        {"name", "Bild"},
        {"public_profile", true},
        {"app_link", "https://example.org/app"},
        {"settings", QJsonObject{{"question_time", 20},
                                 {"max_rounds", 6},
                                 {"sponsors_per_site", 3},
                                 {"download", "https://example.org/app"},
                                 {"request_timeout", "20"}}},
        {"questions", QJsonArray{question, question, question}},
        {"rounds", QJsonArray{QJsonObject{{"round_id", 1}, {"questions", QJsonArray{question}}}}},
        {"categories", QJsonArray{QJsonObject{{"categorie_id", 1}, {"categorie_name", "Sport"}},
                                  QJsonObject{{"categorie_id", 2}, {"categorie_name", "Kunst"}}}},
    };
}

QJsonValue anyValue(QRandomGenerator& random, int depth = 0) {
    switch (random.bounded(depth > 2 ? 6 : 8)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return random.bounded(2) == 1;
        case 2:
            return static_cast<double>(random.bounded(-1000, 1000));
        case 3:
            return QStringLiteral("x");
        case 4:
            return QString();
        case 5:
            return 1.5;
        case 6:
            return QJsonArray{anyValue(random, depth + 1), anyValue(random, depth + 1)};
        default:
            return QJsonObject{{"a", anyValue(random, depth + 1)}};
    }
}

QJsonValue hugeValue(QRandomGenerator& random) {
    switch (random.bounded(7)) {
        case 0:
            return 1e308;
        case 1:
            return -1e308;
        case 2:
            return 18446744073709551616.0;  // 2^64
        case 3:
            return -1;
        case 4:
            return QString(100000, u'9');
        case 5:
            return QStringLiteral("99999999999999999999999");
        default: {
            QJsonArray many;
            for (int i = 0; i < 5000; ++i) {
                many.append(i);
            }
            return many;
        }
    }
}

// `levels` arrays or objects around `inner`.
QByteArray nested(int levels, bool objects, const QByteArray& inner) {
    QByteArray open = objects ? QByteArray("{\"a\":") : QByteArray("[");
    QByteArray close = objects ? QByteArray("}") : QByteArray("]");
    return open.repeated(levels) + inner + close.repeated(levels);
}

template <typename Change>
void changeSome(QJsonObject& object, QRandomGenerator& random, Change change) {
    const QStringList keys = object.keys();
    const int count = static_cast<int>(random.bounded(1, static_cast<int>(keys.size()) + 1));
    for (int i = 0; i < count; ++i) {
        change(object, keys.at(random.bounded(static_cast<int>(keys.size()))));
    }
}

QByteArray compact(const QJsonObject& object, bool asList) {
    return asList ? QJsonDocument(QJsonArray{object, object}).toJson(QJsonDocument::Compact)
                  : QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One damaged answer: the body and the HTTP status it comes with (200 for a success).
struct Mutation {
    QByteArray body;
    int status = 200;
};

Mutation mutate(QRandomGenerator& random, int kind) {
    QJsonObject base = record(random);
    const bool asList = random.bounded(4) == 0;
    switch (kind) {
        case 0:  // fields left out
            changeSome(base, random, [](QJsonObject& o, const QString& key) { o.remove(key); });
            return {compact(base, asList)};
        case 1:  // wrong types
            changeSome(base, random, [&random](QJsonObject& o, const QString& key) {
                o.insert(key, anyValue(random));
            });
            return {compact(base, asList)};
        case 2:  // huge values
            changeSome(base, random, [&random](QJsonObject& o, const QString& key) {
                o.insert(key, hugeValue(random));
            });
            return {compact(base, asList)};
        case 3: {  // deep nesting, around the answer or in one of its fields
            const int levels = static_cast<int>(random.bounded(50, 3000));
            if (random.bounded(2) == 0) {
                return {nested(levels, random.bounded(2) == 0, compact(base, false))};
            }
            QByteArray body = compact(base, false);
            body.chop(1);
            return {body + ",\"deep\":" + nested(levels, random.bounded(2) == 0, "1") + "}"};
        }
        case 4: {  // truncated
            const QByteArray body = compact(base, asList);
            return {body.left(random.bounded(1, static_cast<int>(body.size())))};
        }
        case 5: {  // an HTTP error with an odd body
            static const int statuses[] = {0, 204, 301, 400, 401, 403, 404, 429, 500, 502, 503};
            static const char* const bodies[] = {
                "",
                "<html><body>502 Bad Gateway</body></html>",
                "{\"code\":\"x\",\"message\":42}",
                "{\"code\":0}",
                "{\"code\":1,\"message\":null}",
                "{\"code\":47}",
                "{\"code\":59}",
                "{\"code\":1e30,\"message\":[1,2]}",
                "{\"code\":-1,\"message\":{\"a\":1}}",
                "[\"code\",1]",
                "{\"code\":7,\"message\":\"Fehler\"",
                "null",
            };
            const int status = statuses[random.bounded(static_cast<int>(std::size(statuses)))];
            return {bodies[random.bounded(static_cast<int>(std::size(bodies)))],
                    status == 204 ? 599 : status};
        }
        case 6: {  // a success that says 401, with odd companions
            base.insert("status", random.bounded(2) == 0 ? QJsonValue(401) : QJsonValue("401"));
            base.insert("code", anyValue(random));
            base.insert("message", anyValue(random));
            return {compact(base, false)};
        }
        default: {  // bytes that are no JSON at all, or JSON of another shape
            static const char* const bodies[] = {"true", "12",      "\"text\"",      "[]",
                                                 "{}",   "[[],{}]", "\xff\xfe\x00{", "{\"\":\"\"}",
                                                 " "};
            if (random.bounded(2) == 0) {
                return {bodies[random.bounded(static_cast<int>(std::size(bodies)))]};
            }
            QByteArray noise(static_cast<qsizetype>(random.bounded(1, 200)), '\0');
            for (char& c : noise) {
                c = static_cast<char>(random.bounded(256));
            }
            return {noise};
        }
    }
}

constexpr int kMutationKinds = 8;

bool isMarker(const FakeHttpClient::Sent& sent) {
    return sent.path().endsWith(QLatin1String("photos/get/list")) &&
           sent.request.url.query().contains(QLatin1String("marker"));
}

bool markerSent(const FakeHttpClient& http) {
    return std::any_of(http.sent().begin(), http.sent().end(), isMarker);
}

// Whether the user file can be read as the app writes it: two bytes of length, then an object.
bool userFileReadable(const MemoryFileStore& files, const QString& path) {
    const auto bytes = files.read(path);
    if (!bytes) {
        return true;  // signing out removes it
    }
    if (bytes->size() < 2) {
        return false;
    }
    const quint16 length = qFromBigEndian<quint16>(bytes->constData());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes->mid(2, length), &error);
    return bytes->size() == 2 + length && error.error == QJsonParseError::NoError &&
           document.isObject();
}

}  // namespace

class MutatedAnswersTest : public QObject {
    Q_OBJECT
private slots:
    void everyEndpointSurvivesDamagedAnswers_data() {
        QTest::addColumn<int>("index");
        for (const Endpoint* endpoint : ALL_ENDPOINTS) {
            QTest::newRow(endpoint->path.data()) << static_cast<int>(endpoint->index);
        }
    }

    void everyEndpointSurvivesDamagedAnswers() {
        QFETCH(int, index);
        const Endpoint& endpoint = *ALL_ENDPOINTS.at(static_cast<std::size_t>(index));
        QRandomGenerator random(static_cast<quint32>(0x5eed0000 + index));
        for (int i = 0; i < kAnswersPerEndpoint; ++i) {
            const Mutation mutation = mutate(random, i % kMutationKinds);
            const QByteArray failure = "answer " + QByteArray::number(i) + " (kind " +
                                       QByteArray::number(i % kMutationKinds) + ", status " +
                                       QByteArray::number(mutation.status) +
                                       "): " + mutation.body.left(200);
            if (!tryOne(endpoint, mutation)) {
                QFAIL(failure.constData());
            }
        }
    }

private:
    // One damaged answer on a fresh app; false at the first broken promise (with a warning).
    static bool tryOne(const Endpoint& endpoint, const Mutation& mutation) {
        PipelineFixture f;
        TestPlatform::standIns(kScreens);
        User::instance().save();
        const QString userFile = User::instance().userFile();
        auto& journal = CheatBuster::instance();
        journal.addAnswer(kJournalGame, 3, 1);
        journal.addAnswer(kJournalGame, 3, -1);
        const QString journalFile = journal.filePath();

        const auto expect = [](bool ok, const char* what) {
            if (!ok) {
                qWarning("%s", what);
            }
            return ok;
        };

        f.connector.send(endpoint, {{"game_id", 7}, {"round_id", 1}, {"username", "anna"}});
        // Queued behind it: must go out whatever becomes of the answer.
        f.connector.send(ENDPOINT_IMAGES, {{"marker", 1}});
        if (!expect(f.http().openCount() == 1 && !isMarker(*f.http().firstOpen()),
                    "the request did not go out")) {
            return false;
        }
        if (mutation.status == 200) {
            f.http().answer(mutation.body);
        } else {
            f.http().fail(mutation.body, mutation.status);
        }
        if (mutation.status == 0) {
            // No answer at all, whatever the client handed along: the connection is gone and
            // the request waits, as while offline, until the monitor finds the service again.
            if (!expect(!f.connector.isOnline() &&
                            f.dialogs().isOpen(DialogManager::DIALOG_ALERT_CONNECTION),
                        "a lost connection was taken for an answer")) {
                return false;
            }
            f.connector.setIsOnline(true);
        }

        // Requests the handler started get empty answers (nothing to handle, the queue goes on).
        for (int n = 0; n < 20 && !markerSent(f.http()) && f.http().firstOpen() != nullptr; ++n) {
            f.http().answer({});
        }
        // An error answer, whatever its body, lets the queue go on at once.
        if (!expect(mutation.status == 200 || markerSent(f.http()),
                    "the queue stopped after an error answer")) {
            return false;
        }
        if (!markerSent(f.http())) {
            // Handling stopped: the busy period ends by the time-out, and the waiting requests go
            // out with the next one.
            f.scheduler().advance(qint64{Configuration::instance().requestTimeout()} * 1000 + 1000);
            if (!expect(!f.connector.busy(), "still busy after the time-out")) {
                return false;
            }
            f.connector.send(ENDPOINT_SEARCH, {{"search", "anna"}});
        }
        if (!expect(markerSent(f.http()), "the queued request never went out")) {
            return false;
        }
        for (int n = 0; n < 40 && f.http().firstOpen() != nullptr; ++n) {
            f.http().answer({});
        }
        f.scheduler().advance(qint64{Configuration::instance().requestTimeout()} * 1000 + 1000);
        if (!expect(!f.connector.busy(), "the busy period did not end")) {
            return false;
        }

        if (!expect(userFileReadable(f.platform->files, userFile), "the user file is damaged")) {
            return false;
        }
        const auto journalBytes = f.platform->files.read(journalFile);
        const auto decoded = journalBytes ? GamesTableCodec::decode(*journalBytes)
                                          : decltype(GamesTableCodec::decode(QByteArrayView())){};
        return expect(decoded && decoded->complete, "the journal file is damaged") &&
               expect(journal.round(kJournalGame, 3) == (QList<qint32>{1, -1}),
                      "the journal lost answers");
    }
};

QTEST_GUILESS_MAIN(MutatedAnswersTest)
#include "tst_mutatedanswers.moc"
