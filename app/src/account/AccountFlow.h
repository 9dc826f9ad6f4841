#pragma once

namespace zanfolino {

// Where the answers of the account endpoints lead: the next step of the registration, the way
// back after a password restore, the registration chosen for an unknown Facebook player.
class AccountFlow {
public:
    // The availability checks of the registration's avatar and user steps.
    static void usernameChecked(bool available);
    static void emailChecked(bool available);
    // The service mails the player a way to set a new password.
    static void passwordRestoreSent();
    // Starts the registration on its first step, over the first screen.
    static void startRegistration();
};

}  // namespace zanfolino
