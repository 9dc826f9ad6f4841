#pragma once

#include "platform/NativeDialogs.h"

#include <QList>

namespace zanfolino::test {

// Records the dialogs shown; a test closes them with press() or dismiss().
class FakeDialogs final : public NativeDialogs {
    Q_OBJECT
public:
    struct Dialog {
        int id = 0;
        QString title;
        QString message;
        QStringList buttons;  // empty for the progress dialog
        bool progress = false;
    };

    void showAlert(int id, const QString& title, const QString& message,
                   const QStringList& buttons) override {
        _open.append({id, title, message, buttons, false});
        _history.append(_open.last());
    }
    void showProgress(int id, const QString& title, const QString& message) override {
        if (!isOpen(id)) {
            _open.append({id, title, message, {}, true});
            _history.append(_open.last());
        }
    }
    void dismiss(int id) override {
        for (qsizetype i = _open.size() - 1; i >= 0; --i) {
            if (_open[i].id == id) {
                _open.removeAt(i);
                emit closed(id, -1);
            }
        }
    }
    void dismissAll() override {
        const auto open = _open;
        _open.clear();
        for (const auto& dialog : open) {
            emit closed(dialog.id, -1);
        }
    }
    void toast(const QString& text) override { _toasts.append(text); }
    bool backKey() override {
        if (_open.isEmpty()) {
            return false;
        }
        if (!_open.last().progress) {
            const int id = _open.takeLast().id;
            emit closed(id, -1);
        }
        return true;
    }

    // Presses the button with that label on the newest open dialog that has it.
    bool press(const QString& label) {
        for (qsizetype i = _open.size() - 1; i >= 0; --i) {
            const qsizetype index = _open[i].buttons.indexOf(label);
            if (index >= 0) {
                const int id = _open[i].id;
                _open.removeAt(i);
                emit closed(id, static_cast<int>(index));
                return true;
            }
        }
        return false;
    }

    const QList<Dialog>& open() const { return _open; }
    const QList<Dialog>& history() const { return _history; }
    const QStringList& toasts() const { return _toasts; }
    bool isOpen(int id) const {
        return std::any_of(_open.begin(), _open.end(),
                           [id](const Dialog& d) { return d.id == id; });
    }
    qsizetype countOpen(int id) const {
        return std::count_if(_open.begin(), _open.end(),
                             [id](const Dialog& d) { return d.id == id; });
    }
    // The newest open alert or question (not the progress dialog), or null.
    const Dialog* topAlert() const {
        for (qsizetype i = _open.size() - 1; i >= 0; --i) {
            if (!_open[i].progress) {
                return &_open[i];
            }
        }
        return nullptr;
    }
    void clearHistory() {
        _history.clear();
        _toasts.clear();
    }

private:
    QList<Dialog> _open;
    QList<Dialog> _history;
    QStringList _toasts;
};

}  // namespace zanfolino::test
