#include "PageHost.h"

#include "PageLayoutCheck.h"
#include "TestPlatform.h"
#include "shell/AppEngine.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtTest>

namespace zanfolino::test {

PageHost::PageHost(TestPlatform& platform) {
    QQuickStyle::setStyle(QStringLiteral("Basic"));  // as main() sets it
    platform.platform().dialogs = &_dialogs;
    QmlDialogs::setInstance(&_dialogs);
    _engine = std::make_unique<QQmlApplicationEngine>();
    setUpEngine(*_engine);
}

PageHost::~PageHost() {
    if (_window != nullptr && _window->isExposed()) {
        settle();
        // A picture item hands its texture to the window to be released with the next
        // frame; items that go with their window would leave theirs behind.
        releasePage(_window);
    }
    _engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQmlEngine& PageHost::engine() {
    return *_engine;
}

QQuickWindow* PageHost::loadMainWindow() {
    _engine->load(MAIN_WINDOW);
    if (_engine->rootObjects().isEmpty()) {
        return nullptr;
    }
    _window = qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    return _window;
}

bool PageHost::showAt(const QSize& size) {
    _window->resize(size);
    _window->show();
    return QTest::qWaitForWindowExposed(_window);
}

QImage PageHost::settle() {
    QCoreApplication::processEvents();
    return _window->grabWindow();
}

QList<QQuickItem*> PageHost::allNamed(const QString& name) const {
    QList<QQuickItem*> found;
    collectNamed(_window->contentItem(), name, found);
    return found;
}

QQuickItem* PageHost::named(const QString& name) const {
    const QList<QQuickItem*> found = allNamed(name);
    return found.isEmpty() ? nullptr : found.last();
}

void PageHost::tap(QQuickItem* item) {
    QVERIFY(item != nullptr);
    settle();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QQuickItem* PageHost::screenHost() const {
    return test::screenHost(_window);
}

bool PageHost::shoot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZANFOLINO_SHOTS");
    if (folder.isEmpty()) {
        return true;
    }
    QDir().mkpath(folder);
    return settle().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

namespace {
std::unique_ptr<QObject> make(QQmlComponent& component, const QVariantMap& properties,
                              QString* error) {
    // Qt 6.4 crashes creating a component that failed to load.
    std::unique_ptr<QObject> object(
        component.isError() ? nullptr : component.createWithInitialProperties(properties));
    if (!object && error != nullptr) {
        *error = component.errorString();
    }
    return object;
}
}  // namespace

std::unique_ptr<QObject> PageHost::create(const QByteArray& qml, QString* error) {
    QQmlComponent component(_engine.get());
    // In the resources, beside the modules: relative URLs resolve as in a page.
    component.setData(qml, QUrl(QStringLiteral("qrc:/Zanfolino/test.qml")));
    return make(component, {}, error);
}

std::unique_ptr<QObject> PageHost::create(const QUrl& url, const QVariantMap& properties,
                                          QString* error) {
    QQmlComponent component(_engine.get(), url);
    return make(component, properties, error);
}

}  // namespace zanfolino::test
