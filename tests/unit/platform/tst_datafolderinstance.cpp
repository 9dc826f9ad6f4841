// One app a data folder: two instances on one folder (by any path to it) and on two folders,
// the request to come to the front, and the lock of an app that no longer runs.
#include "platform/DataFolderInstance.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace zanfolino;

class DataFolderInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartOnTheSameFolderBringsTheFirstToTheFront() {
        QTemporaryDir top;
        const QString folder = top.filePath("data");
        DataFolderInstance first(folder);
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &DataFolderInstance::activationRequested);

        // The same folder by another path: through a link, and unclean.
        QVERIFY(QFile::link(folder, top.filePath("link")));
        for (const QString& path : {folder, top.filePath("link"), top.path() + "/./x/../data/"}) {
            DataFolderInstance second(path);
            QCOMPARE(second.folder(), first.folder());
            QVERIFY2(!second.claim(), qPrintable(path));
            QVERIFY(second.activateRunning());
        }
        QTRY_COMPARE(raised.size(), 3);
        QVERIFY(QFile::exists(QDir(folder).filePath(DataFolderInstance::LOCK_FILE)));
    }

    void twoFoldersRunTwoApps() {
        QTemporaryDir top;
        DataFolderInstance first(top.filePath("anna"));
        DataFolderInstance second(top.filePath("bert"));
        QVERIFY(first.claim());
        QVERIFY(second.claim());
        QVERIFY(first.claim());  // asking again keeps it
        QSignalSpy raised(&first, &DataFolderInstance::activationRequested);
        QVERIFY(second.activateRunning());  // its own socket, not the other's
        QCoreApplication::processEvents();
        QVERIFY(raised.isEmpty());
    }

    // The folder is free once its app has ended, also when it died and left its lock file
    // (and its socket) behind.
    void theFolderIsFreeOnceItsAppIsGone() {
        QTemporaryDir top;
        const QString folder = top.filePath("data");
        {
            DataFolderInstance first(folder);
            QVERIFY(first.claim());
        }
        DataFolderInstance again(folder);
        QVERIFY(again.claim());
        QSignalSpy raised(&again, &DataFolderInstance::activationRequested);
        DataFolderInstance later(folder);
        QVERIFY(!later.claim());
        QVERIFY(later.activateRunning());
        QTRY_COMPARE(raised.size(), 1);
    }

    void aDeadAppsLockIsTakenOver() {
        QTemporaryDir top;
        const QString folder = top.filePath("data");
        QDir().mkpath(folder);
        // What QLockFile writes: the process id (one no process has), the app and the host.
        QFile lock(QDir(folder).filePath(DataFolderInstance::LOCK_FILE));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147480000\nzanfolino\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        DataFolderInstance instance(folder);
        QVERIFY(instance.activateRunning() == false);
        QVERIFY(instance.claim());
    }
};

QTEST_GUILESS_MAIN(DataFolderInstanceTest)
#include "tst_datafolderinstance.moc"
