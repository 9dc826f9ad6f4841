#include "learn/LearnView.h"

#include "learn/LearnManager.h"
#include "learn/LearnRequests.h"
#include "media/SoundManager.h"
#include "platform/PropertyChange.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

namespace zanfolino {

namespace {
void report(const QString& page) {
    PiwikTracker::instance().trackPageView(page);
}

QString emptyOf(const LearnManager& learn) {
    return learn.statRows().isEmpty() ? LearnView::NO_STATS : QString();
}
}  // namespace

LearnView::LearnView() {
    auto* learn = &LearnManager::instance();
    _emptyText = emptyOf(*learn);
    listen(learn, &LearnManager::activeChanged, [this] {
        if (!_ended) {
            emit stateChanged();
        }
    });
    listen(learn, &LearnManager::statsChanged, [this] { statsChanged(); });
}

void LearnView::initialize() {
    SoundManager::instance().play(SoundManager::GAME);
    LearnRequests::instance().getLearnStatus();
}

QString LearnView::state() const {
    if (_ended) {
        return RESULTS;
    }
    return LearnManager::instance().active() ? ACTIVE : WELCOME;
}

ListModelBase* LearnView::stats() {
    return LearnManager::instance().stats();
}

void LearnView::statsChanged() {
    assignChanged(_emptyText, emptyOf(LearnManager::instance()),
                  [this] { emit emptyTextChanged(); });
    if (_ended) {
        emit resultChanged();
    }
}

QString LearnView::resultTitle() const {
    return QStringLiteral("Lernmodus beendet!");
}

QString LearnView::resultText() const {
    double correct = 0;
    double questions = 0;
    for (const LearnStat& stat : LearnManager::instance().statRows()) {
        correct += stat.numberCorrect.value_or(0);
        questions += stat.numberQuestions.value_or(0);
    }
    if (questions <= 0) {
        return QStringLiteral("Du hast noch keine Frage im Lernmodus beantwortet.");
    }
    return QStringLiteral(
               "Über alle Lernrunden hast du %1 von %2 Fragen richtig beantwortet (%3\u00A0%).")
        .arg(QString::number(correct, 'g', 12), QString::number(questions, 'g', 12),
             QString::number(qRound(100 * correct / questions)));
}

void LearnView::start() {
    report(PiwikConstants::LEARN_START);
    LearnRequests::instance().startLearnMode();
    SoundManager::instance().play(SoundManager::GAME);
}

void LearnView::continueLearn() {
    report(PiwikConstants::LEARN_CONTINUE);
    LearnRequests::instance().continueLearnMode(LearnManager::instance().gameId());
}

void LearnView::endLearn() {
    report(PiwikConstants::LEARN_CANCEL);
    LearnRequests::instance().endLearnMode(LearnManager::instance().gameId());
    SoundManager::instance().play(SoundManager::BACK);
}

void LearnView::endLernMode() {
    const bool changed = !_ended;
    _ended = true;
    report(PiwikConstants::LEARN_END);
    if (changed) {
        emit stateChanged();
        emit resultChanged();
    }
}

}  // namespace zanfolino
