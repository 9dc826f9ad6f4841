#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

namespace zanfolino {

// The search field of the player search: a text field with a magnifier symbol, one control.
// This object holds what the field shows and does; the QML component SearchInput draws it and
// hands it the user's edits and key presses.
class SearchInput : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SearchInputModel)
    QML_UNCREATABLE("owned by its screen")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    // The soft keyboard's kind, the label of its return key and the field's prompt.
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString returnLabel READ returnLabel WRITE setReturnLabel NOTIFY returnLabelChanged)
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    // What the field asks of the platform for `type` and `returnLabel` (Qt::InputMethodHints,
    // Qt::EnterKeyType).
    Q_PROPERTY(int inputMethodHints READ inputMethodHints NOTIFY typeChanged)
    Q_PROPERTY(int enterKeyType READ enterKeyType NOTIFY returnLabelChanged)

public:
    static inline const QString OK_INPUT = QStringLiteral("okInput");
    static inline const QString CHANGE_INPUT = QStringLiteral("changedInput");

    explicit SearchInput(QObject* parent = nullptr);

    QString value() const { return _value; }
    // Text set by the program: sends no "changedInput".
    void setValue(const QString& value);
    QString type() const { return _type; }
    void setType(const QString& type);
    QString returnLabel() const { return _returnLabel; }
    void setReturnLabel(const QString& returnLabel);
    QString placeholder() const { return _placeholder; }
    void setPlaceholder(const QString& placeholder);
    int inputMethodHints() const;
    int enterKeyType() const;

    // The user changed the text.
    Q_INVOKABLE void edit(const QString& text);
    // A key went down in the field (a Qt key code). Enter sends "okInput" once per press: a
    // key held down that repeats sends nothing more.
    Q_INVOKABLE void keyDown(int qtKey, bool autoRepeat = false);
    // Takes the keyboard focus from the field, which closes the soft keyboard.
    void releaseFocus();

signals:
    void valueChanged();
    void typeChanged();
    void returnLabelChanged();
    void placeholderChanged();
    // "okInput": Enter went down in the field, also when it is empty.
    void okInput();
    // "changedInput": the user changed the text.
    void changedInput();
    void focusReleaseRequested();

private:
    QString _value;
    QString _type = QStringLiteral("default");
    QString _returnLabel = QStringLiteral("default");
    QString _placeholder;
};

}  // namespace zanfolino
