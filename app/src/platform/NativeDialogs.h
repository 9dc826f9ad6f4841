#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zanfolino {

// The platform's dialog facility: alerts, a progress dialog and toasts.
// Button index reported on close: position in `buttons`; -1 when dismissed without a button.
class NativeDialogs : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    virtual void showAlert(int id, const QString& title, const QString& message,
                           const QStringList& buttons) = 0;
    virtual void showProgress(int id, const QString& title, const QString& message) = 0;
    virtual void dismiss(int id) = 0;
    virtual void dismissAll() = 0;
    virtual void toast(const QString& text) = 0;
    // The back key while dialogs are open goes to them, as a phone's does: the newest closes as
    // dismissed (-1), except the progress dialog, which cannot be cancelled and takes the key
    // without closing. Returns whether a dialog took the key (false when none is open).
    virtual bool backKey() = 0;

signals:
    void closed(int id, int buttonIndex);
};

}  // namespace zanfolino
