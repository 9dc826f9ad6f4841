#include "platform/QmlDialogs.h"

namespace zanfolino {

int DialogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_dialogs.size());
}

QVariant DialogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _dialogs.size()) {
        return {};
    }
    const Dialog& dialog = _dialogs.at(index.row());
    switch (role) {
        case KeyRole:
            return dialog.key;
        case IdRole:
            return dialog.id;
        case TitleRole:
            return dialog.title;
        case MessageRole:
            return dialog.message;
        case ButtonsRole:
            return dialog.buttons;
        case ProgressRole:
            return dialog.progress;
        default:
            return {};
    }
}

QHash<int, QByteArray> DialogListModel::roleNames() const {
    return {{KeyRole, "dialogKey"},   {IdRole, "dialogId"},     {TitleRole, "title"},
            {MessageRole, "message"}, {ButtonsRole, "buttons"}, {ProgressRole, "progress"}};
}

void DialogListModel::append(const Dialog& dialog) {
    const int row = static_cast<int>(_dialogs.size());
    beginInsertRows({}, row, row);
    _dialogs.append(dialog);
    endInsertRows();
}

DialogListModel::Dialog DialogListModel::takeAt(qsizetype row) {
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    Dialog dialog = _dialogs.takeAt(row);
    endRemoveRows();
    return dialog;
}

QList<DialogListModel::Dialog> DialogListModel::takeAll() {
    beginResetModel();
    QList<Dialog> all = std::exchange(_dialogs, {});
    endResetModel();
    return all;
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
