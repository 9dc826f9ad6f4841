#pragma once

#include <QtQml/qqml.h>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace zanfolino {

// One answer of a question.
struct AnswerEntry {
    Q_GADGET
    QML_VALUE_TYPE(answerEntry)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint32 id MEMBER id)
    Q_PROPERTY(qint32 index MEMBER index)

public:
    QString text;      // the answer as shown
    qint32 id = 0;     // its number: its place in the service's list, from 1
    qint32 index = 0;  // its place on the screen, from 0; set by the question screen

    bool operator==(const AnswerEntry&) const = default;
};

}  // namespace zanfolino

Q_DECLARE_METATYPE(zanfolino::AnswerEntry)
