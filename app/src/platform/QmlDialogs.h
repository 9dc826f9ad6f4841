#pragma once

#include "platform/NativeDialogs.h"

#include <QAbstractListModel>
#include <QStringList>

namespace zanfolino {

// The open dialogs as a list model, newest last: removing one leaves the others' delegates
// alone.
class DialogListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        IdRole,
        TitleRole,
        MessageRole,
        ButtonsRole,
        ProgressRole
    };

    struct Dialog {
        int key = 0;
        int id = 0;
        QString title;
        QString message;
        QStringList buttons;
        bool progress = false;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Dialog>& dialogs() const { return _dialogs; }
    void append(const Dialog& dialog);
    Dialog takeAt(qsizetype row);
    QList<Dialog> takeAll();

private:
    QList<Dialog> _dialogs;
};

// The dialog facility drawn by the QML dialog host: the open dialogs and the toasts waiting
// to be shown.
class QmlDialogs final : public NativeDialogs {
    Q_OBJECT
    Q_PROPERTY(QAbstractListModel* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)

public:
    using NativeDialogs::NativeDialogs;

    void showAlert(int id, const QString& title, const QString& message,
                   const QStringList& buttons) override;
    void showProgress(int id, const QString& title, const QString& message) override;
    void dismiss(int id) override;
    void dismissAll() override;
    void toast(const QString& text) override;
    bool backKey() override;

    QAbstractListModel* dialogs() { return &_model; }
    const QList<DialogListModel::Dialog>& open() const { return _model.dialogs(); }
    QString toastText() const { return _toast; }

    // The host's report of a button pressed on the dialog with that key; a dialog already
    // closed is ignored.
    Q_INVOKABLE void press(int key, int buttonIndex);
    // The host has shown the toast for its time.
    Q_INVOKABLE void toastShown();

signals:
    void toastChanged();

private:
    void add(int id, const QString& title, const QString& message, const QStringList& buttons,
             bool progress);
    DialogListModel _model;
    QStringList _toasts;
    QString _toast;
    int _nextKey = 1;
};

}  // namespace zanfolino
