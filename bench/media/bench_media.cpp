// Start-up of the picture caches with 300 cached pictures (the game service's artwork,
// repeated, 60 files in each of the five folders, on disk): from handing the five lists
// over until the last cache completes; against a plain sequential QImage decode of the same
// files in the same run.
#include "TestPlatform.h"
#include "core/Configuration.h"
#include "media/AvatarProvider.h"
#include "media/BannerProvider.h"
#include "media/CategoryProvider.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"
#include "platform/LocalFileStore.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

constexpr int PER_FOLDER = 60;
const QStringList FOLDERS = {"avatars", "sponsors", "categories", "corporate", "banners"};

struct Fixture {
    QTemporaryDir dir;
    QMap<QString, QJsonArray> lists;  // by folder
    QStringList paths;                // every picture file, absolute

    Fixture() {
        QStringList artwork;
        QDirIterator it(QStringLiteral(ZANFOLINO_ARTWORK), {"*.png", "*.jpg"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            artwork.append(it.next());
        }
        artwork.sort();
        int next = 0;
        for (const QString& folder : FOLDERS) {
            const QString target = dir.filePath("zanfolinodata/" + folder);
            QDir().mkpath(target);
            for (int i = 0; i < PER_FOLDER; ++i) {
                const QString source = artwork[next++ % artwork.size()];
                const QString name = QString::number(i) + '.' + QFileInfo(source).suffix();
                QFile::copy(source, target + '/' + name);
                paths.append(target + '/' + name);
                lists[folder].append(QJsonObject{{"path", "pictures/" + folder + '/' + name}});
            }
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FiveCachesComplete(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        TestPlatform platform;
        LocalFileStore files(f.dir.path());
        platform.platform().files = &files;
        QList<ImageProvider*> caches = {&AvatarProvider::instance(), &SponsorProvider::instance(),
                                        &CategoryProvider::instance(),
                                        &CorporateProvider::instance(),
                                        &BannerProvider::instance()};
        for (auto* cache : caches) {
            cache->init();
        }
        auto& configuration = Configuration::instance();
        state.ResumeTiming();

        configuration.registerWaiter();
        for (qsizetype i = 0; i < caches.size(); ++i) {
            caches[i]->checkImages(f.lists.value(FOLDERS[i]));
        }
        configuration.clearWaiter();
        while (configuration.waiterCount() > 0) {
            ImageProvider::decoderPool().waitForDone();
            QCoreApplication::sendPostedEvents();
        }

        state.PauseTiming();
        qsizetype decoded = 0;
        for (auto* cache : caches) {
            decoded += cache->images().size();
        }
        if (decoded != f.paths.size()) {
            state.SkipWithError("not every picture was decoded");
        }
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(f.paths.size());
}

void BM_SequentialDecode(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QList<QImage> images;
        for (const QString& path : std::as_const(f.paths)) {
            images.append(QImage(path));
        }
        benchmark::DoNotOptimize(images);
    }
    state.counters["pictures"] = static_cast<double>(f.paths.size());
}

}  // namespace

BENCHMARK(BM_SequentialDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FiveCachesComplete)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
