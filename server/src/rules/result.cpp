/*
 * Gives each Error its text through the one switch in errorName, and operator<< prints that same
 * text, so a streamed error and a named one read alike. The names are spelled out by hand: an
 * enumerator renamed or added in the header needs its case changed here too.
 */
#include "rules/result.h"

#include <ostream>

namespace zanfolino::server::rules {

std::string_view errorName(Error error) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point to
    // a missing case.
    switch (error) {
        case Error::None:
            // The names are string literals, which live as long as the program, so a caller may
            // keep the returned view.
            return "None";
        case Error::SelfChallenge:
            return "SelfChallenge";
        case Error::UnknownPlayer:
            return "UnknownPlayer";
        case Error::AlreadyLinked:
            return "AlreadyLinked";
        case Error::AlreadySeeking:
            return "AlreadySeeking";
        case Error::NotPending:
            return "NotPending";
        case Error::NotChallenged:
            return "NotChallenged";
        case Error::NotSeeking:
            return "NotSeeking";
        case Error::Expired:
            return "Expired";
        case Error::NotAPlayer:
            return "NotAPlayer";
        case Error::NotRunning:
            return "NotRunning";
        case Error::DuelFinished:
            return "DuelFinished";
        case Error::NotYourTurn:
            return "NotYourTurn";
        case Error::NoSuchRound:
            return "NoSuchRound";
        case Error::NotRoundOnTurn:
            return "NotRoundOnTurn";
        case Error::CategoryChosen:
            return "CategoryChosen";
        case Error::NoCategory:
            return "NoCategory";
        case Error::InvalidQuestions:
            return "InvalidQuestions";
        case Error::QuestionRepeated:
            return "QuestionRepeated";
        case Error::NotServed:
            return "NotServed";
        case Error::InvalidAnswer:
            return "InvalidAnswer";
        case Error::AnswersDiffer:
            return "AnswersDiffer";
        case Error::NotOffered:
            return "NotOffered";
        case Error::NotEnoughCategories:
            return "NotEnoughCategories";
        case Error::NotEnoughQuestions:
            return "NotEnoughQuestions";
        case Error::LearnGameRunning:
            return "LearnGameRunning";
        case Error::LearnGameEnded:
            return "LearnGameEnded";
        case Error::LearnRoundOpen:
            return "LearnRoundOpen";
    }
    // Reached only by a value that matches no case, such as a number cast to Error; the function
    // still has to return something then.
    return "?";
}

std::ostream& operator<<(std::ostream& out, Error error) {
    return out << errorName(error);
}

}  // namespace zanfolino::server::rules
