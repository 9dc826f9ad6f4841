#pragma once

#include <QJsonObject>
#include <QString>

namespace zanfolino {

// How a finished duel ended as the service decided it: who won, and how. Whoever surrenders or
// lets the move time run out loses whatever the points, so the points alone do not tell. An
// older service does not say; then the outcome is unknown and only the points are left.
struct DuelOutcome {
    enum class Ending { Unknown, Points, Surrender, Timeout };
    Ending ending = Ending::Unknown;
    quint32 winner = 0;  // the winner's id; 0 for a draw

    bool known() const { return ending != Ending::Unknown; }
    bool operator==(const DuelOutcome&) const = default;

    // From a game status or a list entry (`finish_reason`, `winner_id`): unknown without a
    // `finish_reason` the app knows.
    static DuelOutcome read(const QJsonObject& entry);
};

// The result from one player's side.
enum class DuelResult { Unknown, Won, Lost, Draw };

// The result for the player `self` against `opponent` as the outcome says it; unknown when the
// outcome is, or when it names a winner who is neither of them.
DuelResult resultOf(const DuelOutcome& outcome, quint32 self, quint32 opponent);
// The result told, or by the points when it is unknown.
DuelResult orByPoints(DuelResult told, quint32 ownPoints, quint32 opponentPoints);

// How it ended, for the summary of the player whose `result` it is: "Du hast aufgegeben.",
// "<name> hat aufgegeben.", "Deine Zeit ist abgelaufen.", "Die Zeit von <name> ist
// abgelaufen."; empty when played to the end or when the outcome does not tell.
QString endingText(const DuelOutcome& outcome, DuelResult result, const QString& opponentName);
// The finished list's line: "Gewonnen", "Verloren" or "Unentschieden", followed by
// " · aufgegeben" or " · Zeit abgelaufen" when it did not end by points; "Duell beendet" when
// the result is unknown.
QString outcomeLine(const DuelOutcome& outcome, DuelResult result);

}  // namespace zanfolino
