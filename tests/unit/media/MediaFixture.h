#pragma once

#include "FakeAudioPlayer.h"
#include "TestPlatform.h"
#include "media/ImageProvider.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>
#include <memory>

namespace zanfolino::test {

// Test doubles for the media subsystem: the platform's doubles plus a recording audio player
// (declared first, so that it outlives every instance the platform destroys).
struct MediaFixture {
    FakeAudioPlayer audio;
    std::unique_ptr<TestPlatform> platform = std::make_unique<TestPlatform>();

    MediaFixture() {
        platform->platform().audio = &audio;
        // The screens these tests go to, as plain ones; a test may make the real ones known.
        TestPlatform::standIns({"SplashView", "SponsorsView", "StartView", "LearnView",
                                "GameSummaryView", "HighscoreView"});
    }

    MemoryFileStore& files() { return platform->files; }
    FakeHttpClient& http() { return platform->http; }
    ManualScheduler& scheduler() { return platform->scheduler; }

    static QString folder(const QString& kind) {
        return QStringLiteral("/memory/zanfolinodata/") + kind;
    }
    void put(const QString& kind, const QString& fileName, const QByteArray& bytes) {
        files().write(folder(kind) + '/' + fileName, bytes);
    }
    QStringList filesIn(const QString& kind) const { return platform->files.list(folder(kind)); }
};

// A small picture of one colour, encoded in `format` ("PNG" or "JPG").
inline QByteArray picture(QColor colour, const char* format = "PNG", QSize size = {4, 3}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An image list of the service: one entry {"path": …} per path.
inline QJsonArray entries(const QStringList& paths) {
    QJsonArray list;
    for (const auto& path : paths) {
        list.append(QJsonObject{{"path", path}});
    }
    return list;
}

// Lets the decoding workers finish and hands their results to the caches.
inline void settleDecoding() {
    do {
        ImageProvider::decoderPool().waitForDone();
        QCoreApplication::sendPostedEvents();
    } while (ImageProvider::decoderPool().activeThreadCount() > 0);
}

}  // namespace zanfolino::test
