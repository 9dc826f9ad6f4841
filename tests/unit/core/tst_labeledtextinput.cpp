// The labelled text input's filter, events and keyboard settings, as its field drives it.
#include "core/Configuration.h"
#include "core/LabeledTextInput.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;

class LabeledTextInputTest : public QObject {
    Q_OBJECT
private slots:
    void theFormsFiltersRefuseAndAccept_data() {
        QTest::addColumn<QString>("restrict");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString name = Configuration::USERNAME_RESTRICT;
        const QString password = Configuration::PASSWORD_RESTRICT;
        const QString email = Configuration::EMAIL_RESTRICT;
        QTest::newRow("name: space") << name << "an na"
                                     << "anna";
        QTest::newRow("name: umlaut, caret, brace") << name << u"ä^{x}"_qs << u"ä^{x}"_qs;
        QTest::newRow("name: tab and plus") << name << "a\tb+c"
                                            << "abc";
        QTest::newRow("password: space") << password << "ge heim"
                                         << "geheim";
        QTest::newRow("password: umlaut, caret, brace") << password << u"ä^{"_qs << u"ä^{"_qs;
        QTest::newRow("email: space and capitals") << email << "Anna @X.org"
                                                   << "Anna @X.org";
        QTest::newRow("email: plus") << email << "anna+quiz@x.org"
                                     << "annaquiz@x.org";
        QTest::newRow("none: everything") << QString() << "+ ä\t^"
                                          << "+ ä\t^";
    }
    void theFormsFiltersRefuseAndAccept() {
        QFETCH(QString, restrict);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        LabeledTextInput input;
        input.setRestrict(restrict);
        QCOMPARE(input.edit(typed), kept);
        QCOMPARE(input.value(), kept);
    }

    // Text set by the program is neither filtered nor announced as the user's change.
    void onlyTheUsersEditsAreFilteredAndAnnounced() {
        LabeledTextInput input;
        input.setRestrict(Configuration::USERNAME_RESTRICT);
        QSignalSpy userChanges(&input, &LabeledTextInput::changedInput);
        QSignalSpy valueChanges(&input, &LabeledTextInput::valueChanged);
        input.setValue("mit Leerzeichen+");
        QCOMPARE(input.value(), QStringLiteral("mit Leerzeichen+"));
        QCOMPARE(userChanges.count(), 0);
        QCOMPARE(valueChanges.count(), 1);
        input.setValue("mit Leerzeichen+");
        QCOMPARE(valueChanges.count(), 1);

        input.edit("anna");
        QCOMPARE(userChanges.count(), 1);
        input.edit("anna ");  // the refused space changes nothing
        QCOMPARE(userChanges.count(), 1);
        QCOMPARE(valueChanges.count(), 2);
        input.edit("ann");
        QCOMPARE(userChanges.count(), 2);
    }

    // Typing into text set by the program filters only what is typed.
    void typingIntoAProgramsValueKeepsItsCharacters() {
        LabeledTextInput input;
        input.setRestrict(Configuration::EMAIL_RESTRICT);
        input.setValue("max+quiz@web.de");
        QCOMPARE(input.edit("max+quiz@web.dex"), QStringLiteral("max+quiz@web.dex"));
        QCOMPARE(input.edit("max+quiz@web.de+x"), QStringLiteral("max+quiz@web.dex"));
        QCOMPARE(input.edit("max+q+uiz@web.dex"), QStringLiteral("max+quiz@web.dex"));
        QCOMPARE(input.edit("+++"), QString());  // everything replaced by a paste
    }

    void enterAndNextSendOkInputAlsoWhenEmpty_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("13") << LabeledTextInput::ENTER_KEY << true;
        QTest::newRow("Next") << LabeledTextInput::NEXT_KEY << true;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false;
        QTest::newRow("a") << int(Qt::Key_A) << false;
    }
    void enterAndNextSendOkInputAlsoWhenEmpty() {
        QFETCH(int, key);
        QFETCH(bool, ok);
        LabeledTextInput input;
        QSignalSpy okInput(&input, &LabeledTextInput::okInput);
        QSignalSpy keys(&input, &LabeledTextInput::keyPressed);
        input.keyDown(key);
        QCOMPARE(okInput.count(), ok ? 1 : 0);
        QCOMPARE(keys.count(), 1);
    }

    void typeAndReturnLabelChooseTheKeyboard() {
        LabeledTextInput input;
        QCOMPARE(input.inputMethodHints(), int(Qt::ImhNone));
        QCOMPARE(input.enterKeyType(), int(Qt::EnterKeyDefault));
        input.setType("email");
        input.setReturnLabel("next");
        QVERIFY(input.inputMethodHints() & Qt::ImhEmailCharactersOnly);
        QCOMPARE(input.enterKeyType(), int(Qt::EnterKeyNext));
    }
};

QTEST_MAIN(LabeledTextInputTest)
#include "tst_labeledtextinput.moc"
