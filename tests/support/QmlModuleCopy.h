#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace zanfolino::test {

// The app's QML module as files in a folder of its own, with a qmldir that names them, so
// that a test can load its components without the app's resources: add `target` to the
// engine's import paths and `import Zanfolino`.
inline bool copyQmlModule(const QString& target) {
    const QString source = qEnvironmentVariable("ZANFOLINO_TEST_DATA") + "/../../app/qml";
    QFile qmldir(target + "/Zanfolino/qmldir");
    if (!QDir().mkpath(target + "/Zanfolino") || !qmldir.open(QIODevice::WriteOnly)) {
        return false;
    }
    qmldir.write("module Zanfolino\n");
    QDirIterator it(source, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = "qml/" + QDir(source).relativeFilePath(file);
        const QString copy = target + "/Zanfolino/" + relative;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(file, copy)) {
            return false;
        }
        const QString name = QFileInfo(file).baseName();
        qmldir.write(QString("%1%2 1.0 %3\n")
                         .arg(name == "Theme" ? "singleton " : "", name, relative)
                         .toUtf8());
    }
    return true;
}

}  // namespace zanfolino::test
