#pragma once

#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QObject>

namespace zanfolino {

// What the navigation bar across the top of the window does when tapped. Which of its buttons
// show is up to the screens (their chrome, ScreenChrome); the bar only reacts.
class MainNavigation : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainNavigationActions)
    QML_SINGLETON

public:
    // QML shares the app's one instance.
    static MainNavigation* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static inline const QString SURRENDER_QUESTION =
        QStringLiteral("Bist du sicher, dass du aufgeben möchtest?");
    static inline const QString INFO_TITLE = QStringLiteral("Wie kannst du Punkte sammeln?");
    static inline const QString INFO_MESSAGE = QStringLiteral(
        "Du erhältst für jede richtige Antwort 1 Punkt.\n\nFür jedes gewonnene Spiel erhältst du "
        "10 Punkte.\n\nBei gleichem Wissensstand erhält jeder von euch 5 Punkte.");

    static MainNavigation& instance();

    // The bar is on the stage with this height and vertical position (window units).
    Q_INVOKABLE void placed(qreal height, qreal y);

    Q_INVOKABLE void back();
    Q_INVOKABLE void settings();
    // The logo area.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void surrender();
    Q_INVOKABLE void info();

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<MainNavigation>;
    MainNavigation() = default;
};

}  // namespace zanfolino
