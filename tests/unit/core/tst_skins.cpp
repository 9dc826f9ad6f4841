// The button skins mark their states: a disabled red button at half opacity, every pressed
// button (the menu button: its image) at 0.7, the channel button's icon never dimmed.
#include "PageHost.h"
#include "TestPlatform.h"

#include <QQuickItem>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QQuickItem* named(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (auto* child : item->childItems()) {
        if (auto* found = named(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

class SkinsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestPlatform> _platform;
    std::unique_ptr<PageHost> _host;

private slots:
    void initTestCase() {
        _platform = std::make_unique<TestPlatform>();
        _host = std::make_unique<PageHost>(*_platform);
    }
    void cleanupTestCase() {
        _host.reset();
        _platform.reset();
    }

    void statesAndOpacities_data() {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("dimmed");  // the part whose opacity marks the state
        QTest::addColumn<qreal>("disabled");
        QTest::addColumn<qreal>("down");
        QTest::newRow("red") << "RedButton"
                             << "" << 0.5 << 0.7;
        QTest::newRow("white") << "WhiteButton"
                               << "" << 1.0 << 0.7;
        QTest::newRow("red with icon") << "RedIconButton"
                                       << "backgroundGroup" << 1.0 << 0.7;
        QTest::newRow("menu") << "MenuButton"
                              << "img" << 1.0 << 0.7;
    }
    void statesAndOpacities() {
        QFETCH(QString, component);
        QFETCH(QString, dimmed);
        QFETCH(qreal, disabled);
        QFETCH(qreal, down);
        QString error;
        std::unique_ptr<QObject> object(
            _host->create(QString("import QtQuick\nimport Zanfolino.Core\n%1 { text: \"Los\" }")
                              .arg(component)
                              .toUtf8(),
                          &error));
        QVERIFY2(object, qPrintable(error));
        auto* button = qobject_cast<QQuickItem*>(object.get());
        auto* skin = button->property("background").value<QQuickItem*>();
        QVERIFY(skin != nullptr);
        QQuickItem* part = dimmed.isEmpty() ? skin : named(skin, dimmed);
        QVERIFY(part != nullptr);

        QCOMPARE(skin->state(), QStringLiteral("up"));
        QCOMPARE(part->opacity(), 1.0);
        button->setProperty("down", true);
        QCOMPARE(skin->state(), QStringLiteral("down"));
        QCOMPARE(part->opacity(), down);
        if (auto* icons = named(skin, "iconGroup")) {
            QCOMPARE(icons->opacity(), 1.0);  // the channel icon stays at full opacity
        }
        button->setProperty("down", false);
        button->setProperty("enabled", false);
        QCOMPARE(skin->state(), QStringLiteral("disabled"));
        QCOMPARE(part->opacity(), disabled);
        button->setProperty("enabled", true);
        QCOMPARE(part->opacity(), 1.0);
    }
};

QTEST_MAIN(SkinsTest)
#include "tst_skins.moc"
