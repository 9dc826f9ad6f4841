#include "MediaFixture.h"
#include "account/User.h"
#include "core/ViewHandler.h"
#include "media/SoundManager.h"
#include "shell/StartView.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
const QString GAME_FILE = QStringLiteral("sounds/game.mp3");
const QString WON_FILE = QStringLiteral("sounds/won.mp3");

struct Sounds : MediaFixture {
    SoundManager& sounds = SoundManager::instance();
    Sounds() {
        sounds.init();
        sounds.mute(false);
        audio.played.clear();
    }
};
}  // namespace

class SoundManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initLoadsTheSixEffectsAndStartsMuted() {
        MediaFixture f;
        SoundManager::instance().init();
        QCOMPARE(f.audio.loads,
                 QStringList({"sounds/won.mp3", "sounds/lost.mp3", "sounds/back.mp3",
                              "sounds/game.mp3", "sounds/wrong.mp3", "sounds/correct.mp3"}));
        QCOMPARE(SoundManager::instance().sound(SoundManager::CORRECT)->fileName(),
                 QStringLiteral("sounds/correct.mp3"));
        QVERIFY(f.audio.ambient);
        QCOMPARE(f.audio.played, QStringList{"sounds/back.mp3"});  // the silent first playback
        QCOMPARE(f.audio.playedAtVolume, QList<qreal>{0});
    }

    void nothingPlaysBeforeInit() {
        MediaFixture f;
        SoundManager::instance().play(SoundManager::GAME);
        QVERIFY(f.audio.played.isEmpty());
    }

    void aNewEffectCutsThePreviousOne() {
        Sounds f;
        f.sounds.play(SoundManager::GAME);
        f.sounds.play(SoundManager::WON);
        QCOMPARE(f.audio.played, QStringList({GAME_FILE, WON_FILE}));
        QCOMPARE(f.audio.stopped.last(), GAME_FILE);
        f.sounds.play(SoundManager::WON);  // the same effect again restarts it
        QCOMPARE(f.audio.played, QStringList({GAME_FILE, WON_FILE, WON_FILE}));
        QCOMPARE(f.audio.stopped.last(), WON_FILE);
        const qsizetype stops = f.audio.stopped.size();
        f.sounds.play("no such effect");  // plays nothing, but ends the one playing
        QCOMPARE(f.audio.stopped.size(), stops + 1);
        QCOMPARE(f.audio.played.size(), 3);
    }

    void withSoundOffNothingPlaysAndNothingIsCut() {
        Sounds f;
        f.sounds.play(SoundManager::GAME);
        const auto stopped = f.audio.stopped;
        User::instance().setSound(false);
        f.sounds.play(SoundManager::WON);
        QCOMPARE(f.audio.played, QStringList{GAME_FILE});
        QCOMPARE(f.audio.stopped, stopped);
    }

    // A sound that fails to load, at once or later, stays silent; playing it still cuts the
    // effect before it.
    void anEffectThatFailsToLoadIsSilent_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("at once") << true;
        QTest::newRow("later") << false;
    }
    void anEffectThatFailsToLoadIsSilent() {
        QFETCH(bool, atOnce);
        MediaFixture f;
        if (atOnce) {
            f.audio.failAtOnce.insert(WON_FILE);
        }
        auto& sounds = SoundManager::instance();
        sounds.init();
        if (!atOnce) {
            f.audio.failLater(WON_FILE);
        }
        QVERIFY(!sounds.sound(SoundManager::WON)->hasSound());
        sounds.play(SoundManager::GAME);
        sounds.play(SoundManager::WON);
        QCOMPARE(f.audio.played.last(), GAME_FILE);
        QCOMPARE(f.audio.stopped.last(), GAME_FILE);
        QCOMPARE(sounds.active(), sounds.sound(SoundManager::WON));
    }

    void mutedUntilTheStartScreenIsFirstShown() {
        MediaFixture f;
        ViewHandler::instance().navigator()->registerView<StartView>();
        auto& sounds = SoundManager::instance();
        sounds.init();
        ViewHandler::instance().navigator()->pushView("SponsorsView");
        sounds.play(SoundManager::GAME);
        QCOMPARE(f.audio.playedAtVolume.last(), 0);
        ViewHandler::instance().navigator()->replaceView("StartView");
        sounds.play(SoundManager::GAME);
        QCOMPARE(f.audio.playedAtVolume.last(), 1);
    }
};

QTEST_GUILESS_MAIN(SoundManagerTest)
#include "tst_SoundManager.moc"
