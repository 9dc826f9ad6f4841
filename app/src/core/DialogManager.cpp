#include "core/DialogManager.h"

#include "platform/NativeDialogs.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

DialogManager& DialogManager::instance() {
    return SingleInstance<DialogManager>::get();
}

DialogManager::DialogManager() {
    connect(&dialogs(), &NativeDialogs::closed, this, &DialogManager::onClosed);
}

DialogManager::~DialogManager() {
    scheduler().cancel(_pendingDismissal);
}

NativeDialogs& DialogManager::dialogs() const {
    return Platform::get<NativeDialogs>();
}

Scheduler& DialogManager::scheduler() const {
    return Platform::get<Scheduler>();
}

void DialogManager::alert(const QString& title, const QString& message, bool dismissAll) {
    if (dismissAll) {
        clear();
    }
    dialogs().showAlert(DIALOG_ALERT, title, message, {QStringLiteral("OK")});
}

void DialogManager::askDialog(const QString& title, std::function<void(bool)> callback,
                              const QString& message) {
    // An answer must only reach the callback of its own question: an older question still
    // open is closed first (its dismissal answers nothing).
    if (_questionOpen) {
        _question = nullptr;
        dialogs().dismiss(DIALOG_CHALLENGE);
    }
    _question = std::move(callback);
    _questionOpen = true;
    dialogs().showAlert(DIALOG_CHALLENGE, title, message,
                        {QStringLiteral("Nein"), QStringLiteral("Ja")});
}

void DialogManager::toast(const QString& text) {
    dialogs().toast(text);
}

void DialogManager::loading(bool show) {
    if (show) {
        scheduler().cancel(_pendingDismissal);
        _pendingDismissal = Scheduler::NoTimer;
        if (!_progressShown) {
            _progressShown = true;
            dialogs().showProgress(DIALOG_LOADING, QStringLiteral("Bitte warten"),
                                   QStringLiteral("Lade Daten"));
        }
        return;
    }
    scheduler().cancel(_pendingDismissal);
    _pendingDismissal = scheduler().schedule(LOADING_DISMISS_DELAY_MS, [this] {
        _pendingDismissal = Scheduler::NoTimer;
        _progressShown = false;
        dialogs().dismiss(DIALOG_LOADING);
    });
}

void DialogManager::alertConnection() {
    if (_connectionWarningOpen) {
        return;
    }
    emit connectionWarningShowing();
    clear();
    _connectionWarningOpen = true;
    dialogs().showAlert(DIALOG_ALERT_CONNECTION, QStringLiteral("Keine Verbindung"),
                        QStringLiteral("Eine Online-Verbindung wird benötigt, um zanfolino zu "
                                       "nutzen. Bitte verbinde dich mit dem Internet (WLAN oder "
                                       "mobiler Datendienst)."),
                        {QStringLiteral("OK")});
}

void DialogManager::clear() {
    _progressShown = false;
    dialogs().dismissAll();
}

bool DialogManager::backKey() {
    return dialogs().backKey();
}

void DialogManager::onClosed(int id, int buttonIndex) {
    switch (id) {
        case DIALOG_CHALLENGE: {
            _questionOpen = false;
            if (buttonIndex == -1) {
                _question = nullptr;
                return;
            }
            auto callback = std::move(_question);
            _question = nullptr;
            if (callback) {
                callback(buttonIndex == 1);
            }
            return;
        }
        case DIALOG_ALERT_CONNECTION:
            if (_connectionWarningOpen) {
                _connectionWarningOpen = false;
                emit connectionWarningClosed();
            }
            return;
        case DIALOG_LOADING:
            _progressShown = false;
            return;
        default:
            return;
    }
}

}  // namespace zanfolino
