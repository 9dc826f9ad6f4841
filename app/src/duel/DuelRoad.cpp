#include "duel/DuelRoad.h"

#include "core/DialogManager.h"
#include "core/ViewHandler.h"
#include "core/ZanfolinoTransitionFactory.h"
#include "duel/CategoryManager.h"
#include "duel/CategorySelectionView.h"
#include "duel/ChallengeManager.h"
#include "duel/CheatBuster.h"
#include "duel/DuelManager.h"
#include "duel/DuelRequests.h"
#include "duel/GameSummaryView.h"
#include "duel/QuestionView.h"
#include "duel/RoundQuestions.h"
#include "media/SoundManager.h"
#include "net/AnswerReader.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace field = protocol::field;

namespace {
// The objects of a list of the answer; a missing list counts as empty.
QList<QJsonObject> entriesOf(const QJsonObject& answer, const char* name) {
    QList<QJsonObject> entries;
    const QJsonArray list = AnswerReader(answer).optional(name).list();
    for (const QJsonValue& entry : list) {
        if (entry.isObject()) {
            entries.append(entry.toObject());
        }
    }
    return entries;
}

ViewNavigator& navigator() {
    return *ViewHandler::instance().navigator();
}
}  // namespace

DuelRoad& DuelRoad::instance() {
    return SingleInstance<DuelRoad>::get();
}

void DuelRoad::remember(Duel* duel, DuelRound* round) {
    _opened.reset(duel);
    _openedRound = round;
}

void DuelRoad::forget() {
    remember(nullptr, nullptr);
}

DuelRoad::RoundInPlay DuelRoad::inPlay() const {
    Duel* active = DuelManager::instance().activeDuel();
    if (_opened && _opened.get() == active && _openedRound) {
        return {active, _openedRound};
    }
    return {active, active != nullptr ? active->activeRound() : nullptr};
}

void DuelRoad::openRound(Duel* duel, DuelRound* round) {
    if (duel == nullptr || round == nullptr) {
        return;
    }
    remember(duel, round);
    const qint32 category = round->category();
    if (category != 0 && category != -1) {
        DuelRequests::instance().getRoundStatus(duel->gameId(), round->id());
        return;
    }
    DuelRequests::instance().getRandomCategories();
}

void DuelRoad::chooseCategory(Duel* duel, DuelRound* round, const QString& categoryId) {
    if (duel == nullptr || round == nullptr) {
        abandonRound();  // a category screen opened for no round
        return;
    }
    remember(duel, round);
    DuelRequests::instance().startRound(duel->gameId(), categoryId);
}

void DuelRoad::abandonRound() {
    forget();
    WebserviceConnector::instance().cancelRequests();
}

void DuelRoad::activeGames(const QJsonObject& answer) {
    auto& connector = WebserviceConnector::instance();
    auto& duels = DuelManager::instance();
    auto& challenges = ChallengeManager::instance();
    connector.queue().flushGameStati();
    for (const QJsonObject& entry : entriesOf(answer, "challenged")) {
        duels.addChallenge(entry);
    }
    for (const char* list : {"games", "finished"}) {
        for (const QJsonObject& entry : entriesOf(answer, list)) {
            duels.addOverviewDuel(entry);
        }
    }
    for (const QJsonObject& entry : entriesOf(answer, "challenges")) {
        challenges.addChallenge(entry);
    }
    challenges.checkChallenges();
    duels.refreshCollections();
    if (_refreshAfterRound && duels.activeDuel() != nullptr) {
        DuelRequests::instance().getGameStatus(duels.activeGameId());
    }
}

void DuelRoad::gameStatus(const QJsonObject& answer) {
    DuelManager::instance().addDuelDetails(answer);
    if (_refreshAfterRound) {
        _refreshAfterRound = false;
        showSummaryFromStart();
        return;
    }
    ViewNavigator& views = navigator();
    if (views.isActive<CategorySelectionView>() || views.isActive<QuestionView>()) {
        return;  // a round being opened or played is not left; its end leads to the summary
    }
    SoundManager::instance().play(SoundManager::GAME);
    auto* summary = qobject_cast<GameSummaryView*>(views.activeView());
    const Duel* duel = DuelManager::instance().activeDuel();
    if (summary != nullptr && (summary->duel() == nullptr || summary->duel() == duel)) {
        summary->refresh();
    } else {
        views.push<GameSummaryView>();
    }
}

void DuelRoad::showSummaryFromStart() {
    forget();
    ViewNavigator& views = navigator();
    views.popToFirstView();
    views.push<GameSummaryView>(ZanfolinoTransitionFactory::POP);
}

void DuelRoad::gameStarted(const QJsonObject& answer) {
    CheatBuster::instance().addGame(AnswerReader(answer).optional(field::kGameId).text());
    DuelRequests::instance().loadActiveGames();
}

void DuelRoad::gameSurrendered(const QJsonObject& answer) {
    DialogManager::instance().toast(SURRENDERED);
    gameDismissed(answer);
}

void DuelRoad::gameDismissed(const QJsonObject& answer) {
    forget();
    DuelRequests::instance().loadActiveGames();
    navigator().popToFirstView();
    SoundManager::instance().play(SoundManager::BACK);
    CheatBuster::instance().removeGame(AnswerReader(answer).optional(field::kGameId).text());
}

void DuelRoad::round(const QJsonObject& answer) {
    const AnswerReader read(answer);
    const RoundInPlay opened = inPlay();
    Duel* duel = opened.duel;
    DuelRound* round = opened.round;
    if (round == nullptr) {
        abandonRound();  // no round to fill
        return;
    }
    CategoryManager::instance().checkCategory(
        read.optional(field::kCategoryId).text(), read.optional(field::kCategoryName).text(),
        read.optional(field::kCategoryPhotoId).uint32(), read.optional(field::kSponsorName).text(),
        read.optional(field::kSponsorPhotoId).uint32());
    round->setId(read.optional(field::kRoundId).uint32());
    round->setCategory(read.optional(field::kCategoryId).int32());

    auto& journal = CheatBuster::instance();
    const QString gameId = duel->gameId();
    if (!journal.addRound(gameId, round->id())) {
        // Answered before on this device, also before the app was closed. Only the first
        // three are answers to this round's questions.
        round->setAnswers(journal.round(gameId, round->id()).mid(0, QUESTIONS_PER_ROUND));
    }
    const qsizetype given = round->answers().size();
    const QList<QJsonObject> entries = entriesOf(answer, "questions");
    if (given < QUESTIONS_PER_ROUND && entries.size() < QUESTIONS_PER_ROUND) {
        abandonRound();  // a round that cannot be played
        return;
    }

    QList<Question*> questions;
    for (qsizetype i = 0; i < entries.size() && i < QUESTIONS_PER_ROUND; ++i) {
        questions.append(RoundQuestions::read(entries.at(i)));
    }
    round->setQuestions(questions);
    round->setCurrentQuestionIndex(static_cast<quint32>(given));
    SoundManager::instance().play(SoundManager::GAME);
    if (given >= QUESTIONS_PER_ROUND) {
        DuelRequests::instance().sendAnswers(gameId, round->id(), round->answers());
        return;
    }
    navigator().push<QuestionView>();
}

void DuelRoad::roundAnswers(const QJsonObject& answer) {
    _refreshAfterRound = true;
    const auto& duels = DuelManager::instance();
    const Duel* duel = duels.activeDuel();
    // The duel's own rounds where it has them: the settings may have changed since it began.
    const quint32 rounds =
        duel != nullptr && duel->roundCount() > 0 ? duel->roundCount() : duels.maxRounds();
    if (duel != nullptr && qint64{duel->activeRoundIndex()} < qint64{rounds} - 1) {
        const auto won = AnswerReader(answer).optional("won").number();
        if (won == 1.0) {
            SoundManager::instance().play(SoundManager::WON);
        } else if (won == 2.0) {
            SoundManager::instance().play(SoundManager::LOST);
        }
    }
    DuelRequests::instance().loadActiveGames();
}

void DuelRoad::answersWaiting() {
    showSummaryFromStart();
    DialogManager::instance().alertConnection();
}

}  // namespace zanfolino
