#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <optional>

namespace zanfolino::test {

// A test of a fault that stops the app (a fatal message) runs its fatal part in a child
// process: the test function calls inDeathChild() and, when true, does the fatal thing;
// otherwise it calls deathOf(itself) and checks what the child wrote.
inline bool inDeathChild() {
    return qEnvironmentVariableIsSet("ZANFOLINO_DEATH_CHILD");
}

// Runs this test executable again with only `function`; what the child wrote when it ended
// abnormally, nullopt when it ran to its end.
inline std::optional<QString> deathOf(const char* function) {
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZANFOLINO_DEATH_CHILD"), QStringLiteral("1"));
    // QtTest's crash handler would otherwise look for a debugger to print a stack trace.
    environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTEST_DISABLE_CORE_DUMP"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);  // QtTest logs messages to stdout
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
    if (!child.waitForFinished()) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(child.readAll());
}

}  // namespace zanfolino::test
