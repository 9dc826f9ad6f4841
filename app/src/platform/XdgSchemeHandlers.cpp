#include "platform/XdgSchemeHandlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

namespace zanfolino {

namespace {

using Sections = QHash<QString, QHash<QString, QStringList>>;

// A desktop entry file's groups of key=value lines; values are lists separated by ";".
Sections readKeyFile(const QString& path) {
    Sections sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return sections;
    }
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty()) {
            continue;
        }
        QStringList values;
        for (const QString& value : line.mid(eq + 1).split(QLatin1Char(';'))) {
            if (!value.trimmed().isEmpty()) {
                values.append(value.trimmed());
            }
        }
        sections[section][line.left(eq).trimmed()] = values;
    }
    return sections;
}

QStringList split(const QByteArray& variable, const QStringList& fallback) {
    const QString value = qEnvironmentVariable(variable.constData());
    QStringList folders;
    for (const QString& folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // The specification ignores relative paths.
        if (QDir::isAbsolutePath(folder)) {
            folders.append(folder);
        }
    }
    return folders.isEmpty() ? fallback : folders;
}

}  // namespace

XdgSchemeHandlers::Folders XdgSchemeHandlers::fromEnvironment() {
    const QString home = QDir::homePath();
    Folders folders;
    folders.config = split("XDG_CONFIG_HOME", {home + QStringLiteral("/.config")}) +
                     split("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    folders.data =
        split("XDG_DATA_HOME", {home + QStringLiteral("/.local/share")}) +
        split("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    return folders;
}

XdgSchemeHandlers::XdgSchemeHandlers(Folders folders) : _folders(std::move(folders)) {}

QStringList XdgSchemeHandlers::handlersFor(const QString& scheme) const {
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    QStringList lists;
    for (const QString& folder : _folders.config) {
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    }
    for (const QString& folder : _folders.data) {
        lists.append(folder + QStringLiteral("/applications/mimeapps.list"));
    }

    // Defaults first, then the added associations, then what the installed applications
    // declare; a removal hides an association of the same file and of every file after it.
    QStringList defaults;
    QStringList added;
    QStringList removed;
    const auto take = [&](const QStringList& ids, QStringList& into) {
        for (const QString& id : ids) {
            if (!removed.contains(id) && !into.contains(id)) {
                into.append(id);
            }
        }
    };
    for (const QString& list : lists) {
        const Sections sections = readKeyFile(list);
        removed += sections.value(QStringLiteral("Removed Associations")).value(mimeType);
        take(sections.value(QStringLiteral("Default Applications")).value(mimeType), defaults);
        take(sections.value(QStringLiteral("Added Associations")).value(mimeType), added);
    }
    QStringList declared;
    for (const QString& folder : _folders.data) {
        const Sections cache = readKeyFile(folder + QStringLiteral("/applications/mimeinfo.cache"));
        take(cache.value(QStringLiteral("MIME Cache")).value(mimeType), declared);
    }

    QStringList handlers;
    for (const QString& id : defaults + added + declared) {
        if (!handlers.contains(id) && installed(id)) {
            handlers.append(id);
        }
    }
    return handlers;
}

// A desktop file id names a file in an application folder.
bool XdgSchemeHandlers::installed(const QString& desktopId) const {
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')) ||
        desktopId.startsWith(QLatin1Char('.'))) {
        return false;
    }
    for (const QString& folder : _folders.data) {
        if (QFileInfo(folder + QStringLiteral("/applications/") + desktopId).isFile()) {
            return true;
        }
    }
    return false;
}

}  // namespace zanfolino
