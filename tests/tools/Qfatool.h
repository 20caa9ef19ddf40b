#pragma once
// Runs qfatool as its own process, the way modders run it.

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qfa::test {

struct ToolRun {
    int exitCode = -1; // -1 when it crashed or did not finish
    std::string out;
    std::string err;
};

// Runs in `workingDir` when one is given, so that paths can be relative to it.
inline ToolRun Qfatool(const std::vector<std::string>& args, const std::string& workingDir = {}) {
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromStdString(a);
    QProcess process;
    if (!workingDir.empty())
        process.setWorkingDirectory(QString::fromStdString(workingDir));
    process.start(QString::fromUtf8(QFATOOL_PATH), list);
    // Wine, busy with other tests, now and then fails to create a process at
    // all ("Internal error"): that start is tried again. What qfatool does
    // once started is never retried.
    for (int retry = 0;
         retry < 3 && !process.waitForStarted(60000) && process.error() == QProcess::FailedToStart;
         ++retry)
        process.start(QString::fromUtf8(QFATOOL_PATH), list);
    EXPECT_TRUE(process.waitForFinished(60000))
        << "qfatool did not finish: " << process.errorString().toStdString();
    ToolRun run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace qfa::test
