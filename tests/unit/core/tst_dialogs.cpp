#include "TestPlatform.h"
#include "core/DialogManager.h"

#include <QtTest>

using namespace zanfolino;
using namespace zanfolino::test;

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void busyIndicatorHidesOnlyAfterHalfASecond() {
        TestPlatform p;
        auto& dialogs = DialogManager::instance();
        dialogs.loading(true);
        const auto& shown = p.dialogs.open().first();
        QCOMPARE(shown.id, 999);
        QCOMPARE(shown.title, QStringLiteral("Bitte warten"));
        QCOMPARE(shown.message, QStringLiteral("Lade Daten"));
        QVERIFY(shown.buttons.isEmpty());  // cannot be cancelled

        dialogs.loading(false);
        p.scheduler.advance(300);
        dialogs.loading(false);  // replaces the pending dismissal
        p.scheduler.advance(300);
        dialogs.loading(true);
        p.scheduler.advance(1000);
        QVERIFY(p.dialogs.isOpen(999));
        QCOMPARE(p.dialogs.history().size(), 1);

        dialogs.loading(false);
        p.scheduler.advance(499);
        QVERIFY(p.dialogs.isOpen(999));
        p.scheduler.advance(1);
        QVERIFY(!p.dialogs.isOpen(999));
    }

    void alertsAndToasts() {
        TestPlatform p;
        auto& dialogs = DialogManager::instance();
        dialogs.alert("A");
        dialogs.alert("B", "text");
        QCOMPARE(p.dialogs.open().size(), 2);
        dialogs.alert("C", "", true);
        QCOMPARE(p.dialogs.open().size(), 1);
        const auto& alert = p.dialogs.open().first();
        QCOMPARE(alert.id, 2);
        QCOMPARE(alert.title, QStringLiteral("C"));
        QCOMPARE(alert.buttons, QStringList{"OK"});
        dialogs.toast("Login erfolgreich!");
        QCOMPARE(p.dialogs.toasts(), QStringList{"Login erfolgreich!"});
        dialogs.clear();
        QVERIFY(p.dialogs.open().isEmpty());
    }

    void questionAnswersReachOnlyTheirOwnCallback() {
        TestPlatform p;
        auto& dialogs = DialogManager::instance();
        QList<QPair<QString, bool>> answers;
        const auto ask = [&](const QString& name) {
            dialogs.askDialog(name, [&answers, name](bool yes) { answers.append({name, yes}); });
        };
        ask("first");
        const auto& question = p.dialogs.open().first();
        QCOMPARE(question.id, 1);
        QCOMPARE(question.buttons, (QStringList{"Nein", "Ja"}));
        QVERIFY(p.dialogs.press("Ja"));
        ask("second");
        QVERIFY(p.dialogs.press("Nein"));
        ask("dismissed");
        dialogs.clear();
        ask("replaced");
        ask("newest");  // the open question "replaced" is closed, and its answer never comes
        QCOMPARE(p.dialogs.countOpen(1), 1);
        QVERIFY(p.dialogs.press("Ja"));
        QCOMPARE(answers, (QList<QPair<QString, bool>>{
                              {"first", true}, {"second", false}, {"newest", true}}));
    }

    void connectionWarningIsNeverStacked() {
        TestPlatform p;
        auto& dialogs = DialogManager::instance();
        int showing = 0;
        int closed = 0;
        connect(&dialogs, &DialogManager::connectionWarningShowing, [&] { ++showing; });
        connect(&dialogs, &DialogManager::connectionWarningClosed, [&] { ++closed; });
        dialogs.alert("other");
        dialogs.alertConnection();
        dialogs.alertConnection();
        QCOMPARE(showing, 1);
        QCOMPARE(p.dialogs.open().size(), 1);  // all others dismissed
        const auto& warning = p.dialogs.open().first();
        QCOMPARE(warning.id, 3);
        QCOMPARE(warning.title, QStringLiteral("Keine Verbindung"));
        QCOMPARE(warning.message,
                 QStringLiteral("Eine Online-Verbindung wird benötigt, um zanfolino zu nutzen. "
                                "Bitte verbinde dich mit dem Internet (WLAN oder mobiler "
                                "Datendienst)."));
        QVERIFY(dialogs.connectionWarningOpen());
        QVERIFY(p.dialogs.press("OK"));
        QVERIFY(!dialogs.connectionWarningOpen());
        QCOMPARE(closed, 1);
        dialogs.alertConnection();
        QCOMPARE(showing, 2);
    }
};

QTEST_GUILESS_MAIN(DialogsTest)
#include "tst_dialogs.moc"
