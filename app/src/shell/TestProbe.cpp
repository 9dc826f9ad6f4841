#include "shell/TestProbe.h"

#include "core/ViewHandler.h"
#include "core/ViewNavigator.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>
#include <algorithm>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zanfolino {

namespace {

QByteArray error(const QString& why) {
    return QByteArrayLiteral("error ") + why.toUtf8();
}

QByteArray escaped(const QString& text) {
    QByteArray out = text.toUtf8();
    out.replace('\\', QByteArrayLiteral("\\\\"));
    out.replace('\n', QByteArrayLiteral("\\n"));
    out.replace('\r', QByteArrayLiteral("\\r"));
    return out;
}

// Drawn: visible (with its ancestors, which isVisible() already includes) and not faded out.
bool drawn(const QQuickItem* item) {
    if (!item->isVisible()) {
        return false;
    }
    qreal opacity = 1;
    for (const QQuickItem* it = item; it != nullptr; it = it->parentItem()) {
        opacity *= it->opacity();
    }
    return opacity > 0;
}

// What the path holds: nothing, a socket (of an earlier run that ended without tidying up) or
// something else, which the probe must not replace.
enum class AtPath { Nothing, Socket, Other };
AtPath atPath(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return AtPath::Nothing;
    }
    return S_ISSOCK(info.st_mode) ? AtPath::Socket : AtPath::Other;
#else
    Q_UNUSED(path);
    return AtPath::Nothing;
#endif
}

// A page transition runs while a StackView of the window is busy.
bool transitionRunning(QQuickItem* under) {
    const auto children = under->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](QQuickItem* child) {
        return (child->inherits("QQuickStackView") && child->property("busy").toBool()) ||
               transitionRunning(child);
    });
}

// The part of the item in window coordinates that its clipping ancestors and the window leave
// to be seen (a tap anywhere else would miss it); an item of no size keeps its place.
QRectF seenPart(const QQuickItem* item) {
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (rect.isEmpty()) {
        return rect;
    }
    for (const QQuickItem* it = item->parentItem(); it != nullptr; it = it->parentItem()) {
        if (it->clip()) {
            rect &= it->mapRectToScene(it->clipRect());
        }
    }
    if (const QQuickWindow* window = item->window()) {
        rect &= QRectF(0, 0, window->width(), window->height());
    }
    return rect;
}

// A control: something a tap acts on (a button or a mouse area).
bool isControl(const QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickMouseArea");
}

// The objectNames of the item and its named ancestors, from the top, joined by "/" ("-" when
// none has a name).
QString namedPath(const QQuickItem* item) {
    QStringList names;
    for (const QQuickItem* it = item; it != nullptr; it = it->parentItem()) {
        if (!it->objectName().isEmpty()) {
            names.prepend(it->objectName());
        }
    }
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char('/'));
}

void collectAll(QQuickItem* under, const std::function<bool(QQuickItem*)>& wanted,
                QList<QQuickItem*>& found) {
    const auto children = under->childItems();
    for (QQuickItem* child : children) {
        if (wanted(child)) {
            found << child;
        }
        collectAll(child, wanted, found);
    }
}

void collect(QQuickItem* under, const QString& name, QList<QQuickItem*>& found) {
    collectAll(
        under, [&name](QQuickItem* item) { return item->objectName() == name; }, found);
}

}  // namespace

std::unique_ptr<TestProbe> TestProbe::fromEnvironment(const QQmlApplicationEngine& engine) {
    const QString path = qEnvironmentVariable(ENVIRONMENT_VARIABLE);
    const auto roots = engine.rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (path.isEmpty() || window == nullptr) {
        return nullptr;
    }
    auto probe = std::make_unique<TestProbe>(*window, *ViewHandler::instance().navigator());
    if (!probe->listen(path)) {
        return nullptr;
    }
    return probe;
}

TestProbe::TestProbe(QQuickWindow& window, const ViewNavigator& navigator)
    : _window(&window), _navigator(navigator), _server(new QLocalServer(this)) {
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &TestProbe::serveNext);
}

TestProbe::~TestProbe() = default;

bool TestProbe::listen(const QString& path) {
    switch (atPath(path)) {
        case AtPath::Other:
            qWarning("test probe: cannot listen on %s: something else is there", qPrintable(path));
            return false;
        case AtPath::Socket:
            QLocalServer::removeServer(path);
            break;
        case AtPath::Nothing:
            break;
    }
    if (!_server->listen(path)) {
        qWarning("test probe: cannot listen on %s: %s", qPrintable(path),
                 qPrintable(_server->errorString()));
        return false;
    }
    return true;
}

void TestProbe::serveNext() {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine()) {
                socket->write(answer(socket->readLine().trimmed()) + '\n');
            }
        });
    }
}

QByteArray TestProbe::answer(const QByteArray& line) const {
    const QString text = QString::fromUtf8(line).trimmed();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString command = text.left(space);
    const QString argument = space < 0 ? QString() : text.mid(space + 1).trimmed();
    if (_window.isNull()) {
        return error(QStringLiteral("no window"));
    }
    if (command == QLatin1String("screen")) {
        const QString name = _navigator.activeViewName();
        return QByteArrayLiteral("ok ") + (name.isEmpty() ? QByteArrayLiteral("-") : name.toUtf8());
    }
    if (command == QLatin1String("window")) {
        const QRect area = _window->geometry();
        return QStringLiteral("ok %1 %2 %3 %4")
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height())
            .toUtf8();
    }
    if (command == QLatin1String("transition")) {
        return transitionRunning(_window->contentItem()) ? QByteArrayLiteral("ok running")
                                                         : QByteArrayLiteral("ok none");
    }
    if (command == QLatin1String("item") || command == QLatin1String("text")) {
        return describe(command, argument);
    }
    if (command == QLatin1String("controls")) {
        return controls();
    }
    if (command == QLatin1String("texts")) {
        if (argument.isEmpty()) {
            return error(command + QStringLiteral(" needs an objectName path"));
        }
        QByteArray out = QByteArrayLiteral("ok");
        const auto found = findAll(argument);
        for (const QQuickItem* item : found) {
            if (drawn(item) && item->property("text").isValid()) {
                out += '\t' + escaped(item->property("text").toString()).replace('\t', "\\t");
            }
        }
        return out;
    }
    return error(
        QStringLiteral(
            "unknown command \"%1\" (screen, item, text, texts, window, transition, controls)")
            .arg(command));
}

QByteArray TestProbe::describe(const QString& command, const QString& path) const {
    if (path.isEmpty()) {
        return error(command + QStringLiteral(" needs an objectName path"));
    }
    QQuickItem* item = find(path);
    if (item == nullptr) {
        return error(QStringLiteral("no item ") + path);
    }
    if (command == QLatin1String("text")) {
        const QVariant value = item->property("text");
        if (!value.isValid()) {
            return error(path + QStringLiteral(" has no text"));
        }
        return QByteArrayLiteral("ok ") + escaped(value.toString());
    }
    const QRectF rect = seenPart(item);
    return QStringLiteral("ok %1 %2 %3 %4 %5 %6")
        .arg(qRound(rect.x()))
        .arg(qRound(rect.y()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()))
        .arg(drawn(item) && !rect.isEmpty() ? QStringLiteral("visible") : QStringLiteral("hidden"))
        .arg(item->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
        .toUtf8();
}

QByteArray TestProbe::controls() const {
    // The dialog drawn last is on top and takes every tap.
    QList<QQuickItem*> dialogs;
    collectAll(
        _window->contentItem(),
        [](QQuickItem* item) {
            return item->objectName() == QLatin1String("dialog") && drawn(item);
        },
        dialogs);
    QQuickItem* under = dialogs.isEmpty() ? _window->contentItem() : dialogs.last();
    QByteArray out = dialogs.isEmpty()                      ? QByteArrayLiteral("ok none")
                     : under->property("progress").toBool() ? QByteArrayLiteral("ok busy")
                                                            : QByteArrayLiteral("ok alert");
    QList<QQuickItem*> found;
    collectAll(
        under,
        [this](QQuickItem* item) {
            return isControl(item) && item->isEnabled() && drawn(item) && onLivePage(item);
        },
        found);
    for (const QQuickItem* item : std::as_const(found)) {
        const QRectF rect = seenPart(item);
        if (rect.isEmpty()) {
            continue;
        }
        out += QStringLiteral(" %1@%2,%3,%4,%5")
                   .arg(namedPath(item))
                   .arg(qRound(rect.x()))
                   .arg(qRound(rect.y()))
                   .arg(qRound(rect.width()))
                   .arg(qRound(rect.height()))
                   .toUtf8();
    }
    return out;
}

QQuickItem* TestProbe::find(const QString& path) const {
    const QList<QQuickItem*> candidates = findAll(path);
    if (candidates.isEmpty()) {
        return nullptr;
    }
    const auto visible = std::find_if(candidates.cbegin(), candidates.cend(), drawn);
    return visible != candidates.cend() ? *visible : candidates.first();
}

QList<QQuickItem*> TestProbe::findAll(const QString& path) const {
    QList<QQuickItem*> candidates{_window->contentItem()};
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QList<QQuickItem*> found;
        for (QQuickItem* under : candidates) {
            collect(under, name, found);
        }
        candidates.clear();
        for (QQuickItem* item : found) {
            if (onLivePage(item) && !candidates.contains(item)) {
                candidates << item;
            }
        }
    }
    if (!candidates.isEmpty() && candidates.first() == _window->contentItem()) {
        candidates.clear();
    }
    return candidates;
}

// A screen's page holds its screen in the property "view": a page whose screen is not the one
// on top is on its way out.
bool TestProbe::onLivePage(const QQuickItem* item) const {
    for (const QQuickItem* it = item; it != nullptr; it = it->parentItem()) {
        const QVariant view = it->property("view");
        if (view.isValid() && view.value<QObject*>() != _navigator.activeView()) {
            return false;
        }
    }
    return true;
}

}  // namespace zanfolino
