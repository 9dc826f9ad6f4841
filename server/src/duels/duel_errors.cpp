#include "duels/duel_errors.h"

#include <stdexcept>
#include <string>

namespace zanfolino::server::duel_errors {

ApiError gameGone() {
    return {404, ErrorCode::GameGone, "Dieses Spiel gibt es nicht mehr."};
}

ApiError roundGone() {
    return {404, ErrorCode::GameGone, "Diese Spielrunde gibt es nicht."};
}

ApiError unknownPlayer() {
    return {404, ErrorCode::PlayerUnknown, "Diesen Spieler gibt es nicht."};
}

ApiError categoryUnavailable() {
    return {422, ErrorCode::CategoryUnavailable,
            "Diese Kategorie kann in diesem Spiel nicht gewählt werden."};
}

ApiError answerInvalid() {
    return {422, ErrorCode::AnswerInvalid,
            "Jede Antwort muss eine Zahl von 1 bis 4 sein, oder -1 für keine Antwort."};
}

ApiError choiceInvalid(const char* field) {
    return {422, ErrorCode::ChoiceInvalid,
            std::string("Die Anfrage ist ungültig (") + field + " muss true oder false sein)."};
}

ApiError gameRunning() {
    return {409, ErrorCode::GameRunning, "Nur beendete Spiele können entfernt werden."};
}

ApiError tooManyOpenChallenges(std::int64_t limit) {
    return {409, ErrorCode::TooManyOpenChallenges,
            "Du hast schon " + std::to_string(limit) +
                " offene Herausforderungen. Warte, bis einige davon beantwortet sind."};
}

ApiError tooManyChallenges(std::int64_t waitMs) {
    return retryLater(429, ErrorCode::TooManyChallenges,
                      "Du hast in der letzten Stunde zu viele Spieler herausgefordert. Bitte "
                      "versuche es {wait} noch einmal.",
                      waitMs);
}

ApiError of(rules::Error error) {
    using rules::Error;
    switch (error) {
        case Error::SelfChallenge:
            return {422, ErrorCode::ChallengeSelf, "Du kannst dich nicht selbst herausfordern."};
        case Error::UnknownPlayer:
            return unknownPlayer();
        case Error::AlreadyLinked:
            return {409, ErrorCode::AlreadyPlaying,
                    "Mit diesem Spieler hast du schon ein laufendes Spiel oder eine offene "
                    "Herausforderung."};
        case Error::AlreadySeeking:
            return {409, ErrorCode::AlreadySeeking, "Du suchst schon einen Zufallsgegner."};
        case Error::NotPending:
        case Error::NotSeeking:
            return {409, ErrorCode::ChallengeAnswered,
                    "Diese Herausforderung ist schon beantwortet."};
        case Error::NotChallenged:
            return {403, ErrorCode::NotChallenged,
                    "Nur wer herausgefordert wurde, kann die Herausforderung annehmen oder "
                    "ablehnen."};
        case Error::Expired:
        case Error::NotAPlayer:
            return gameGone();
        case Error::NotRunning:
            return {409, ErrorCode::GameNotStarted, "Das Spiel hat noch nicht begonnen."};
        case Error::DuelFinished:
            return {409, ErrorCode::GameFinished, "Das Spiel ist schon beendet."};
        case Error::NotYourTurn:
            return {409, ErrorCode::NotYourTurn, "Du bist gerade nicht am Zug."};
        case Error::NoSuchRound:
            return roundGone();
        case Error::NotRoundOnTurn:
            return {409, ErrorCode::RoundNotOnTurn, "Diese Spielrunde ist gerade nicht dran."};
        case Error::CategoryChosen:
            return {409, ErrorCode::CategoryChosen,
                    "Die Kategorie dieser Spielrunde ist schon gewählt."};
        case Error::NoCategory:
            return {409, ErrorCode::NoCategory,
                    "Für diese Spielrunde ist noch keine Kategorie gewählt."};
        case Error::NotEnoughCategories:
        case Error::NotEnoughQuestions:
            return categoryUnavailable();
        case Error::NotServed:
            return {409, ErrorCode::QuestionsNotFetched,
                    "Die Fragen dieser Spielrunde wurden noch nicht abgeholt."};
        case Error::InvalidAnswer:
            return answerInvalid();
        case Error::AnswersDiffer:
            return {409, ErrorCode::AnswersDiffer,
                    "Für diese Spielrunde wurden schon andere Antworten gezählt."};
        case Error::NotOffered:
            return {422, ErrorCode::CategoryNotOffered,
                    "Bitte wähle eine der Kategorien, die dir angeboten wurden."};
        case Error::None:
        case Error::InvalidQuestions:
        case Error::QuestionRepeated:
        case Error::LearnGameRunning:
        case Error::LearnGameEnded:
        case Error::LearnRoundOpen:
            break;
    }
    // The service drew the questions itself, or asked the duel rules about a learn game: a
    // fault of the service, not of the request (logged, answered as code 2).
    throw std::logic_error("the duel rules refused the service: " +
                           std::string(rules::errorName(error)));
}

}  // namespace zanfolino::server::duel_errors
