// Any bytes as the user file "user.json" (two bytes of length, then JSON): loading must neither
// crash nor leave a secret in the file, and a file it keeps loads to the same player again.
#include "TestPlatform.h"
#include "account/User.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

struct Loaded {
    QString username;
    QString email;
    quint32 avatar;
    quint32 avatarIndex;
    quint32 id;
    bool sound;
    bool operator==(const Loaded&) const = default;
};

Loaded load(zanfolino::test::TestPlatform& platform, const QString& path, const QByteArray& bytes) {
    platform.files.write(path, bytes);
    auto& user = zanfolino::User::instance();
    user.init();
    return {user.username(), user.email(), user.avatarPosition(),
            user.avatarId(), user.id(),    user.sound()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString path;
    Loaded first;
    std::optional<QByteArray> after;
    {
        zanfolino::test::TestPlatform platform;
        path = zanfolino::User::instance().userFile();
        first = load(platform, path, bytes);
        after = platform.files.read(path);
        // A damaged file goes; a sound one stays as it was, unless it held the password or the
        // token, which are moved out into the credential store.
        if (after && *after != bytes) {
            const QJsonObject written = QJsonDocument::fromJson(after->mid(2)).object();
            if (written.contains(QStringLiteral("password")) ||
                written.contains(QStringLiteral("accessToken"))) {
                std::abort();
            }
        }
    }
    if (after) {
        zanfolino::test::TestPlatform platform;
        if (!(load(platform, path, *after) == first) || platform.files.read(path) != after) {
            std::abort();
        }
    }
    return 0;
}
