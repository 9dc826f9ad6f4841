#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>
#include <optional>

namespace zanfolino {

struct Transition {
    QString kind;  // "slide"
    int durationMs = 0;
};

// The app's named screen transitions.
class ZanfolinoTransitionFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The instant transition: the new screen simply replaces the old one.
    static inline const QString NONE = QStringLiteral("nothingHappens");
    // A push that looks like going back: the default transition played backwards.
    static inline const QString POP = QStringLiteral("pop");

    // A new transition for a known name; none for any other (the navigator's default).
    static std::optional<Transition> transition(const QString& name);
    // Duration for the QML host: the named transition's, or the default slide's.
    Q_INVOKABLE static int durationFor(const QString& name);

    static constexpr int DEFAULT_DURATION_MS = 250;
};

}  // namespace zanfolino
