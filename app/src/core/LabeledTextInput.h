#pragma once

#include "core/RestrictFilter.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

namespace zanfolino {

// The one text input of the account forms: a caption over a single-line field. This object
// holds what the field shows and does; the QML component LabeledTextInput draws it and hands
// it the user's edits, key presses and focus changes. The screen that owns an input listens
// to its events.
class LabeledTextInput : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LabeledTextInputModel)
    QML_UNCREATABLE("owned by its screen")
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool isPassword READ isPassword WRITE setIsPassword NOTIFY isPasswordChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString returnLabel READ returnLabel WRITE setReturnLabel NOTIFY returnLabelChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    // Empty: every character may be typed.
    Q_PROPERTY(QString restrict READ restrict WRITE setRestrict NOTIFY restrictChanged)
    // The keyboard the field asks for (Qt::InputMethodHints) and its return key
    // (Qt::EnterKeyType), from `type` and `returnLabel`.
    Q_PROPERTY(int inputMethodHints READ inputMethodHints NOTIFY typeChanged)
    Q_PROPERTY(int enterKeyType READ enterKeyType NOTIFY returnLabelChanged)

public:
    static inline const QString CHANGE_INPUT = QStringLiteral("changedInput");
    static inline const QString OK_INPUT = QStringLiteral("okInput");
    // The key codes that send "okInput": Enter and the on-screen keyboard's Next key.
    static constexpr int ENTER_KEY = 13;
    static constexpr int NEXT_KEY = 16777230;

    explicit LabeledTextInput(QObject* parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString& label);
    QString value() const { return _value; }
    // Text set by the program: not filtered, sends no "changedInput".
    void setValue(const QString& value);
    bool isPassword() const { return _isPassword; }
    void setIsPassword(bool isPassword);
    QString type() const { return _type; }
    void setType(const QString& type);
    QString returnLabel() const { return _returnLabel; }
    void setReturnLabel(const QString& returnLabel);
    QString placeholder() const { return _placeholder; }
    void setPlaceholder(const QString& placeholder);
    QString restrict() const { return _restrict; }
    void setRestrict(const QString& restrict);
    int inputMethodHints() const;
    int enterKeyType() const;

    // The user typed or pasted: the refused characters are dropped, the rest becomes the
    // value. Returns the text the field is to show.
    Q_INVOKABLE QString edit(const QString& text);
    // A key went down in the field (a Qt key code; Return and Enter count as Enter).
    Q_INVOKABLE void keyDown(int qtKey);
    // The field lost the keyboard focus.
    Q_INVOKABLE void focusLost();
    // Gives the field the keyboard focus.
    void setTextFocus();

    // The code of the key that went down as the forms know it.
    static int keyCodeOf(int qtKey);

signals:
    void labelChanged();
    void valueChanged();
    void isPasswordChanged();
    void typeChanged();
    void returnLabelChanged();
    void placeholderChanged();
    void restrictChanged();
    // "changedInput": the user changed the text.
    void changedInput();
    // "okInput": Enter or Next went down in the field, also when it is empty.
    void okInput();
    // Every key that went down in the field, before the field handles it.
    void keyPressed(int keyCode);
    // The platform's focus-out of the field.
    void focusOut();
    // The field is to take the keyboard focus.
    void textFocusRequested();

private:
    QString _label;
    QString _value;
    bool _isPassword = false;
    QString _type = QStringLiteral("default");
    QString _returnLabel = QStringLiteral("default");
    QString _placeholder;
    QString _restrict;
    RestrictFilter _filter;
};

}  // namespace zanfolino
