// The answer journal's cost per answer: addAnswer encodes the whole journal (20 games of 6
// rounds) and writes it durably (temporary file, flush to disk, rename), against a plain
// QSaveFile write of the same bytes, in the same run and on the same disk.
#include "TestPlatform.h"
#include "core/Configuration.h"
#include "duel/CheatBuster.h"
#include "duel/GamesTableCodec.h"
#include "platform/LocalFileStore.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {
constexpr int kGames = 20;
constexpr int kRounds = 6;
constexpr int kSlots = kGames * kRounds;

QString gameId(int game) {
    return QString::number(4711 + game);
}
quint32 roundId(int game, int round) {
    return static_cast<quint32>(90000 + game * kRounds + round);
}

// Every round with two answers: each measured answer is the third of one round.
GamesTable baseTable() {
    GamesTable table;
    for (int game = 0; game < kGames; ++game) {
        for (int round = 0; round < kRounds; ++round) {
            table.appendAnswer(gameId(game), roundId(game, round), 2);
            table.appendAnswer(gameId(game), roundId(game, round), -1);
        }
    }
    return table;
}

// The bytes addAnswer writes for each of the kSlots third answers, in order.
QList<QByteArray> journalFiles() {
    GamesTable table = baseTable();
    QList<QByteArray> files;
    for (int slot = 0; slot < kSlots; ++slot) {
        table.appendAnswer(gameId(slot / kRounds), roundId(slot / kRounds, slot % kRounds), 3);
        files.append(GamesTableCodec::encode(table));
    }
    return files;
}

QString benchFolder() {
    // On the disk of the build, not in a memory file system: the write is to be durable.
    const QString folder = QDir::current().filePath(QStringLiteral("bench-journal-files"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void BM_AddAnswer(benchmark::State& state) {
    const QString folder = benchFolder();
    TestPlatform platform;
    LocalFileStore disk(folder);
    platform.platform().files = &disk;
    const QString path =
        QDir(Configuration::instance().baseFolder()).filePath(CheatBuster::FILE_NAME);
    const QByteArray base = GamesTableCodec::encode(baseTable());
    std::optional<CheatBuster> journal;
    int slot = kSlots;
    for (auto _ : state) {
        if (slot == kSlots) {
            state.PauseTiming();
            disk.write(path, base);
            journal.emplace();
            slot = 0;
            state.ResumeTiming();
        }
        journal->addAnswer(gameId(slot / kRounds), roundId(slot / kRounds, slot % kRounds), 3);
        ++slot;
    }
    if (!journal->isSaved()) {
        state.SkipWithError("the journal was not saved");
    }
    state.counters["file_bytes"] = static_cast<double>(disk.read(path)->size());
}
BENCHMARK(BM_AddAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainSaveFile(benchmark::State& state) {
    const QString folder = benchFolder();
    const QString path = QDir(folder).filePath(CheatBuster::FILE_NAME);
    const QList<QByteArray> files = journalFiles();
    qsizetype next = 0;
    for (auto _ : state) {
        const QByteArray& bytes = files.at(next);
        next = (next + 1) % files.size();
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(files.last().size());
}
BENCHMARK(BM_PlainSaveFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints the ratio of the two medians (or single runs) after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                _times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double add = median("BM_AddAnswer");
        const double plain = median("BM_PlainSaveFile");
        if (add > 0 && plain > 0) {
            std::printf("addAnswer / plain write (medians): %.1f us / %.1f us = %.3f\n", add, plain,
                        add / plain);
        }
    }

private:
    double median(const std::string& name) {
        auto& times = _times[name];
        if (times.empty()) {
            return 0;
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
    std::map<std::string, std::vector<double>> _times;
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QDir(QDir::current().filePath(QStringLiteral("bench-journal-files"))).removeRecursively();
    return 0;
}
