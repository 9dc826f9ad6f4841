#include "core/LabeledTextInput.h"

#include <algorithm>

#include "platform/PropertyChange.h"

#include <QHash>

namespace zanfolino {

LabeledTextInput::LabeledTextInput(QObject* parent) : QObject(parent) {}

void LabeledTextInput::setLabel(const QString& label) {
    assignChanged(_label, label, [this] { emit labelChanged(); });
}

void LabeledTextInput::setValue(const QString& value) {
    assignChanged(_value, value, [this] { emit valueChanged(); });
}

void LabeledTextInput::setIsPassword(bool isPassword) {
    assignChanged(_isPassword, isPassword, [this] { emit isPasswordChanged(); });
}

void LabeledTextInput::setType(const QString& type) {
    assignChanged(_type, type, [this] { emit typeChanged(); });
}

void LabeledTextInput::setReturnLabel(const QString& returnLabel) {
    assignChanged(_returnLabel, returnLabel, [this] { emit returnLabelChanged(); });
}

void LabeledTextInput::setPlaceholder(const QString& placeholder) {
    assignChanged(_placeholder, placeholder, [this] { emit placeholderChanged(); });
}

void LabeledTextInput::setRestrict(const QString& restrict) {
    assignChanged(_restrict, restrict, [this] {
        _filter = RestrictFilter(_restrict);
        emit restrictChanged();
    });
}

int LabeledTextInput::inputMethodHints() const {
    static const QHash<QString, int> hints{
        {QStringLiteral("email"), Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase},
        {QStringLiteral("url"), Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase},
        {QStringLiteral("number"), Qt::ImhDigitsOnly},
        {QStringLiteral("phone"), Qt::ImhDialableCharactersOnly},
    };
    return hints.value(_type, Qt::ImhNone);
}

int LabeledTextInput::enterKeyType() const {
    static const QHash<QString, int> keys{
        {QStringLiteral("next"), Qt::EnterKeyNext},     {QStringLiteral("done"), Qt::EnterKeyDone},
        {QStringLiteral("go"), Qt::EnterKeyGo},         {QStringLiteral("send"), Qt::EnterKeySend},
        {QStringLiteral("search"), Qt::EnterKeySearch},
    };
    return keys.value(_returnLabel, Qt::EnterKeyDefault);
}

QString LabeledTextInput::edit(const QString& text) {
    // Only what the edit inserted is filtered: the text around it, which may have been set
    // by the program, stays as it is.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(text.size(), _value.size());
    while (prefix < shorter && text[prefix] == _value[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           text[text.size() - 1 - suffix] == _value[_value.size() - 1 - suffix]) {
        ++suffix;
    }
    const QString kept = text.left(prefix) +
                         _filter.filter(text.mid(prefix, text.size() - prefix - suffix)) +
                         text.right(suffix);
    if (kept != _value) {
        _value = kept;
        emit valueChanged();
        emit changedInput();
    }
    return kept;
}

int LabeledTextInput::keyCodeOf(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ? ENTER_KEY : qtKey;
}

void LabeledTextInput::keyDown(int qtKey) {
    const int code = keyCodeOf(qtKey);
    emit keyPressed(code);
    if (code == ENTER_KEY || code == NEXT_KEY) {
        emit okInput();
    }
}

void LabeledTextInput::focusLost() {
    emit focusOut();
}

void LabeledTextInput::setTextFocus() {
    emit textFocusRequested();
}

}  // namespace zanfolino
