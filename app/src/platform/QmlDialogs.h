#pragma once

#include "platform/NativeDialogs.h"

#include <QVariantList>

namespace zanfolino {

// The dialog facility drawn by the QML dialog host: the open dialogs (newest last) and the
// toasts waiting to be shown.
class QmlDialogs final : public NativeDialogs {
    Q_OBJECT
    Q_PROPERTY(QVariantList dialogs READ dialogs NOTIFY dialogsChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)

public:
    using NativeDialogs::NativeDialogs;

    void showAlert(int id, const QString& title, const QString& message,
                   const QStringList& buttons) override;
    void showProgress(int id, const QString& title, const QString& message) override;
    void dismiss(int id) override;
    void dismissAll() override;
    void toast(const QString& text) override;

    QVariantList dialogs() const { return _dialogs; }
    QString toastText() const { return _toast; }

    // The host's report of a button pressed on the dialog with that key.
    Q_INVOKABLE void press(int key, int buttonIndex);
    // The host has shown the toast for its time.
    Q_INVOKABLE void toastShown();

signals:
    void dialogsChanged();
    void toastChanged();

private:
    void add(int id, const QString& title, const QString& message, const QStringList& buttons,
             bool progress);
    QVariantList _dialogs;
    QStringList _toasts;
    QString _toast;
    int _nextKey = 1;
};

}  // namespace zanfolino
