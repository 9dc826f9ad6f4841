#pragma once

#include "platform/ListModel.h"
#include "platform/NativeDialogs.h"

#include <QtQml/qqml.h>
#include <QStringList>

namespace zanfolino {

// An open dialog as the dialog host shows it.
struct OpenDialog {
    int key = 0;
    int id = 0;
    QString title;
    QString message;
    QStringList buttons;
    bool progress = false;

    static QList<QByteArray> roles();
    QVariant role(int index) const;
};

// The open dialogs as a list model, newest last: removing one leaves the others' delegates
// alone.
using DialogListModel = ListModel<OpenDialog>;

// The dialog facility drawn by the QML dialog host: the open dialogs and the toasts waiting
// to be shown.
class QmlDialogs final : public zanfolino::NativeDialogs {
    Q_OBJECT
    Q_PROPERTY(zanfolino::ListModelBase* dialogs READ dialogs CONSTANT)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)

public:
    using NativeDialogs::NativeDialogs;

    // The facility that QML's `Dialogs` singleton is: the one the app's dialog host draws,
    // set before an engine first reads it.
    static void setInstance(QmlDialogs* dialogs);
    static QmlDialogs* instance();
    ~QmlDialogs() override;

    void showAlert(int id, const QString& title, const QString& message,
                   const QStringList& buttons) override;
    void showProgress(int id, const QString& title, const QString& message) override;
    void dismiss(int id) override;
    void dismissAll() override;
    void toast(const QString& text) override;
    bool backKey() override;

    ListModelBase* dialogs() { return &_model; }
    const QList<OpenDialog>& open() const { return _model.rows(); }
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

// QML's `Dialogs` singleton: the QmlDialogs that main() (or a test) made and set. Declared
// beside the class, in the form Qt 6.4 documents for an instance made elsewhere: a class that
// can be default-constructed would otherwise get a fresh one from each engine.
struct QmlDialogsSingleton {
    Q_GADGET
    QML_FOREIGN(zanfolino::QmlDialogs)
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
public:
    static QmlDialogs* create(QQmlEngine*, QJSEngine*);
};

}  // namespace zanfolino
