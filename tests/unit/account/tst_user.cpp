#include "AccountFixture.h"
#include "account/Player.h"
#include "account/PlayerRow.h"
#include "account/SignIn.h"
#include "tracking/PiwikConstants.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QStringList kSixKeys{"avatar", "avatarIndex", "email", "id", "sound", "username"};

QStringList sortedKeys(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}
}  // namespace

class UserTest : public QObject {
    Q_OBJECT
private slots:
    void withoutAFileTheAppStartsSignedOutWithSoundOn() {
        AccountFixture f;
        f.user().init();
        QCOMPARE(f.user().loginStatus(), QString());
        QVERIFY(f.user().sound());
        QCOMPARE(f.user().avatarPosition(), 999u);
        QVERIFY(f.user().player() == nullptr);
        QVERIFY(f.paths().isEmpty());
    }

    void aLoginWritesTheSixKeysAndKeepsTheSecretsInTheStore() {
        AccountFixture f;
        f.setAvatarNames({"3", "7", "9"});
        f.signIn();

        const auto bytes = f.files().read(f.userFile());
        QVERIFY(bytes);
        QCOMPARE(qFromBigEndian<quint16>(bytes->constData()), bytes->size() - 2);
        QVERIFY(!bytes->contains(' '));  // compact
        const auto object = f.fileObject();
        QVERIFY(object);
        QCOMPARE(sortedKeys(*object), kSixKeys);
        QCOMPARE(object->value("id").toDouble(), 42.0);
        QCOMPARE(object->value("avatar").toDouble(), 1.0);  // "7" is the second name
        QCOMPARE(object->value("avatarIndex").toDouble(), 7.0);
        QCOMPARE(object->value("username").toString(), QStringLiteral("anna"));
        QCOMPARE(object->value("email").toString(), QStringLiteral("anna@example.org"));
        QVERIFY(!bytes->contains("geheim"));
        QVERIFY(!bytes->contains("tok-42"));
        QCOMPARE(f.credentials().entries.value(User::PASSWORD_ENTRY), QStringLiteral("geheim"));
        QCOMPARE(f.credentials().entries.value(User::TOKEN_ENTRY), QStringLiteral("tok-42"));

        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
        QCOMPARE(f.dialogs().toasts(), QStringList{"Login erfolgreich!"});
        QCOMPARE(f.paths(), (QStringList{"players/do/login", "friends/get/friends"}));
        QCOMPARE(f.user().player()->name(), QStringLiteral("anna"));
        QCOMPARE(f.user().player()->avatar(), QStringLiteral("7"));
        QCOMPARE(f.user().player()->id(), 42u);
    }

    void aRestartFindsTheLoginAgain() {
        AccountFixture f;
        f.setAvatarNames({"3", "7"});
        f.signIn();
        f.restart();
        f.platform->scheduler.advance(2000);  // past the duel lists' guard

        QSignalSpy status(&f.user(), &User::loginStatusChanged);
        f.user().init();
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QCOMPARE(status.count(), 1);
        QCOMPARE(f.user().accessToken(), QStringLiteral("tok-42"));
        QCOMPARE(f.user().password(), QStringLiteral("geheim"));
        QCOMPARE(f.user().username(), QStringLiteral("anna"));
        QCOMPARE(f.user().id(), 42u);
        QCOMPARE(f.user().avatarPosition(), 1u);
        QCOMPARE(f.user().avatarId(), 7u);
        QCOMPARE(f.user().player()->avatar(), QStringLiteral("7"));
        // Entering "loggedin" loads the friends and the duels.
        f.answerOpen("[]");
        QCOMPARE(f.paths(), (QStringList{"friends/get/friends", "games/get/activegames"}));
        QCOMPARE(f.lastTo("games/get/activegames")->field("access-token"), "tok-42");

        // The start screen loads again each time it shows: no second entry, no new requests.
        f.user().init();
        QCOMPARE(status.count(), 1);
        QCOMPARE(f.paths().size(), 2);
    }

    void loadingStoresDirectlyWithoutEventsOrSideEffects() {
        AccountFixture f;
        f.setAvatarNames({"3", "7"});
        f.writeUserFile(
            json("{'username':'bert','avatar':0,'avatarIndex':3,'email':'b@x.de',"
                 "'id':5,'sound':false,'extra':1}"));
        QSignalSpy sound(&f.user(), &User::soundChanged);
        QSignalSpy name(&f.user(), &User::usernameChanged);
        QSignalSpy avatar(&f.user(), &User::avatarPositionChanged);
        QSignalSpy player(&f.user(), &User::playerChanged);
        f.user().init();
        QVERIFY(!f.user().sound());
        QCOMPARE(f.user().username(), QStringLiteral("bert"));
        QCOMPARE(f.user().avatarPosition(), 0u);
        QCOMPARE(f.user().avatarId(), 3u);
        QCOMPARE(sound.count() + name.count() + avatar.count(), 0);
        QCOMPARE(player.count(), 1);  // rebuilt after loading
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_SOUND), 0);
        // No token in the store: a mixed case, neither signed in nor deleted.
        QCOMPARE(f.user().loginStatus(), QString());
        QVERIFY(f.files().exists(f.userFile()));
    }

    void secretsOfAnOldFileMoveIntoTheStore() {
        AccountFixture f;
        f.writeUserFile(
            json("{'username':'carl','avatar':0,'avatarIndex':0,'email':'c@x.de',"
                 "'id':9,'sound':true,'password':'alt','accessToken':'old-token'}"));
        f.user().init();
        QCOMPARE(f.user().password(), QStringLiteral("alt"));
        QCOMPARE(f.user().accessToken(), QStringLiteral("old-token"));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QCOMPARE(f.credentials().entries.value(User::PASSWORD_ENTRY), QStringLiteral("alt"));
        QCOMPARE(f.credentials().entries.value(User::TOKEN_ENTRY), QStringLiteral("old-token"));
        const auto object = f.fileObject();
        QVERIFY(object);
        QCOMPARE(sortedKeys(*object), kSixKeys);
        QCOMPARE(object->value("username").toString(), QStringLiteral("carl"));
    }

    void clearDeletesFileAndEntriesButKeepsNameAndAddress() {
        AccountFixture f;
        f.signIn();
        f.navigator().pushView("SettingsView");
        QSignalSpy facebook(&f.user(), qOverload<const QString&>(&User::facebookToken));
        f.user().clear();
        QVERIFY(!f.files().exists(f.userFile()));
        QVERIFY(f.credentials().entries.isEmpty());
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
        QCOMPARE(f.user().id(), 0u);
        QCOMPARE(f.user().accessToken(), QString());
        QCOMPARE(facebook.count(), 1);
        QCOMPARE(f.user().username(), QStringLiteral("anna"));
        QCOMPARE(f.user().email(), QStringLiteral("anna@example.org"));
        QCOMPARE(f.user().password(), QStringLiteral("geheim"));
        QCOMPARE(f.navigator().names(), QStringList{"StartView"});
    }

    void clearAlsoSignsOutARecordWithAnIdButNoToken() {
        AccountFixture f;
        f.signIn();
        f.credentials().entries.clear();  // the device lost the token
        f.restart();
        f.user().init();
        QCOMPARE(f.user().id(), 42u);
        QVERIFY(f.user().accessToken().isEmpty());
        f.user().clear();
        QVERIFY(!f.files().exists(f.userFile()));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDOUT);
    }

    void mixedCasesWriteAndDeleteNothing_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<bool>("withFile");
        QTest::newRow("token, id 0, no file") << "t" << 0u << false;
        QTest::newRow("token, id 0, a file") << "t" << 0u << true;
        QTest::newRow("id, no token, no file") << "" << 5u << false;
        QTest::newRow("id, no token, a file") << "" << 5u << true;
    }
    void mixedCasesWriteAndDeleteNothing() {
        QFETCH(QString, token);
        QFETCH(quint32, id);
        QFETCH(bool, withFile);
        AccountFixture f;
        const QByteArray before = json("{'username':'old','id':3}");
        if (withFile) {
            f.writeUserFile(before);
        }
        const int writes = f.files().writes();
        f.user().setId(id);
        f.user().setAccessToken(token);
        f.user().save();
        QCOMPARE(f.files().writes(), writes);
        QCOMPARE(f.files().exists(f.userFile()), withFile);
        QCOMPARE(f.credentials().writes, 0);
        QCOMPARE(f.user().loginStatus(), QString());
    }

    void switchingSoundSavesAndReportsIt() {
        AccountFixture f;
        f.signIn();
        QSignalSpy sound(&f.user(), &User::soundChanged);
        f.user().setSound(false);
        QCOMPARE(sound.count(), 1);
        QCOMPARE(f.fileObject()->value("sound"), QJsonValue(false));
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_SOUND), 1);
        f.user().setSound(false);
        QCOMPARE(sound.count(), 1);
        QCOMPARE(f.pageViews(PiwikConstants::SETTINGS_CHANGE_SOUND), 1);
    }

    void aDamagedFileCountsAsNoFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray(1, '\0');
        QTest::newRow("truncated") << QByteArray("\x00\x40{\"id\":5,", 9);
        QTest::newRow("not JSON") << QByteArray("\x00\x05hallo", 7);
        QTest::newRow("a JSON list") << QByteArray("\x00\x02[]", 4);
    }
    void aDamagedFileCountsAsNoFile() {
        QFETCH(QByteArray, bytes);
        AccountFixture f;
        f.files().write(f.userFile(), bytes);
        f.credentials().entries.insert(User::TOKEN_ENTRY, "t");
        f.user().init();
        QCOMPARE(f.user().loginStatus(), QString());
        QCOMPARE(f.user().id(), 0u);
        QVERIFY(!f.files().exists(f.userFile()));
        QVERIFY(f.credentials().entries.isEmpty());
        QVERIFY(f.paths().isEmpty());
    }

    void withoutASecureStoreTheSecretsLastForTheRunOnly() {
        AccountFixture f;
        f.credentials().setAvailable(false);
        f.signIn();
        QVERIFY(f.credentials().entries.isEmpty());
        const auto bytes = f.files().read(f.userFile());
        QVERIFY(bytes && !bytes->contains("geheim") && !bytes->contains("tok-42"));

        f.user().init();  // back on the start screen during the run
        QCOMPARE(f.user().accessToken(), QStringLiteral("tok-42"));
        QCOMPARE(f.user().loginStatus(), User::LOGGEDIN);
        QVERIFY(f.dialogs().topAlert() == nullptr);  // nothing is said about it

        f.restart();
        f.user().init();
        QVERIFY(f.user().accessToken().isEmpty());
        QVERIFY(f.user().loginStatus() != User::LOGGEDIN);
        QCOMPARE(f.user().username(), QStringLiteral("anna"));
    }

    void anAvatarPositionGivesTheIdAtThatPosition_data() {
        QTest::addColumn<quint32>("position");
        QTest::addColumn<quint32>("avatarId");
        QTest::newRow("first") << 0u << 12u;
        QTest::newRow("second") << 1u << 3u;
        QTest::newRow("a name that is no number") << 2u << 0u;
        QTest::newRow("past the end") << 3u << 0u;
        QTest::newRow("not in the cache (-1)") << 4294967295u << 0u;
    }
    void anAvatarPositionGivesTheIdAtThatPosition() {
        QFETCH(quint32, position);
        QFETCH(quint32, avatarId);
        AccountFixture f;
        f.setAvatarNames({"12", "3", "x"});  // the folder's order
        QCOMPARE(AvatarProvider::instance().names(), (QStringList{"12", "3", "x"}));
        f.user().setAvatarId(99);
        QSignalSpy avatar(&f.user(), &User::avatarPositionChanged);
        QSignalSpy index(&f.user(), &User::avatarIdChanged);
        QSignalSpy player(&f.user(), &User::playerChanged);
        f.user().setAvatarPosition(position);
        QCOMPARE(f.user().avatarPosition(), position);
        QCOMPARE(f.user().avatarId(), avatarId);
        QCOMPARE(avatar.count(), 1);
        QCOMPARE(index.count(), 0);
        QCOMPARE(player.count(), 1);
        QCOMPARE(f.user().player()->avatar(), QString::number(avatarId));
    }

    // An id set on its own does not outlive the next assignment of the position, even of the
    // same position: the record never names two different avatars.
    void theSamePositionAgainBringsBackItsId() {
        AccountFixture f;
        f.setAvatarNames({"12", "3"});
        f.user().setAvatarPosition(1);
        f.user().setAvatarId(0);
        QSignalSpy avatar(&f.user(), &User::avatarPositionChanged);
        QSignalSpy index(&f.user(), &User::avatarIdChanged);
        QSignalSpy player(&f.user(), &User::playerChanged);
        f.user().setAvatarPosition(1);
        QCOMPARE(f.user().avatarId(), 3u);
        QCOMPARE(f.user().player()->avatar(), QStringLiteral("3"));
        QCOMPARE(avatar.count(), 0);
        QCOMPARE(index.count(), 1);
        QCOMPARE(player.count(), 1);
        f.user().setAvatarPosition(1);  // nothing left to change
        QCOMPARE(index.count() + player.count(), 2);
    }

    void aRebuiltPlayerLeavesTheOldOneAsItWas() {
        AccountFixture f;
        f.user().setUsername("anna");
        QPointer<Player> old = f.user().player();
        f.user().setId(7);
        QVERIFY(old);
        QCOMPARE(old->id(), 0u);
        QCOMPARE(old->name(), QStringLiteral("anna"));
        QCOMPARE(f.user().player()->id(), 7u);
        QVERIFY(f.user().player() != old);
    }

    void onlyTheCurrentPlayerOutlivesTheEvent() {
        AccountFixture f;
        for (quint32 id = 1; id <= 5; ++id) {
            f.user().setId(id);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto players = f.user().findChildren<Player*>();
        QCOMPARE(players.size(), 1);
        QCOMPARE(players.first(), f.user().player());
        QCOMPARE(f.user().player()->id(), 5u);
    }

    void friendsAreMarkedAndFoundByLooseId() {
        AccountFixture f;
        QVERIFY(!f.user().isFriend("12"));
        QSignalSpy changed(&f.user(), &User::friendsChanged);
        const QVariantList friends{QVariantMap{{"player_id", 12}, {"username", "bea"}},
                                   QVariantMap{{"player_id", "30"}, {"username", "cem"}}};
        f.user().setFriends(friends);
        QCOMPARE(changed.count(), 1);
        for (const QVariantMap& record : f.user().friends()) {
            QCOMPARE(record.value("friend"), QVariant(true));
        }
        QVERIFY(f.user().isFriend("12"));
        QVERIFY(f.user().isFriend("30"));
        QVERIFY(!f.user().isFriend("13"));
        QVERIFY(!f.user().isFriend(""));
        f.user().setFriends(friends);  // the same records again
        QCOMPARE(changed.count(), 1);
    }

    // The screens' friend lists show the marked records, one row each: the name as shown and
    // the avatar id, nothing of the record itself.
    void theFriendListIsAModelOfTheRecords() {
        AccountFixture f;
        ListModelBase* list = f.user().friendList();
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        f.user().setFriends(
            {QVariantMap{{"player_id", 12}, {"username", "bea"}, {"avatar_id", 5}, {"bot", 1}}});
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->roleNames().values().size(), 2);
        QCOMPARE(list->data(list->index(0), list->roleNames().key("shownName")).toString(),
                 "bea" + Player::BOT_MARK);
        QCOMPARE(list->data(list->index(0), list->roleNames().key("avatar")).toString(),
                 QStringLiteral("5"));
        QCOMPARE(f.user().friends().first().value("friend"), QVariant(true));
        const QList<QVariantMap> rows = f.user().friends();
        f.user().setFriends(QVariantList(rows.begin(), rows.end()));  // no change: the rows stay
        QCOMPARE(reset.count(), 1);
        f.user().setFriends({});
        QCOMPARE(list->count(), 0);
    }

    // A player row shows the name with the mark of a computer player where the service says
    // "bot" 1, in whatever form it sends it.
    void aRowShowsTheMarkOfAComputerPlayer_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("avatar");
        const QString bot = "bea" + Player::BOT_MARK;
        QTest::newRow("bot 1") << QVariantMap{{"username", "bea"}, {"bot", 1}} << bot << "";
        QTest::newRow("bot \"1\"") << QVariantMap{{"username", "bea"}, {"bot", "1"}} << bot << "";
        QTest::newRow("bot true") << QVariantMap{{"username", "bea"}, {"bot", true}} << bot << "";
        QTest::newRow("bot 0") << QVariantMap{{"username", "bea"}, {"bot", 0}} << "bea"
                               << "";
        QTest::newRow("bot 2") << QVariantMap{{"username", "bea"}, {"bot", 2}} << "bea"
                               << "";
        QTest::newRow("no bot") << QVariantMap{{"username", "bea"}, {"avatar_id", "3"}} << "bea"
                                << "3";
        QTest::newRow("numeric name and avatar")
            << QVariantMap{{"username", 7}, {"avatar_id", 12}} << "7"
            << "12";
        QTest::newRow("nothing") << QVariantMap{} << ""
                                 << "";
    }
    void aRowShowsTheMarkOfAComputerPlayer() {
        QFETCH(QVariantMap, record);
        QFETCH(QString, shown);
        QFETCH(QString, avatar);
        const PlayerRow row{record};
        QCOMPARE(row.shownName(), shown);
        QCOMPARE(row.avatar(), avatar);
    }

    void aLoginWithAnEmptyFieldAlertsAndSendsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no name") << ""
                                 << "geheim";
        QTest::newRow("no password") << "anna"
                                     << "";
    }
    void aLoginWithAnEmptyFieldAlertsAndSendsNothing() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        AccountFixture f;
        f.user().setUsername("vorher");
        f.user().setFacebookToken("fb");
        SignIn::instance().checkLogin(name, password);
        QCOMPARE(f.topAlertMessage(),
                 QStringLiteral("Bitte geben Sie Benutzername und Passwort an."));
        QCOMPARE(f.dialogs().topAlert()->title, QStringLiteral("Fehler"));
        QVERIFY(f.paths().isEmpty());
        QCOMPARE(f.user().username(), name);
        QCOMPARE(f.user().facebookToken(), QString());
    }

    void settersAnnounceOnlyRealChangesButFacebookTokenAlways() {
        AccountFixture f;
        QSignalSpy name(&f.user(), &User::usernameChanged);
        QSignalSpy email(&f.user(), &User::emailChanged);
        QSignalSpy facebook(&f.user(), qOverload<const QString&>(&User::facebookToken));
        for (int i = 0; i < 2; ++i) {
            f.user().setUsername("anna");
            f.user().setEmail("a@b.de");
            f.user().setFacebookToken("fb");
        }
        QCOMPARE(name.count(), 1);
        QCOMPARE(email.count(), 1);
        QCOMPARE(facebook.count(), 2);
        QCOMPARE(facebook.at(1).at(0).toString(), QStringLiteral("fb"));
    }

    void aPlayerCapsTheScoreAndAnnouncesRealChanges() {
        Player player;
        QSignalSpy score(&player, &Player::scoreChanged);
        player.setScore(12345678);
        QCOMPARE(player.score(), Player::MAX_SCORE);
        player.setScore(9999999);
        QCOMPARE(score.count(), 1);
        player.setScore(5);
        QCOMPARE(player.score(), 5);
        QCOMPARE(score.count(), 2);
    }
};

QTEST_GUILESS_MAIN(UserTest)
#include "tst_user.moc"
