#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace zanfolino::test {

// A file under tests/data/tracking; fails the test when it cannot be read.
inline QByteArray trackingFixture(const QString& name) {
    QFile file(qEnvironmentVariable("ZANFOLINO_TEST_DATA") + QStringLiteral("/tracking/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    }
    return file.readAll();
}

}  // namespace zanfolino::test
