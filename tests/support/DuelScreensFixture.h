#pragma once

#include "DuelFixture.h"
#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "duel/CategorySelectionView.h"
#include "duel/GameSummaryView.h"
#include "shell/StartView.h"

#include <QJsonArray>

namespace zanfolino::test {

// One round of a game status: its category, whose turn it is (`status`), both sides' points
// and, when the round has results, both sides' right answers.
struct RoundEntry {
    int category = 5;
    quint32 status = 0;
    int points = -1;
    int opponentPoints = -1;
    QList<int> answersPlayer;
    QList<int> answersOpponent;
};

}  // namespace zanfolino::test

Q_DECLARE_METATYPE(zanfolino::test::RoundEntry)

namespace zanfolino::test {

// The status of game g1 against bea (player 9) with these rounds, the last of them active;
// `activePlayer` 0: the duel is over.
inline QByteArray gameStatus(quint32 activePlayer, const QList<RoundEntry>& rounds) {
    QJsonObject entries;
    for (qsizetype i = 0; i < rounds.size(); ++i) {
        const RoundEntry& round = rounds.at(i);
        QJsonObject entry{{"round_id", static_cast<int>(100 + i + 1)},
                          {"categorie_id", round.category},
                          {"status", static_cast<int>(round.status)},
                          {"points", round.points},
                          {"points_opponent", round.opponentPoints}};
        if (!round.answersPlayer.isEmpty()) {
            QJsonArray player;
            QJsonArray opponent;
            for (const int answer : round.answersPlayer) {
                player.append(answer);
            }
            for (const int answer : round.answersOpponent) {
                opponent.append(answer);
            }
            entry.insert("answersPlayer", player);
            entry.insert("answersOpponent", opponent);
        }
        entries.insert(QString::number(i + 1), entry);
    }
    const QJsonObject status{{"game_id", "g1"},
                             {"opponent_username", "bea"},
                             {"opponent_id", 9},
                             {"opponent_avatar_id", "3"},
                             {"active_player", static_cast<int>(activePlayer)},
                             {"updated", "2024-05-01T10:00:00Z"},
                             {"active_round", QString::number(rounds.size())},
                             {"rounds", entries}};
    return QJsonDocument(status).toJson(QJsonDocument::Compact);
}

// The duel lists with game g1 against bea, whose move it is.
inline QByteArray oneGame(quint32 activePlayer = 42) {
    return json(QByteArray("{'challenged':[],'games':[{'game_id':'g1','username':'bea',"
                           "'opponent_id':9,'avatar_id':'3','active_player':") +
                QByteArray::number(activePlayer) +
                ",'opponent_player':9,'updated':'2024-05-01T10:00:00Z','active_round':2}],"
                "'finished':[],'challenges':[]}");
}

// The duel fixture on the real start screen, game summary and category selection.
struct DuelScreensFixture : DuelFixture {
    DuelScreensFixture()
        : DuelFixture(nullptr, [](ViewNavigator& navigator) {
              navigator.registerView<StartView>();
              navigator.registerView<GameSummaryView>();
              navigator.registerView<CategorySelectionView>();
          }) {}

    GameSummaryView& summary() { return active<GameSummaryView>(); }

    // The summary of game g1 with this status, opened from the duel lists.
    GameSummaryView& openSummary(const QByteArray& status) {
        later();
        openDuel(oneGame(), QStringLiteral("g1"), status);
        return summary();
    }

    // Alerts shown, by title.
    QStringList alertTitles() const {
        QStringList titles;
        for (const auto& dialog : platform->dialogs.history()) {
            if (dialog.id == DialogManager::DIALOG_ALERT) {
                titles.append(dialog.title);
            }
        }
        return titles;
    }
    int pageViews(const QString& page) const { return platform->http.pageViews(page); }
    // Service paths requested since the last call, analytics left out.
    QStringList newPaths() {
        const QStringList all = paths();
        const QStringList fresh = all.mid(_seen);
        _seen = all.size();
        return fresh;
    }

private:
    qsizetype _seen = 0;
};

}  // namespace zanfolino::test
