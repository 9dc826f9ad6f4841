/*
 * Reads from a game's JSON how it ended and who won, then turns that into a result for one player
 * and into German text. read gives the outcome, resultOf sees it from one side, orByPoints settles
 * what stays unknown, and the two text functions take outcome and result together. Nothing is kept
 * between calls.
 */
#include "duel/DuelOutcome.h"

#include "net/AnswerReader.h"

namespace zanfolino {

DuelOutcome DuelOutcome::read(const QJsonObject& entry) {
    const QString reason = entry.value(QLatin1String("finish_reason")).toString();
    DuelOutcome outcome;
    if (reason == QLatin1String("points")) {
        outcome.ending = Ending::Points;
    } else if (reason == QLatin1String("surrender")) {
        outcome.ending = Ending::Surrender;
    } else if (reason == QLatin1String("timeout")) {
        outcome.ending = Ending::Timeout;
    } else {
        return {};
    }
    const QJsonValue winner = entry.value(QLatin1String("winner_id"));
    // 0 stands for a draw, so a missing or non-numeric winner must not pass as one.
    if (!AnswerField(winner).number()) {
        return {};  // a reason without its winner tells nothing
    }
    outcome.winner = AnswerField(winner).uint32();
    return outcome;
}

DuelResult resultOf(const DuelOutcome& outcome, quint32 self, quint32 opponent) {
    if (!outcome.known()) {
        return DuelResult::Unknown;
    }
    // Checked before the ids, so a player id of 0 cannot turn a draw into a win. With self 7 and
    // opponent 9, winner 7 gives Won, 9 gives Lost and 12 gives Unknown.
    if (outcome.winner == 0) {
        return DuelResult::Draw;
    }
    if (outcome.winner == self) {
        return DuelResult::Won;
    }
    if (outcome.winner == opponent) {
        return DuelResult::Lost;
    }
    return DuelResult::Unknown;
}

// A told result stands even against the points: a surrender while leading 12 to 5 stays Lost.
// Equal points, such as 5 to 5, make a Draw.
DuelResult orByPoints(DuelResult told, quint32 ownPoints, quint32 opponentPoints) {
    if (told != DuelResult::Unknown) {
        return told;
    }
    return ownPoints > opponentPoints   ? DuelResult::Won
           : ownPoints < opponentPoints ? DuelResult::Lost
                                        : DuelResult::Draw;
}

QString endingText(const DuelOutcome& outcome, DuelResult result, const QString& opponentName) {
    if (result != DuelResult::Won && result != DuelResult::Lost) {
        return {};
    }
    // The loser is the one who gave up or ran out of time, so the result alone picks between the
    // player and the opponent's name.
    const bool ownLoss = result == DuelResult::Lost;
    switch (outcome.ending) {
        case DuelOutcome::Ending::Surrender:
            return ownLoss ? QStringLiteral("Du hast aufgegeben.")
                           : opponentName + QStringLiteral(" hat aufgegeben.");
        case DuelOutcome::Ending::Timeout:
            return ownLoss ? QStringLiteral("Deine Zeit ist abgelaufen.")
                           : QStringLiteral("Die Zeit von ") + opponentName +
                                 QStringLiteral(" ist abgelaufen.");
        case DuelOutcome::Ending::Points:
        case DuelOutcome::Ending::Unknown:
            break;
    }
    return {};
}

QString outcomeLine(const DuelOutcome& outcome, DuelResult result) {
    QString line;
    switch (result) {
        case DuelResult::Won:
            line = QStringLiteral("Gewonnen");
            break;
        case DuelResult::Lost:
            line = QStringLiteral("Verloren");
            break;
        case DuelResult::Draw:
            line = QStringLiteral("Unentschieden");
            break;
        case DuelResult::Unknown:
            // Returns at once, so no ending is appended to a line that names no result.
            return QStringLiteral("Duell beendet");
    }
    if (outcome.ending == DuelOutcome::Ending::Surrender) {
        line += QStringLiteral(" · aufgegeben");
    } else if (outcome.ending == DuelOutcome::Ending::Timeout) {
        line += QStringLiteral(" · Zeit abgelaufen");
    }
    return line;
}

}  // namespace zanfolino
