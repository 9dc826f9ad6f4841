#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace zanfolino::test {

// The built game service as a process of its own, on a free port with a temporary database,
// HTTPS with the machine's local certificate (scripts/setup-local makes it when missing).
class ServiceProcess {
public:
    static constexpr int WAIT_MS = 15000;

    ~ServiceProcess() { stop(); }

    static QString localFile(const char* name) {
        return QDir(QStringLiteral(ZANFOLINO_LOCAL_DIR)).filePath(QString::fromLatin1(name));
    }

    // Starts it and waits until it listens; false when it does not.
    bool start() {
        if (!QFile::exists(localFile("server.pem")) || !QFile::exists(localFile("ca.pem"))) {
            QProcess::execute(QStringLiteral(ZANFOLINO_SETUP_LOCAL), {});
        }
        _secret = readSecret();
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        _baseUrl = QStringLiteral("https://localhost:%1/").arg(port);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(QStringLiteral(ZANFOLINO_SERVER_BIN),
                       {"--port", QString::number(port), "--cert", localFile("server.pem"), "--key",
                        localFile("server.key"), "--secret-file", localFile("local.conf"), "--db",
                        database(), "--base-url", _baseUrl, "--outbox", _dir.filePath("outbox")});
        if (!_process.waitForStarted(WAIT_MS)) {
            return false;
        }
        QByteArray output;
        return QTest::qWaitFor(
                   [&] {
                       output += _process.readAllStandardOutput();
                       return output.contains("listening") || _process.state() != QProcess::Running;
                   },
                   WAIT_MS) &&
               _process.state() == QProcess::Running;
    }

    void stop() {
        if (_process.state() == QProcess::Running) {
            _process.terminate();
            if (!_process.waitForFinished(WAIT_MS)) {
                _process.kill();
                _process.waitForFinished(WAIT_MS);
            }
        }
    }

    // One value of a query on its database (sqlite3), for checks of what it keeps.
    QString query(const QString& sql) const {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {database(), sql});
        sqlite.waitForFinished(WAIT_MS);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    QString baseUrl() const { return _baseUrl; }
    QString secret() const { return _secret; }
    QString database() const { return _dir.filePath(QStringLiteral("service.db")); }

private:
    static QString readSecret() {
        QFile file(localFile("local.conf"));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("app_secret=")) {
                return QString::fromUtf8(line.mid(11).trimmed());
            }
        }
        return {};
    }

    QTemporaryDir _dir;
    QProcess _process;
    QString _baseUrl;
    QString _secret;
};

}  // namespace zanfolino::test
