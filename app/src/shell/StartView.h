#pragma once

#include "core/View.h"

namespace zanfolino {

// The start screen, at the bottom of the navigator once start-up is over. Signed out it offers
// the ways in, registration and login; signed in the main menu (the duel lists come with the
// duel screens). When shown it sets its flags, reads the user file, lets the sound effects be
// heard and takes the start-up splash overlay away.
class StartView : public zanfolino::View {
    Q_OBJECT
    // "loggedin" exactly while User.loginStatus is "loggedin", else "loggedout".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    // The first avatar pictures, shown on the signed-out face.
    Q_PROPERTY(QStringList avatarPreview READ avatarPreview NOTIFY avatarPreviewChanged)

public:
    static inline const QString LOGGEDIN = QStringLiteral("loggedin");
    static inline const QString LOGGEDOUT = QStringLiteral("loggedout");
    static constexpr int AVATAR_PREVIEW = 8;

    StartView();

    void shown() override;

    QString state() const;
    QStringList avatarPreview() const;

    // The buttons `register` and `login` of the signed-out face.
    Q_INVOKABLE void registerUser();
    Q_INVOKABLE void login();

signals:
    void stateChanged();
    void avatarPreviewChanged();
};

}  // namespace zanfolino
