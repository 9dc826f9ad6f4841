#pragma once

#include <QString>

namespace zanfolino {

// The page names reported to the analytics server. They form a hierarchy: a section, "/" and
// the action within it. The texts go to the server exactly as written here, umlauts included.
class PiwikConstants {
public:
    PiwikConstants() = delete;

    static inline const QString SPLASH = QStringLiteral("Sponsor-Splash");
    static inline const QString START = QStringLiteral("Startseite");
    static inline const QString MAINMENU = QStringLiteral("Hauptmenü");

    static inline const QString SETTINGS = QStringLiteral("Settings");
    static inline const QString SETTINGS_CHANGE_PASSWORD =
        SETTINGS + QStringLiteral("/Passwort ändern");
    static inline const QString SETTINGS_CHANGE_AVATAR =
        SETTINGS + QStringLiteral("/Avatar ändern");
    static inline const QString SETTINGS_CHANGE_SOUND = SETTINGS + QStringLiteral("/Sound an-aus");
    static inline const QString SETTINGS_LOGOUT = SETTINGS + QStringLiteral("/abmelden");

    // Section only: no screen reports it.
    static inline const QString FRIEND = QStringLiteral("Freundesliste");
    static inline const QString FRIEND_ADD = FRIEND + QStringLiteral("/hinzugefügt");
    static inline const QString FRIEND_DELETE = FRIEND + QStringLiteral("/gelöscht");
    static inline const QString FRIEND_EDIT = FRIEND + QStringLiteral("/bearbeiten");

    // Section only: no screen reports it.
    static inline const QString LEARN = QStringLiteral("Lernmodus");
    static inline const QString LEARN_START = LEARN + QStringLiteral("/starten");
    // Defined for the statistics page, which reports nothing.
    static inline const QString LEARN_STATS = LEARN + QStringLiteral("/Statistik");
    static inline const QString LEARN_CONTINUE = LEARN + QStringLiteral("/fortsetzen");
    static inline const QString LEARN_END = LEARN + QStringLiteral("/beendet");
    static inline const QString LEARN_CANCEL = LEARN + QStringLiteral("/abgebrochen");
    static inline const QString LEARN_ROUND_PLAYED = LEARN + QStringLiteral("/Runde gespielt");

    // Section only: no screen reports it.
    static inline const QString DUEL = QStringLiteral("Duell");
    static inline const QString DUEL_SEARCH = DUEL + QStringLiteral("/suche");
    static inline const QString DUEL_RANDOM = DUEL + QStringLiteral("/zufällig");
    static inline const QString DUEL_OVERVIEW = DUEL + QStringLiteral("/Rundenübersicht");
    static inline const QString DUEL_SURRENDER = DUEL + QStringLiteral("/aufgeben");
    static inline const QString DUEL_CATEGORY = DUEL + QStringLiteral("/Kategorieauswahl");
    // The chosen category's name is appended.
    static inline const QString DUEL_PLAY_CATEGORY = DUEL + QStringLiteral("/Kategorie/");
    static inline const QString DUEL_ROUND_PLAYED = DUEL + QStringLiteral("/Runde beendet");
    static inline const QString DUEL_REPLAY = DUEL + QStringLiteral("/Revenge");
    static inline const QString DUEL_END = DUEL + QStringLiteral("/Beendet");

    static inline const QString HIGHSCORE = QStringLiteral("Bestenliste");
    static inline const QString HIGHSCORE_INFO = HIGHSCORE + QStringLiteral("/Erklärung");

    static inline const QString INVITE = QStringLiteral("Einladungen");
    static inline const QString INVITE_SMS = INVITE + QStringLiteral("/SMS");
    static inline const QString INVITE_MAIL = INVITE + QStringLiteral("/Email");
    static inline const QString INVITE_WHATSAPP = INVITE + QStringLiteral("/WhatsApp");
    static inline const QString INVITE_FACEBOOK = INVITE + QStringLiteral("/Facebook");
    static inline const QString INVITE_FACEBOOK_MSG = INVITE + QStringLiteral("/FacebookMessenger");

    // Sections only: no screen reports them.
    static inline const QString USER = QStringLiteral("Benutzer");
    static inline const QString USER_LOGIN = USER + QStringLiteral("/Login");
    static inline const QString USER_LOGIN_NORMAL = USER_LOGIN + QStringLiteral("/Normal");
    static inline const QString USER_LOGIN_FACEBOOK = USER_LOGIN + QStringLiteral("/Facebook");
    static inline const QString USER_RESTORE = USER + QStringLiteral("/Passwort vergessen");
    // Section only: no screen reports it.
    static inline const QString USER_REGISTER = USER + QStringLiteral("/Registrierung");
    static inline const QString USER_REGISTER_NORMAL = USER_REGISTER + QStringLiteral("/Normal");
    static inline const QString USER_REGISTER_FACEBOOK =
        USER_REGISTER + QStringLiteral("/Facebook");
};

}  // namespace zanfolino
