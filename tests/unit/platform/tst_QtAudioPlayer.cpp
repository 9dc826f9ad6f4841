#include "platform/QtAudioPlayer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace zanfolino;

// The sound server client keeps its failed connection for the life of the process when no
// server runs; LeakSanitizer (sanitizer builds) reads this list in addition to its own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\n";
}

// The desktop player on the real backend, with the app's packaged effects. Playback needs no
// sound server: without one it is silent.
class QtAudioPlayerTest : public QObject {
    Q_OBJECT
    QTemporaryDir _home;
    QTemporaryDir _runtime;

    static QUrl packageRoot() {
        const QDir data(qEnvironmentVariable("ZANFOLINO_TEST_DATA"));
        return QUrl::fromLocalFile(data.absoluteFilePath("../../app/assets") + '/');
    }

private slots:
    void initTestCase() {
        // GStreamer writes its registry under HOME.
        qputenv("HOME", _home.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", _runtime.path().toUtf8());
    }

    void packagedEffectsLoadAndMissingOnesFailAtOnce() {
        QtAudioPlayer audio(packageRoot());
        const auto won = audio.load("sounds/won.mp3");
        QVERIFY(won != AudioPlayer::NoSound);
        QCOMPARE(audio.load("sounds/missing.mp3"), AudioPlayer::NoSound);
        QCOMPARE(audio.load("../sounds/won.mp3"), AudioPlayer::NoSound);

        audio.setVolume(0);
        const auto channel = audio.play(won);
        QVERIFY(channel != AudioPlayer::NoChannel);
        audio.stop(channel);
        audio.stop(channel + 100);  // unknown channels are ignored
        QCOMPARE(audio.play(AudioPlayer::NoSound), AudioPlayer::NoChannel);
        audio.release(won);
        QCOMPARE(audio.play(won), AudioPlayer::NoChannel);
    }
};

QTEST_GUILESS_MAIN(QtAudioPlayerTest)
#include "tst_QtAudioPlayer.moc"
