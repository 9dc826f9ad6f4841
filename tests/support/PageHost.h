#pragma once

#include "platform/QmlDialogs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace zanfolino::test {

class TestPlatform;

// The QML side of a page test, as the app has it: the dialogs that the dialog host draws (in
// place of the platform's fake), an engine set up as main() sets up the app's, the QML modules
// as built, and the main window or one component from them. Goes before the test's platform.
class PageHost {
public:
    explicit PageHost(TestPlatform& platform);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    QQmlEngine& engine();
    QmlDialogs& dialogs() { return _dialogs; }

    // The app's main window, loaded as the app loads it; null when it does not come up.
    QQuickWindow* loadMainWindow();
    QQuickWindow* window() const { return _window; }
    // Shows the main window at that size, exposed.
    bool showAt(const QSize& size);
    // Lets the events in the queue happen and lays the window out: a grab polishes and
    // renders it at once (the software renderer swaps no frame when nothing has changed).
    QImage settle();
    // The visible items of that name in the window, in stacking order; the last of them.
    QList<QQuickItem*> allNamed(const QString& name) const;
    QQuickItem* named(const QString& name) const;
    // A tap in the middle of the item.
    void tap(QQuickItem* item);
    // The main window's screen host (its StackView).
    QQuickItem* screenHost() const;
    // With ZANFOLINO_SHOTS naming a folder, keeps the window's picture there as <name>.png.
    bool shoot(const QString& name);

    // One component from QML text that imports the app's modules, or a page of them with its
    // initial properties; null, with the errors in `error`, when it does not load.
    std::unique_ptr<QObject> create(const QByteArray& qml, QString* error = nullptr);
    std::unique_ptr<QObject> create(const QUrl& url, const QVariantMap& properties,
                                    QString* error = nullptr);

private:
    QmlDialogs _dialogs;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow* _window = nullptr;
};

}  // namespace zanfolino::test
