#pragma once

#include <QtQml/qqml.h>
#include <QColor>
#include <QObject>
#include <QString>

namespace zanfolino {

// One right-or-wrong mark of a question: a small bar whose colour carries the meaning.
class PointIndicator : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PointIndicatorModel)
    QML_UNCREATABLE("owned by its screen")
    // "blank" (not answered), "correct", "wrong" or "hidden" (a result not to be shown yet).
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QColor color READ color NOTIFY stateChanged)

public:
    static inline const QString BLANK = QStringLiteral("blank");
    static inline const QString CORRECT = QStringLiteral("correct");
    static inline const QString WRONG = QStringLiteral("wrong");
    static inline const QString HIDDEN = QStringLiteral("hidden");

    explicit PointIndicator(QObject* parent = nullptr);

    QString state() const { return _state; }
    // Another text than the four states leaves the mark as it is.
    void setState(const QString& state);
    QColor color() const { return colorOf(_state); }

    static QColor colorOf(const QString& state);

signals:
    void stateChanged();

private:
    QString _state = BLANK;
};

}  // namespace zanfolino
