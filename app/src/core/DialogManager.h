#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <functional>

namespace zanfolino {

class NativeDialogs;

// The only way the app shows alerts, yes/no questions, toasts, the busy indicator and the
// connection warning.
class DialogManager : public QObject {
    Q_OBJECT

public:
    static constexpr int DIALOG_CHALLENGE = 1;
    static constexpr int DIALOG_ALERT = 2;
    static constexpr int DIALOG_ALERT_CONNECTION = 3;
    static constexpr int DIALOG_LOADING = 999;
    static constexpr qint64 LOADING_DISMISS_DELAY_MS = 500;

    static DialogManager& instance();
    DialogManager();
    ~DialogManager() override;

    void alert(const QString& title, const QString& message = {}, bool dismissAll = false);
    void askDialog(const QString& title, std::function<void(bool)> callback,
                   const QString& message = {});
    Q_INVOKABLE void toast(const QString& text);
    void loading(bool show);
    void alertConnection();
    void clear();
    // Hands the back key to the open dialogs (the newest is dismissed, the busy indicator
    // stays); false when no dialog is open and the key is the screens'.
    bool backKey();

    bool connectionWarningOpen() const { return _connectionWarningOpen; }

signals:
    // The connection warning is about to be shown (the request pipeline stops being busy).
    void connectionWarningShowing();
    // The connection warning was closed (the pipeline looks again for vital requests).
    void connectionWarningClosed();

private:
    void onClosed(int id, int buttonIndex);
    NativeDialogs& dialogs() const;
    Scheduler& scheduler() const;

    std::function<void(bool)> _question;
    bool _questionOpen = false;
    bool _connectionWarningOpen = false;
    bool _progressShown = false;
    Scheduler::TimerId _pendingDismissal = Scheduler::NoTimer;
};

}  // namespace zanfolino
