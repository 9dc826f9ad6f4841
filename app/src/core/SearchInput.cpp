#include "core/SearchInput.h"

#include "platform/PropertyChange.h"

#include <QHash>

namespace zanfolino {

SearchInput::SearchInput(QObject* parent) : QObject(parent) {}

void SearchInput::setValue(const QString& value) {
    assignChanged(_value, value, [this] { emit valueChanged(); });
}

void SearchInput::setType(const QString& type) {
    assignChanged(_type, type, [this] { emit typeChanged(); });
}

void SearchInput::setReturnLabel(const QString& returnLabel) {
    assignChanged(_returnLabel, returnLabel, [this] { emit returnLabelChanged(); });
}

void SearchInput::setPlaceholder(const QString& placeholder) {
    assignChanged(_placeholder, placeholder, [this] { emit placeholderChanged(); });
}

int SearchInput::inputMethodHints() const {
    // A name is typed as it is: no capital forced at its start, no corrections.
    static const QHash<QString, int> hints{
        {QStringLiteral("default"), Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText},
        {QStringLiteral("email"), Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase},
        {QStringLiteral("number"), Qt::ImhDigitsOnly},
    };
    return hints.value(_type, Qt::ImhNone);
}

int SearchInput::enterKeyType() const {
    static const QHash<QString, int> keys{
        {QStringLiteral("search"), Qt::EnterKeySearch},
        {QStringLiteral("go"), Qt::EnterKeyGo},
        {QStringLiteral("done"), Qt::EnterKeyDone},
    };
    return keys.value(_returnLabel, Qt::EnterKeyDefault);
}

void SearchInput::edit(const QString& text) {
    if (assignChanged(_value, text, [this] { emit valueChanged(); })) {
        emit changedInput();
    }
}

void SearchInput::keyDown(int qtKey, bool autoRepeat) {
    if ((qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) && !autoRepeat) {
        emit okInput();
    }
}

void SearchInput::releaseFocus() {
    emit focusReleaseRequested();
}

}  // namespace zanfolino
