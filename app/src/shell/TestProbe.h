#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <memory>

class QLocalServer;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

namespace zanfolino {

class ViewNavigator;

// What an end-to-end run needs to see of the running app, so that it waits for screens and taps
// controls where they are instead of guessing times and positions: one command a line on a
// local socket, one answer a line.
//
//   screen        ok <name of the screen on top>          ("ok -" while there is none)
//   item <path>   ok <x> <y> <width> <height> <visible|hidden> <enabled|disabled>
//                 the part of the item that can be seen (inside its clipping ancestors and the
//                 window), in window coordinates; "hidden" when nothing of it can
//   text <path>   ok <the item's text property>           (line ends and backslashes escaped)
//   texts <path>  ok<TAB><text>...  the texts of every drawn item the path finds, in tree order
//                 (tabs escaped as "\\t" too)
//   window        ok <x> <y> <width> <height>             the window's area on the screen
//   transition    ok <running|none>                       whether pages are sliding
//   controls      ok <none|alert|busy> <path>@<x>,<y>,<w>,<h> ...
//                 whether a dialog is on top (a busy one, or one with buttons), then every
//                 drawn, enabled button and mouse area that a tap can reach (only those of the
//                 dialog on top while there is one), by the objectNames of it and its named
//                 ancestors ("-" when none has one), with the part that can be seen
//
// Anything else, or no such item, answers "error <why>". A path is objectNames separated by
// "/", each one found below the one before ("uname/input"); among several matches the first
// visible one counts. Items on the page of a screen that has left the top (a page sliding
// out) are not found.
//
// Only the variable ZANFOLINO_TEST_PROBE (the socket's path) brings the probe into being; the
// socket is open to this user only.
class TestProbe : public QObject {
    Q_OBJECT

public:
    static constexpr const char* ENVIRONMENT_VARIABLE = "ZANFOLINO_TEST_PROBE";

    // The probe the environment asks for, listening on the engine's window; null when none is
    // asked for or it cannot listen (with a warning).
    static std::unique_ptr<TestProbe> fromEnvironment(const QQmlApplicationEngine& engine);

    TestProbe(QQuickWindow& window, const ViewNavigator& navigator);
    ~TestProbe() override;

    // Listens on the socket path, replacing a socket left there (and nothing else).
    bool listen(const QString& path);
    // The answer to one command line, without its line end.
    QByteArray answer(const QByteArray& line) const;

private:
    void serveNext();
    // The answer to "item" or "text".
    QByteArray describe(const QString& command, const QString& path) const;
    // The answer to "controls".
    QByteArray controls() const;
    QQuickItem* find(const QString& path) const;
    // Every item the path finds, in tree order.
    QList<QQuickItem*> findAll(const QString& path) const;
    bool onLivePage(const QQuickItem* item) const;

    QPointer<QQuickWindow> _window;
    const ViewNavigator& _navigator;
    QLocalServer* _server;
};

}  // namespace zanfolino
