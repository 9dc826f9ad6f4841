#include "accounts/account_service.h"

#include <algorithm>

#include "accounts/facebook_verifier.h"
#include "accounts/outbox.h"
#include "accounts/password_hasher.h"
#include "accounts/validation.h"
#include "api/api_error.h"
#include "api/form_reader.h"
#include "common/crypto.h"
#include "common/service_counters.h"
#include "common/text.h"
#include "protocol/fields.h"
#include "push/device_token.h"
#include "push/push_hub.h"

namespace zanfolino::server {

namespace field = protocol::field;

namespace {

constexpr std::size_t kTokenBytes = 32;  // 256-bit access tokens and reset links

// Upper bounds for fields that are stored without further validation.
constexpr std::size_t kMaxDeviceType = 32;
constexpr std::size_t kMaxDeviceKey = 4096;
constexpr std::size_t kMaxAppVersion = 64;
constexpr std::size_t kMaxFacebookToken = 4096;

ApiError usernameInvalid() {
    return {422, ErrorCode::UsernameInvalid,
            "Der Benutzername muss 3 bis 20 Zeichen lang sein und darf nur Buchstaben, Ziffern "
            "und die Zeichen ^ _ - @ * . < > { } [ ] enthalten."};
}

ApiError usernameTaken() {
    return {409, ErrorCode::UsernameTaken,
            "Der Benutzername wird bereits verwendet. Bitte wähle einen anderen."};
}

ApiError emailInvalid() {
    return {422, ErrorCode::EmailInvalid, "Bitte geben Sie eine gültige E-Mail-Adresse ein."};
}

ApiError emailTaken() {
    return {409, ErrorCode::EmailTaken,
            "Diese E-Mail-Adresse wird bereits verwendet. Bitte gib eine andere an."};
}

ApiError passwordInvalid() {
    return {422, ErrorCode::PasswordInvalid,
            "Das Passwort muss mindestens 4 und höchstens 128 Zeichen lang sein."};
}

ApiError facebookAlreadyRegistered() {
    return {409, ErrorCode::FacebookAlreadyRegistered,
            "Dieses Facebook-Konto ist bereits registriert. Bitte melde dich damit an."};
}

ApiError conflictError(Conflict conflict) {
    switch (conflict) {
        case Conflict::Username:
            return usernameTaken();
        case Conflict::Email:
            return emailTaken();
        case Conflict::Facebook:
            return facebookAlreadyRegistered();
        case Conflict::None:
            break;
    }
    return errors::internal();
}

// Login and registration carry the device the session is opened from.
void requireDevice(const FormReader& form) {
    form.boundedText(field::kDeviceType, kMaxDeviceType);
    form.boundedText(field::kDeviceKey, kMaxDeviceKey);
    form.boundedText(field::kAppVersion, kMaxAppVersion);
}

const std::string& requireUsername(const FormReader& form) {
    const std::string& name = form.text(field::kUsername);
    if (!isValidUsername(name)) {
        throw usernameInvalid();
    }
    return name;
}

const std::string& requireEmail(const FormReader& form, std::string_view field) {
    const std::string& email = form.text(field);
    if (!isValidEmail(email)) {
        throw emailInvalid();
    }
    return email;
}

const std::string& requirePassword(const FormReader& form, std::string_view field) {
    const std::string& password = form.text(field);
    if (!isValidPassword(password)) {
        throw passwordInvalid();
    }
    return password;
}

ApiError avatarUnknown() {
    return {422, ErrorCode::AvatarUnknown, "Diesen Avatar gibt es nicht."};
}

nlohmann::json success() {
    return {{field::kSuccess, true}};
}

// Adds the session. A device_key that is the token of a push channel binds that device to the
// session, moving it from an earlier one; the token is then kept only as its hash, with the
// device, and not in the session's device fields. The device's hash when one was bound.
std::optional<std::string> addSession(Tx& tx, std::int64_t accountId, SessionToken session) {
    // Checked with the session's write, so that a block between the password check and this
    // leaves no session; only after the password matched, so that it tells a stranger nothing.
    const auto account = tx.accounts().byId(accountId);
    if (account && account->blockedMs != 0) {
        throw ApiError(403, ErrorCode::AccountBlocked, "Dieses Konto ist gesperrt.");
    }
    std::optional<std::string> device;
    if (isDeviceToken(session.device.key)) {
        const std::string hash = deviceTokenHash(session.device.key);
        if (tx.pushDevices().exists(hash)) {
            device = hash;
            session.device.key.clear();
        }
    }
    tx.sessions().add(accountId, session);
    if (device) {
        tx.pushDevices().bind(*device, session.tokenHash);
    }
    return device;
}

bool isLowerHex(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

AccountService::AccountService(Storage& storage, const PasswordHasher& hasher,
                               const FacebookVerifier& facebook, Outbox& outbox,
                               std::set<std::string> avatars, const Clock& clock,
                               AccountPolicy policy, PushHub* push)
    : storage_(storage),
      hasher_(hasher),
      facebook_(facebook),
      outbox_(outbox),
      avatars_(std::move(avatars)),
      clock_(clock),
      policy_(std::move(policy)),
      loginFailuresByAccount_(policy_.limits.loginFailuresPerAccount,
                              AccountLimits::kLoginWindowMs),
      loginFailuresByAddress_(policy_.limits.loginFailuresPerAddress,
                              AccountLimits::kLoginWindowMs),
      resetMailsByAccount_(policy_.limits.resetMailsPerAccount, AccountLimits::kResetWindowMs),
      resetRequestsByAddress_(policy_.limits.resetMailsPerAddress, AccountLimits::kResetWindowMs),
      push_(push) {}

void AccountService::setLimits(const AccountLimits& limits) {
    loginFailuresByAccount_.setEvents(limits.loginFailuresPerAccount);
    loginFailuresByAddress_.setEvents(limits.loginFailuresPerAddress);
    resetMailsByAccount_.setEvents(limits.resetMailsPerAccount);
    resetRequestsByAddress_.setEvents(limits.resetMailsPerAddress);
}

void AccountService::checkLoginFailures(const std::string& usernameKey,
                                        const std::string& address) const {
    const std::int64_t now = clock_.nowMs();
    std::int64_t wait = loginFailuresByAccount_.waitMs(usernameKey, now);
    if (!address.empty()) {
        wait = std::max(wait, loginFailuresByAddress_.waitMs(address, now));
    }
    if (wait > 0) {
        countUp(serviceCounters().loginsRefused);
        throw retryLater(429, ErrorCode::TooManyAttempts,
                         "Zu viele falsche Anmeldeversuche. Bitte versuche es {wait} noch einmal.",
                         wait);
    }
}

void AccountService::recordLoginFailure(const std::string& usernameKey,
                                        const std::string& address) {
    const std::int64_t now = clock_.nowMs();
    if (!usernameKey.empty()) {
        loginFailuresByAccount_.record(usernameKey, now);
    }
    if (!address.empty()) {
        loginFailuresByAddress_.record(address, now);
    }
}

nlohmann::json AccountService::checkUsername(const FormFields& fields) {
    const FormReader form(fields);
    const std::string& name = requireUsername(form);
    const bool taken = storage_.read(
        [&](Tx& tx) { return tx.accounts().byUsernameKey(foldCase(name)).has_value(); });
    return {{field::kValid, !taken}};
}

nlohmann::json AccountService::checkEmail(const FormFields& fields) {
    const FormReader form(fields);
    const std::string& email = requireEmail(form, field::kEmail);
    const bool taken = storage_.read(
        [&](Tx& tx) { return tx.accounts().byEmailKey(foldCase(email)).has_value(); });
    return {{field::kValid, !taken}};
}

std::int64_t AccountService::avatarFor(std::int64_t id, bool zeroMeansDefault) const {
    // The registration sends 0 when the player kept the preselected avatar: the first one.
    if (id == 0 && zeroMeansDefault && !avatars_.empty()) {
        std::int64_t lowest = -1;
        for (const auto& a : avatars_) {
            const auto value = parseInteger(a);
            if (value && (lowest < 0 || *value < lowest)) {
                lowest = *value;
            }
        }
        if (lowest >= 0) {
            return lowest;
        }
    }
    if (id < 0 || !avatars_.count(std::to_string(id))) {
        throw avatarUnknown();
    }
    return id;
}

SessionToken AccountService::newSession(const FormFields& deviceFields, std::string& token) const {
    token = randomHex(kTokenBytes);
    SessionToken session;
    session.tokenHash = sha256Hex(token);
    session.createdMs = clock_.nowMs();
    session.expiresMs = session.createdMs + policy_.sessionLifetimeMs;
    const FormReader device(deviceFields);
    session.device = {device.textOr(field::kDeviceType), device.textOr(field::kDeviceKey),
                      device.textOr(field::kAppVersion)};
    return session;
}

nlohmann::json AccountService::loginAnswer(const Account& account, const std::string& token) const {
    return {{field::kPlayerId, account.id},
            {field::kAvatarId, account.avatarId},
            {field::kUsername, account.username},
            {field::kEmail, account.email},
            {field::kAnswerAccessToken, token}};
}

std::string AccountService::facebookUser(const std::string& token) const {
    if (!facebook_.enabled()) {
        throw ApiError(403, ErrorCode::FacebookUnavailable,
                       "Die Anmeldung über Facebook ist derzeit nicht möglich.");
    }
    auto user = facebook_.userFor(token);
    if (!user) {
        throw ApiError(403, ErrorCode::FacebookUnavailable,
                       "Bei der Anmeldung über Facebook ist ein Fehler aufgetreten.");
    }
    return *user;
}

nlohmann::json AccountService::registerAccount(const FormFields& fields, const Caller& caller) {
    const FormReader form(fields);
    requireDevice(form);
    NewAccount account;
    account.avatarId = avatarFor(form.integer(field::kAvatarId, avatarUnknown()), true);
    account.username = requireUsername(form);
    account.usernameKey = foldCase(account.username);
    account.createdMs = clock_.nowMs();
    if (form.nonEmptyText(field::kFacebookToken)) {
        // Facebook accounts have neither address nor password to begin with.
        account.facebookId =
            facebookUser(form.boundedText(field::kFacebookToken, kMaxFacebookToken));
    } else {
        account.email = requireEmail(form, field::kEmail);
        account.emailKey = foldCase(account.email);
        const std::string& password = requirePassword(form, field::kPassword);
        // Hashing is the expensive part: only for a registration that can still succeed. The
        // transaction below checks again, for a name taken in the meantime.
        const Conflict taken = storage_.read([&](Tx& tx) {
            if (tx.accounts().byUsernameKey(account.usernameKey)) {
                return Conflict::Username;
            }
            return tx.accounts().byEmailKey(account.emailKey) ? Conflict::Email : Conflict::None;
        });
        if (taken != Conflict::None) {
            throw conflictError(taken);
        }
        account.passwordHash = hasher_.hash(password);
    }
    // A client that gave up while the password was hashed gets no account it never heard of.
    if (caller.hasGone()) {
        throw errors::abandoned();
    }
    std::string token;
    const SessionToken session = newSession(fields, token);
    // The account and its first session together, or neither.
    std::optional<std::string> device;
    const Account created = storage_.transact([&](Tx& tx) {
        std::int64_t id = 0;
        const Conflict conflict = tx.accounts().create(account, id);
        if (conflict != Conflict::None) {
            throw conflictError(conflict);
        }
        device = addSession(tx, id, session);
        return *tx.accounts().byId(id);
    });
    deviceBound(device, created.id);
    return loginAnswer(created, token);
}

nlohmann::json AccountService::login(const FormFields& fields, const Caller& caller) {
    const FormReader form(fields);
    requireDevice(form);
    std::optional<Account> account;
    if (form.nonEmptyText(field::kFacebookToken)) {
        const std::string facebookId =
            facebookUser(form.boundedText(field::kFacebookToken, kMaxFacebookToken));
        account = storage_.read([&](Tx& tx) { return tx.accounts().byFacebookId(facebookId); });
        if (!account) {
            throw ApiError(404, ErrorCode::FacebookUnknown, "Facebook-Benutzer unbekannt");
        }
    } else {
        const std::string& username = form.text(field::kUsername);
        const std::string& password = form.text(field::kPassword);
        const std::string key = foldCase(username);
        // A name counts its failures whether or not it exists, so the limit tells nothing.
        checkLoginFailures(key, caller.address);
        account = storage_.read([&](Tx& tx) { return tx.accounts().byUsernameKey(key); });
        // Hashing takes long: outside the transaction, which must stay short. A name without
        // an account (or without a password) costs the same time as a wrong password.
        bool matches = false;
        if (account && !account->passwordHash.empty()) {
            matches = hasher_.verify(password, account->passwordHash);
        } else {
            hasher_.imitateVerify(password);
        }
        if (!matches) {
            recordLoginFailure(key, caller.address);
            throw ApiError(403, ErrorCode::LoginFailed, "Benutzername oder Passwort ist falsch.");
        }
        loginFailuresByAccount_.forget(key);
    }
    if (caller.hasGone()) {
        throw errors::abandoned();  // no 90-day session for a client that is not there any more
    }
    std::string token;
    const SessionToken session = newSession(fields, token);
    const auto device =
        storage_.transact([&](Tx& tx) { return addSession(tx, account->id, session); });
    deviceBound(device, account->id);
    return loginAnswer(*account, token);
}

void AccountService::deviceBound(const std::optional<std::string>& device,
                                 std::int64_t accountId) const {
    if (device && push_) {
        push_->deviceBound(*device, accountId);
    }
}

nlohmann::json AccountService::logout(const std::string& accessToken) {
    storage_.transact([&](Tx& tx) { tx.sessions().remove(sha256Hex(accessToken)); });
    return success();
}

std::int64_t AccountService::authenticate(const std::string& accessToken) {
    if (accessToken.empty() || accessToken.size() > 2 * kTokenBytes) {
        throw errors::invalidToken();
    }
    const auto account = storage_.read(
        [&](Tx& tx) { return tx.sessions().accountFor(sha256Hex(accessToken), clock_.nowMs()); });
    if (!account) {
        throw errors::invalidToken();
    }
    return *account;
}

nlohmann::json AccountService::changePassword(std::int64_t accountId, const FormFields& fields) {
    const FormReader form(fields);
    const std::string& oldPassword = form.text(field::kOldPassword);
    const std::string& newPassword = requirePassword(form, field::kNewPassword);
    const auto account = storage_.read([&](Tx& tx) { return tx.accounts().byId(accountId); });
    if (!account) {
        throw errors::invalidToken();
    }
    // An account made through Facebook has no password yet; it may set one with an empty old one.
    const bool oldMatches = account->passwordHash.empty()
                                ? oldPassword.empty()
                                : hasher_.verify(oldPassword, account->passwordHash);
    if (!oldMatches) {
        throw ApiError(403, ErrorCode::OldPasswordWrong, "Das bisherige Passwort ist falsch.");
    }
    const std::string passwordHash = hasher_.hash(newPassword);
    std::string token;
    const SessionToken session = newSession({}, token);
    // The new password ends every session but the one it answers with.
    storage_.transact([&](Tx& tx) {
        tx.accounts().setPasswordHash(accountId, passwordHash);
        tx.sessions().removeAllOf(accountId);
        tx.sessions().add(accountId, session);
    });
    return loginAnswer(*account, token);
}

nlohmann::json AccountService::setAvatar(std::int64_t accountId, const FormFields& fields) {
    const FormReader form(fields);
    const std::int64_t avatarId =
        avatarFor(form.integer(field::kNewAvatarId, avatarUnknown()), false);
    storage_.transact([&](Tx& tx) { tx.accounts().setAvatar(accountId, avatarId); });
    return {{field::kAvatarId, avatarId}};
}

nlohmann::json AccountService::setEmail(std::int64_t accountId, const FormFields& fields) {
    const FormReader form(fields);
    const std::string& email = requireEmail(form, field::kNewEmail);
    storage_.transact([&](Tx& tx) {
        if (tx.accounts().setEmail(accountId, email, foldCase(email)) != Conflict::None) {
            throw emailTaken();
        }
    });
    return {{field::kEmail, email}};
}

nlohmann::json AccountService::forgetPassword(const FormFields& fields, const Caller& caller) {
    const FormReader form(fields);
    const std::string& email = requireEmail(form, field::kEmail);
    const std::string emailKey = foldCase(email);
    const std::string link = randomHex(kTokenBytes);
    const std::int64_t now = clock_.nowMs();
    // Every request from an address counts, also those for unknown addresses.
    if (!caller.address.empty()) {
        if (const auto wait = resetRequestsByAddress_.take(caller.address, now); wait > 0) {
            throw retryLater(429, ErrorCode::TooManyAttempts,
                             "Es wurden zu viele neue Passwörter angefordert. Bitte versuche es "
                             "{wait} noch einmal.",
                             wait);
        }
    }
    if (const auto wait = resetMailsByAccount_.waitMs(emailKey, now); wait > 0) {
        throw retryLater(429, ErrorCode::TooManyAttempts,
                         "Wir haben dir gerade schon eine E-Mail mit einem Link geschickt. Bitte "
                         "sieh in deinem Postfach nach (auch im Spam-Ordner) oder fordere {wait} "
                         "einen neuen Link an.",
                         wait);
    }
    const ApiError unknown(404, ErrorCode::EmailUnknown,
                           "Zu dieser E-Mail-Adresse gibt es bei uns kein Konto.");
    const auto account = storage_.read([&](Tx& tx) { return tx.accounts().byEmailKey(emailKey); });
    if (!account) {
        throw unknown;
    }
    // The mail is written first and published once the link is stored: a broken outbox
    // stores no link that no mail carries, and a failed transaction sends no mail.
    Mail mail;
    mail.to = account->email;
    mail.subject = "Dein neues Passwort für zanfolino";
    mail.body = "Hallo " + account->username +
                ",\r\n\r\n"
                "jemand (hoffentlich du) möchte für dein zanfolino-Konto ein neues Passwort "
                "festlegen. Öffne dazu innerhalb einer Stunde diesen Link:\r\n\r\n" +
                policy_.baseUrl + "site/resetpassword?token=" + link +
                "\r\n\r\n"
                "Der Link gilt nur einmal. Wenn du kein neues Passwort angefordert hast, kannst "
                "du diese E-Mail einfach ignorieren; dein bisheriges Passwort bleibt gültig.\r\n"
                "\r\nDein zanfolino-Team\r\n";
    Outbox::Draft draft = outbox_.prepare(mail, now);
    storage_.transact([&](Tx& tx) {
        // The address may have moved to another account, or gone, since it was read.
        const auto still = tx.accounts().byEmailKey(emailKey);
        if (!still || still->id != account->id) {
            throw unknown;
        }
        tx.accounts().addPasswordReset(account->id, sha256Hex(link), now,
                                       now + policy_.resetLinkLifetimeMs);
    });
    draft.publish();
    resetMailsByAccount_.record(emailKey, now);
    return success();
}

void AccountService::resetPassword(const std::string& linkToken, const std::string& newPassword,
                                   const Caller& caller) {
    if (!isValidPassword(newPassword)) {
        throw passwordInvalid();
    }
    // Guessing links is guessing passwords: unknown links count as the address's failures.
    checkLoginFailures({}, caller.address);
    const ApiError linkInvalid(404, ErrorCode::ResetLinkInvalid,
                               "Dieser Link ist ungültig oder abgelaufen. Bitte fordere in der App "
                               "ein neues Passwort an.");
    // Everything cheap first: the link's form, then whether it is usable at all. Only a link
    // that can succeed costs a password hash.
    const std::string linkHash = sha256Hex(linkToken);
    if (!isLowerHex(linkToken, 2 * kTokenBytes) || !storage_.read([&](Tx& tx) {
            return tx.accounts().passwordResetUsable(linkHash, clock_.nowMs());
        })) {
        recordLoginFailure({}, caller.address);
        throw linkInvalid;
    }
    const std::string passwordHash = hasher_.hash(newPassword);
    if (caller.hasGone()) {
        throw errors::abandoned();
    }
    const std::int64_t now = clock_.nowMs();
    // The link is used once, sets the password and ends every session of the account; a second
    // request with the same link may have used it while this one was hashing.
    const bool redeemed = storage_.transact([&](Tx& tx) {
        const auto accountId = tx.accounts().usePasswordReset(linkHash, now);
        if (!accountId) {
            return false;
        }
        tx.accounts().setPasswordHash(*accountId, passwordHash);
        tx.sessions().removeAllOf(*accountId);
        return true;
    });
    if (!redeemed) {
        throw linkInvalid;
    }
}

}  // namespace zanfolino::server
