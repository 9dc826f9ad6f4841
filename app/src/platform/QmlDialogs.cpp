#include "platform/QmlDialogs.h"

#include "platform/QmlInstance.h"

namespace zanfolino {

namespace {
QmlDialogs* gInstance = nullptr;
}  // namespace

void QmlDialogs::setInstance(QmlDialogs* dialogs) {
    gInstance = dialogs;
}

QmlDialogs* QmlDialogs::instance() {
    return gInstance;
}

QmlDialogs::~QmlDialogs() {
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

QmlDialogs* QmlDialogsSingleton::create(QQmlEngine*, QJSEngine*) {
    QmlDialogs* dialogs = QmlDialogs::instance();
    if (dialogs == nullptr) {
        qCritical("QML asks for the dialogs before the app set them");
        return nullptr;
    }
    return qmlInstance(*dialogs);
}

QList<QByteArray> OpenDialog::roles() {
    return {"dialogKey", "dialogId", "title", "message", "buttons", "progress"};
}

QVariant OpenDialog::role(int index) const {
    switch (index) {
        case 0:
            return key;
        case 1:
            return id;
        case 2:
            return title;
        case 3:
            return message;
        case 4:
            return buttons;
        default:
            return progress;
    }
}

void QmlDialogs::add(int id, const QString& title, const QString& message,
                     const QStringList& buttons, bool progress) {
    _model.append({_nextKey++, id, title, message, buttons, progress});
}

void QmlDialogs::showAlert(int id, const QString& title, const QString& message,
                           const QStringList& buttons) {
    add(id, title, message, buttons, false);
}

void QmlDialogs::showProgress(int id, const QString& title, const QString& message) {
    for (const auto& dialog : open()) {
        if (dialog.id == id) {
            return;
        }
    }
    add(id, title, message, {}, true);
}

void QmlDialogs::dismiss(int id) {
    for (qsizetype row = open().size() - 1; row >= 0; --row) {
        if (open().at(row).id == id) {
            _model.takeAt(row);
            emit closed(id, -1);
        }
    }
}

void QmlDialogs::dismissAll() {
    for (const auto& dialog : _model.takeAll()) {
        emit closed(dialog.id, -1);
    }
}

bool QmlDialogs::backKey() {
    if (open().isEmpty()) {
        return false;
    }
    if (!open().last().progress) {
        const int id = _model.takeAt(open().size() - 1).id;
        emit closed(id, -1);
    }
    return true;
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
    for (qsizetype row = 0; row < open().size(); ++row) {
        if (open().at(row).key == key) {
            const int id = _model.takeAt(row).id;
            emit closed(id, buttonIndex);
            return;
        }
    }
}

}  // namespace zanfolino
