#include "tracking/NativeDeviceInfo.h"

#include "platform/FileStore.h"
#include "platform/Platform.h"
#include "tracking/NativeDeviceProperties.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <vector>

namespace zanfolino {

namespace {

struct Matcher {
    NativeDevicePropertiesData* property;
    // The key is used as a pattern, so each point in it matches any character.
    QRegularExpression pattern;
};

// The text after the first "=" up to the next "=" or the end; none without "=".
std::optional<QString> valueOf(QStringView line) {
    const qsizetype start = line.indexOf(u'=');
    if (start < 0) {
        return std::nullopt;
    }
    QStringView rest = line.mid(start + 1);
    const qsizetype end = rest.indexOf(u'=');
    return (end < 0 ? rest : rest.left(end)).toString();
}

void debugLine(const NativeDevicePropertiesData& matched) {
#ifdef ZANFOLINO_DEBUG
    const auto& build = NativeDeviceProperties::instance().OS_BUILD;
    qDebug().noquote() << matched.label() + QStringLiteral(" - ") +
                              matched.value().value_or(QStringLiteral("null"));
    qDebug().noquote() << build.label() + QStringLiteral(" - ") +
                              build.value().value_or(QStringLiteral("null"));
#else
    Q_UNUSED(matched);
#endif
}

}  // namespace

NativeDeviceInfo::NativeDeviceInfo(QString path, bool debug, QObject* parent)
    : QObject(parent), _path(std::move(path)), _debug(debug) {}

bool NativeDeviceInfo::parse() {
    const FileStore* files = Platform::current().files;
    const std::optional<QByteArray> bytes = files != nullptr ? files->read(_path) : std::nullopt;
    if (!bytes) {
        return false;
    }
    const QString text = QString::fromUtf8(*bytes);

    std::vector<Matcher> matchers;
    for (auto* property : NativeDeviceProperties::instance().DEVICE_PROPERTIES) {
        matchers.push_back({property, QRegularExpression(property->configKey())});
    }

    for (QStringView line : QStringTokenizer(text, u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        // A "#" anywhere makes the whole line a comment, even after a value.
        if (line.isEmpty() || line.contains(u'#')) {
            continue;
        }
        const QString subject = line.toString();
        for (const auto& matcher : matchers) {
            if (matcher.pattern.match(subject).hasMatch()) {
                matcher.property->setValue(valueOf(line));
                if (_debug) {
                    debugLine(*matcher.property);
                }
                break;
            }
        }
    }

    emit propertiesParsed(NativeDeviceInfoEvent(NativeDeviceInfoEvent::PROPERTIES_PARSED));
    return true;
}

}  // namespace zanfolino
