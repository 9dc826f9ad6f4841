#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace zanfolino {

// One category's learn statistics as a row of the learn screen: the entry as the service sent
// it, the category's name, the figures and the rating the row shows.
struct LearnStat {
    static inline const QString BAD = QStringLiteral("bad");
    static inline const QString AVERAGE = QStringLiteral("average");
    static inline const QString GOOD = QStringLiteral("good");

    QVariantMap entry;
    QString name;
    std::optional<double> numberCorrect;
    std::optional<double> numberQuestions;

    // From an entry of the service's `categories`.
    static LearnStat fromEntry(const QVariantMap& entry);
    // The rating of correct out of questions: below 0.3 "bad", below 0.8 "average", else
    // "good"; also "good" when there were no questions or a figure is missing.
    static QString ratingOf(std::optional<double> correct, std::optional<double> questions);

    QString rating() const { return ratingOf(numberCorrect, numberQuestions); }
    // "8 von 10 richtig"; empty when a figure is missing.
    QString figures() const;

    // Roles: "entry", "name", "figures", "rating".
    static QList<QByteArray> roles();
    QVariant role(int index) const;
    bool operator==(const LearnStat&) const = default;
};

}  // namespace zanfolino
