#include "account/User.h"

#include "account/AccountRequests.h"
#include "core/Configuration.h"
#include "core/ViewHandler.h"
#include "media/AvatarProvider.h"
#include "media/SoundManager.h"
#include "net/AnswerReader.h"
#include "platform/CredentialStore.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"
#include "platform/PropertyChange.h"
#include "platform/SingleInstance.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace zanfolino {

namespace {
const QString kUsername = QStringLiteral("username");
const QString kAvatar = QStringLiteral("avatar");
const QString kAvatarIndex = QStringLiteral("avatarIndex");
const QString kEmail = QStringLiteral("email");
const QString kId = QStringLiteral("id");
const QString kSound = QStringLiteral("sound");
// Keys of old files, moved out into the credential store when found.
const QString kOldPassword = QStringLiteral("password");
const QString kOldToken = QStringLiteral("accessToken");

constexpr qsizetype kLengthBytes = 2;

FileStore* files() {
    return Platform::current().files;
}

CredentialStore* credentials() {
    return Platform::current().credentials;
}

// The file's numbers and texts follow the same lenient rules as the service's answers.
quint32 unsignedOf(const QJsonValue& value) {
    return AnswerField(value).storedNumber();
}

QString textOf(const QJsonValue& value) {
    return AnswerField(value).text();
}

// Loose equality of two ids as a scripting language would compare them: 12 equals "12".
bool looselyEqual(const QVariant& record, const QString& id) {
    if (record.typeId() == QMetaType::QString) {
        return record.toString() == id;
    }
    bool ok = false;
    const double wanted = id.trimmed().toDouble(&ok);
    if (!ok) {
        return false;
    }
    bool recordOk = false;
    const double have = record.toDouble(&recordOk);
    return recordOk && have == wanted;
}
}  // namespace

User& User::instance() {
    return SingleInstance<User>::get();
}

User::User() {
    // The first avatar, until the user file or a login says.
    connect(&AvatarProvider::instance(), &ImageProvider::completed, this,
            [this] { setAvatarPosition(0); });
}

QString User::userFile() const {
    return QDir(Configuration::instance().baseFolder()).filePath(USER_FILE);
}

void User::setLoginStatus(const QString& status) {
    if (_loginStatus == status) {
        return;
    }
    _loginStatus = status;
    if (status == LOGGEDIN) {
        loadUserData();
    }
    emit loginStatusChanged();
}

void User::setUsername(const QString& username) {
    if (assignChanged(_username, username, [this] { emit usernameChanged(); })) {
        updatePlayer();
    }
}

void User::setPassword(const QString& password) {
    assignChanged(_password, password, [this] { emit passwordChanged(); });
}

void User::setEmail(const QString& email) {
    assignChanged(_email, email, [this] { emit emailChanged(); });
}

void User::setAvatarPosition(quint32 position) {
    const QStringList names = AvatarProvider::instance().names();
    quint32 avatarId = 0;
    if (position < static_cast<quint64>(names.size())) {
        bool ok = false;
        avatarId = names.at(static_cast<qsizetype>(position)).toUInt(&ok);
        if (!ok) {
            avatarId = 0;
        }
    }
    if (_avatarPosition == position) {
        // avatarId may have been set on its own since: the position's id holds again.
        if (assignChanged(_avatarId, avatarId, [this] { emit avatarIdChanged(); })) {
            updatePlayer();
        }
        return;
    }
    _avatarPosition = position;
    _avatarId = avatarId;  // directly: the position's event stands for both
    emit avatarPositionChanged();
    updatePlayer();
}

void User::setAvatarId(quint32 avatarId) {
    assignChanged(_avatarId, avatarId, [this] { emit avatarIdChanged(); });
}

void User::setFacebookToken(const QString& token) {
    _facebookToken = token;
    emit facebookToken(token);
}

void User::setAccessToken(const QString& token) {
    if (_accessToken == token) {
        return;
    }
    _accessToken = token;
    save();
    emit accessTokenChanged();
}

void User::setId(quint32 id) {
    if (assignChanged(_userId, id, [this] { emit idChanged(); })) {
        updatePlayer();
    }
}

void User::setSound(bool on) {
    if (_sound == on) {
        return;
    }
    _sound = on;
    SoundManager::instance().setEnabled(on);
    save();
    PiwikTracker::instance().trackPageView(PiwikConstants::SETTINGS_CHANGE_SOUND);
    emit soundChanged();
}

QList<QVariantMap> User::friends() const {
    QList<QVariantMap> records;
    for (const PlayerRow& row : _friendList.rows()) {
        records.append(row.record);
    }
    return records;
}

void User::setFriends(const QVariantList& friends) {
    QList<PlayerRow> records;
    for (const QVariant& record : friends) {
        QVariantMap map = record.toMap();
        map.insert(QStringLiteral("friend"), true);
        records.append(PlayerRow{map});
    }
    if (records == _friendList.rows()) {
        return;
    }
    _friendList.replace(std::move(records));
    emit friendsChanged();
}

bool User::isFriend(const QString& playerId) const {
    const QList<PlayerRow>& friends = _friendList.rows();
    return std::any_of(friends.begin(), friends.end(), [&](const PlayerRow& row) {
        return looselyEqual(row.record.value(QStringLiteral("player_id")), playerId);
    });
}

void User::updatePlayer() {
    // A new snapshot, so that whoever holds the previous one sees it unchanged until the
    // event is over; then the previous one goes (see "Ownership" in the design).
    auto* player = new Player(this);
    player->setName(_username);
    player->setAvatar(QString::number(_avatarId));
    player->setId(_userId);
    Player* previous = _player;
    _player = player;
    emit playerChanged();
    if (previous != nullptr) {
        previous->deleteLater();
    }
}

void User::loadUserData() {
    AccountRequests::instance().loadPlayerData();
}

QJsonObject User::fileObject() const {
    return QJsonObject{
        {kUsername, _username},
        {kAvatar, static_cast<double>(_avatarPosition)},
        {kAvatarIndex, static_cast<double>(_avatarId)},
        {kEmail, _email},
        {kId, static_cast<double>(_userId)},
        {kSound, _sound},
    };
}

bool User::writeFile() {
    FileStore* store = files();
    if (store == nullptr) {
        return false;
    }
    const QByteArray text = QJsonDocument(fileObject()).toJson(QJsonDocument::Compact);
    if (text.size() > 0xFFFF) {
        return false;  // the length would not fit its two bytes
    }
    QByteArray bytes(kLengthBytes, '\0');
    qToBigEndian(static_cast<quint16>(text.size()), bytes.data());
    return store->write(userFile(), bytes + text);
}

void User::deleteStored() {
    if (FileStore* store = files(); store != nullptr && store->exists(userFile())) {
        store->remove(userFile());
    }
    if (CredentialStore* secrets = credentials()) {
        secrets->remove(PASSWORD_ENTRY);
        secrets->remove(TOKEN_ENTRY);
    }
}

void User::save() {
    if (!_accessToken.isEmpty() && _userId > 0) {
        writeFile();
        if (CredentialStore* secrets = credentials()) {
            secrets->write(PASSWORD_ENTRY, _password);
            secrets->write(TOKEN_ENTRY, _accessToken);
        }
    }
    if (_accessToken.isEmpty() && _userId == 0) {
        deleteStored();
        setLoginStatus(LOGGEDOUT);
    }
}

std::optional<QJsonObject> User::readFile() const {
    const auto bytes = files()->read(userFile());
    if (!bytes || bytes->size() < kLengthBytes) {
        return std::nullopt;
    }
    const quint16 length = qFromBigEndian<quint16>(bytes->constData());
    if (bytes->size() < kLengthBytes + length) {
        return std::nullopt;  // truncated
    }
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(bytes->mid(kLengthBytes, length), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

void User::init() {
    if (files() == nullptr || !files()->exists(userFile())) {
        return;
    }
    const auto object = readFile();
    if (!object) {
        // A damaged file cannot say who is signed in: it counts as no file at all, and goes
        // with its credential entries so that the next login writes a sound one.
        deleteStored();
        return;
    }
    // Direct stores: loading announces nothing and runs no setter's side effects.
    if (object->contains(kUsername)) {
        _username = textOf(object->value(kUsername));
    }
    if (object->contains(kAvatar)) {
        _avatarPosition = unsignedOf(object->value(kAvatar));
    }
    if (object->contains(kAvatarIndex)) {
        _avatarId = unsignedOf(object->value(kAvatarIndex));
    }
    if (object->contains(kEmail)) {
        _email = textOf(object->value(kEmail));
    }
    if (object->contains(kId)) {
        _userId = unsignedOf(object->value(kId));
    }
    if (object->contains(kSound)) {
        _sound = object->value(kSound).toVariant().toBool();
        SoundManager::instance().setEnabled(_sound);
    }

    CredentialStore* secrets = credentials();
    _password = secrets != nullptr ? secrets->read(PASSWORD_ENTRY).value_or(QString()) : QString();
    _accessToken = secrets != nullptr ? secrets->read(TOKEN_ENTRY).value_or(QString()) : QString();
    const bool oldPassword = object->contains(kOldPassword);
    const bool oldToken = object->contains(kOldToken);
    if (oldPassword) {
        _password = textOf(object->value(kOldPassword));
        if (secrets != nullptr) {
            secrets->write(PASSWORD_ENTRY, _password);
        }
    }
    if (oldToken) {
        _accessToken = textOf(object->value(kOldToken));
        if (secrets != nullptr) {
            secrets->write(TOKEN_ENTRY, _accessToken);
        }
    }
    if (oldPassword || oldToken) {
        writeFile();  // at once, so the secrets leave the file
    }

    if (!_accessToken.isEmpty() && _userId > 0) {
        setLoginStatus(LOGGEDIN);
    }
    updatePlayer();
}

void User::clear() {
    const bool hadIdentity = _userId != 0 || !_accessToken.isEmpty();
    setId(0);
    if (_accessToken.isEmpty()) {
        // An id without a token: the token setter would not run, so save here to sign out.
        if (hadIdentity) {
            save();
        }
    } else {
        setAccessToken({});
    }
    setFacebookToken({});
    ViewHandler::instance().navigator()->popToFirstView();
}
}  // namespace zanfolino
