/*
 * Checks that alerts lying on top of each other can be answered one after another in a real QML
 * scene. QmlDialogs is asked for three alerts, DialogHost shows them, and the test clicks the
 * buttons it finds in the item tree. Each click has to come back through the closed signal with
 * the dialog's id and the button's index.
 */
#include "PageHost.h"
#include "TestPlatform.h"
#include "platform/QmlDialogs.h"

#include <QQuickItem>
#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

namespace {

QStringList qmlWarnings;

// Qt takes a plain function as message handler, so the messages go to a list outside the test.
// Debug and info output is left out.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        qmlWarnings.append(message);
    }
}

// Walks the tree depth first and skips everything below a hidden item, so buttons of hidden
// dialogs are not found.
void collectButtons(QQuickItem* item, const QString& label, QList<QQuickItem*>& found) {
    if (!item->isVisible()) {
        return;
    }
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == label) {
        found.append(item);
    }
    for (auto* child : item->childItems()) {
        collectButtons(child, label, found);
    }
}

// The visible buttons with that label, in stacking order of their dialogs.
QList<QQuickItem*> buttonsLabelled(QQuickItem* root, const QString& label) {
    QList<QQuickItem*> found;
    collectButtons(root, label, found);
    return found;
}

}  // namespace

class DialogHostTest : public QObject {
    Q_OBJECT
private slots:
    // Stacked alerts close one by one, each with its own button, without errors.
    void stackedAlertsCloseOneByOne() {
        TestPlatform platform;
        PageHost host(platform);
        QmlDialogs& dialogs = host.dialogs();
        qmlWarnings.clear();
        // Installed before the page is created, so warnings while it loads count as well.
        const auto previous = qInstallMessageHandler(collectWarnings);
        QString error;
        std::unique_ptr<QObject> object(
            host.create("import QtQuick\nimport Zanfolino.Core\nItem { width: 640; height: 1136; "
                        "DialogHost {} }",
                        &error));
        QVERIFY2(object, qPrintable(error));
        auto* root = qobject_cast<QQuickItem*>(object.get());

        QList<QPair<int, int>> closed;
        connect(&dialogs, &NativeDialogs::closed, [&](int id, int button) {
            closed.append({id, button});
        });
        dialogs.showAlert(2, "Fehler", "eins", {"OK"});
        dialogs.showAlert(2, "Fehler", "zwei", {"OK"});
        // Opened last and therefore on top. "Ja" is the second button and reports index 1.
        dialogs.showAlert(1, "Frage", "", {"Nein", "Ja"});
        QCOMPARE(buttonsLabelled(root, "OK").size(), 2);
        QVERIFY(QMetaObject::invokeMethod(buttonsLabelled(root, "Ja").first(), "clicked"));
        QTRY_COMPARE(closed.size(), 1);
        for (int i = 0; i < 2; ++i) {
            const auto ok = buttonsLabelled(root, "OK");
            QCOMPARE(ok.size(), 2 - i);
            // The last button found belongs to the uppermost alert. Both alerts have the id 2, so
            // only the number of remaining buttons shows that one of them closed.
            QMetaObject::invokeMethod(ok.last(), "clicked");
            // The report may come later than the click, so this keeps the event loop running until
            // it arrives.
            QTRY_COMPARE(closed.size(), 2 + i);
        }
        qInstallMessageHandler(previous);
        QCOMPARE(closed, (QList<QPair<int, int>>{{1, 1}, {2, 0}, {2, 0}}));
        QCOMPARE(dialogs.open().size(), 0);
        QVERIFY2(qmlWarnings.isEmpty(), qPrintable(qmlWarnings.join('\n')));
    }
};

QTEST_MAIN(DialogHostTest)
#include "tst_dialoghost.moc"
