#include "platform/QmlDialogs.h"

namespace zanfolino {

namespace {
const QString kKey = QStringLiteral("key");
const QString kId = QStringLiteral("id");
}  // namespace

void QmlDialogs::add(int id, const QString& title, const QString& message,
                     const QStringList& buttons, bool progress) {
    _dialogs.append(QVariantMap{{kKey, _nextKey++},
                                {kId, id},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("message"), message},
                                {QStringLiteral("buttons"), buttons},
                                {QStringLiteral("progress"), progress}});
    emit dialogsChanged();
}

void QmlDialogs::showAlert(int id, const QString& title, const QString& message,
                           const QStringList& buttons) {
    add(id, title, message, buttons, false);
}

void QmlDialogs::showProgress(int id, const QString& title, const QString& message) {
    for (const auto& dialog : std::as_const(_dialogs)) {
        if (dialog.toMap().value(kId).toInt() == id) {
            return;
        }
    }
    add(id, title, message, {}, true);
}

void QmlDialogs::dismiss(int id) {
    QList<int> closedIds;
    for (qsizetype i = _dialogs.size() - 1; i >= 0; --i) {
        if (_dialogs[i].toMap().value(kId).toInt() == id) {
            _dialogs.removeAt(i);
            closedIds.append(id);
        }
    }
    if (!closedIds.isEmpty()) {
        emit dialogsChanged();
        for (const int closedId : closedIds) {
            emit closed(closedId, -1);
        }
    }
}

void QmlDialogs::dismissAll() {
    if (_dialogs.isEmpty()) {
        return;
    }
    const QVariantList open = std::exchange(_dialogs, {});
    emit dialogsChanged();
    for (const auto& dialog : open) {
        emit closed(dialog.toMap().value(kId).toInt(), -1);
    }
}

void QmlDialogs::toast(const QString& text) {
    if (_toast.isEmpty()) {
        _toast = text;
        emit toastChanged();
    } else {
        _toasts.append(text);
    }
}

void QmlDialogs::toastShown() {
    _toast = _toasts.isEmpty() ? QString() : _toasts.takeFirst();
    emit toastChanged();
}

void QmlDialogs::press(int key, int buttonIndex) {
    for (qsizetype i = 0; i < _dialogs.size(); ++i) {
        const QVariantMap dialog = _dialogs[i].toMap();
        if (dialog.value(kKey).toInt() == key) {
            _dialogs.removeAt(i);
            emit dialogsChanged();
            emit closed(dialog.value(kId).toInt(), buttonIndex);
            return;
        }
    }
}

}  // namespace zanfolino
