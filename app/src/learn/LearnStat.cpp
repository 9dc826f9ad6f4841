#include "learn/LearnStat.h"

#include "net/AnswerReader.h"

#include <QJsonValue>

namespace zanfolino {

namespace {
std::optional<double> figureOf(const QVariantMap& entry, const char* name) {
    return AnswerField(QJsonValue::fromVariant(entry.value(QLatin1String(name)))).number();
}
}  // namespace

LearnStat LearnStat::fromEntry(const QVariantMap& entry) {
    LearnStat stat;
    stat.entry = entry;
    for (const char* key : {"categorie_name", "name"}) {
        stat.name = AnswerField(QJsonValue::fromVariant(entry.value(QLatin1String(key)))).text();
        if (!stat.name.isEmpty()) {
            break;
        }
    }
    stat.numberCorrect = figureOf(entry, "number_correct");
    stat.numberQuestions = figureOf(entry, "number_questions");
    return stat;
}

QString LearnStat::ratingOf(std::optional<double> correct, std::optional<double> questions) {
    if (!correct || !questions || *questions == 0) {
        return GOOD;
    }
    const double ratio = *correct / *questions;
    if (ratio < 0.3) {
        return BAD;
    }
    return ratio < 0.8 ? AVERAGE : GOOD;
}

QString LearnStat::figures() const {
    if (!numberCorrect || !numberQuestions) {
        return {};
    }
    return QStringLiteral("%1 von %2 richtig")
        .arg(QString::number(*numberCorrect, 'g', 12), QString::number(*numberQuestions, 'g', 12));
}

QList<QByteArray> LearnStat::roles() {
    return {QByteArrayLiteral("entry"), QByteArrayLiteral("name"), QByteArrayLiteral("figures"),
            QByteArrayLiteral("rating")};
}

QVariant LearnStat::role(int index) const {
    switch (index) {
        case 0:
            return entry;
        case 1:
            return name;
        case 2:
            return figures();
        case 3:
            return rating();
        default:
            return {};
    }
}

}  // namespace zanfolino
