// The editor killed at random moments in the middle of a series of edits: a
// restart recovers exactly the state after a step whose record reached the
// disk, never a damaged one, and the game folder keeps every byte.
//
// The editor that is killed is this test program itself, started again with
// --edit-child: it runs the edit script and prints a line after each step.

#include "EditScript.h"
#include "EditorFixture.h"
#include "forms/Forms.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace qfa::test {

int RunEditChild(const QStringList& arguments) {
    // --edit-child WORKDIR RECOVERYDIR SEED
    if (arguments.size() < 5)
        return 2;
    QDir::setCurrent(arguments[2]);
    ScriptedPrompts prompts;
    MainState state;
    state.recoveryDir = FromFsPath(arguments[3]);
    Forms forms = CreateForms(state, prompts);
    forms.frmMain->showAtStart();
    forms.frmMain->Guarded([&] {
        forms.frmMain->LoadObjectFile(state.document.gameDir + "anims/walk.qfa",
                                      LoadMode::Document);
    });
    EditScript script(*forms.frmMain, prompts, arguments[4].toUInt());
    for (int i = 0; i < 100000; ++i) {
        script.step();
        std::printf("%d\n", i + 1);
        std::fflush(stdout);
    }
    return 0;
}

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

class CrashRecovery : public EditorFixture {
protected:
    // The points after each of the first `steps` steps of the script, the
    // file's own first, from an editor of the test's own without a journal;
    // with `during`, those after each nudge of the runs of each step.
    std::vector<Points> statesOf(uint32_t seed, int steps,
                                 std::vector<std::vector<Points>>* during = nullptr) {
        ScriptedPrompts quiet;
        MainState reference;
        Forms editor = CreateForms(reference, quiet);
        editor.frmMain->showAtStart();
        editor.frmMain->LoadObjectFile(gamePath("anims/walk.qfa"), LoadMode::Document);
        std::vector<Points> states{PointsOf(reference.document)};
        EditScript script(*editor.frmMain, quiet, seed);
        if (during) {
            during->assign(static_cast<size_t>(steps) + 1, {});
            script.afterNudge = [&] {
                (*during)[states.size()].push_back(PointsOf(reference.document));
            };
        }
        for (int i = 0; i < steps; ++i) {
            script.step();
            states.push_back(PointsOf(reference.document));
        }
        return states;
    }
};

TEST_F(CrashRecovery, KilledAtRandomMomentsARestartRecoversTheLastSyncedStep) {
    writeStandardGame();
    const auto game = FolderBytes(gameDir());
    std::mt19937 random(20261217);
    int recovered = 0;
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const uint32_t seed = 100 + static_cast<uint32_t>(kill);
        const std::string recoveryDir = dir.path("recovery-" + std::to_string(kill));
        const int wanted = std::uniform_int_distribution<int>(0, 25)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 4000)(random);

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--edit-child", Q(dir.path()), Q(recoveryDir), QString::number(seed)});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        while (out.count('\n') < wanted && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        QThread::usleep(static_cast<unsigned long>(extraMicroseconds)); // somewhere in a step
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        const int acked = static_cast<int>(out.count('\n'));
        ASSERT_GE(acked, wanted) << "the child stopped early";

        prompts.log.clear();
        prompts.answers = {Answer::Recover};
        state = MainState{};
        state.recoveryDir = recoveryDir;
        start();
        std::vector<std::vector<Points>> nudges;
        const std::vector<Points> states = statesOf(seed, acked + 1, &nudges);
        const Points now = PointsOf(state.document);
        const std::vector<Points>& inRun = nudges[static_cast<size_t>(acked) + 1];
        if (prompts.answers.empty()) {
            ++recovered;
            // Every step acknowledged was synced; the one after may have
            // been, and of a run of nudges, every nudge is synced as it lands.
            EXPECT_TRUE(now == states[static_cast<size_t>(acked)] ||
                        now == states[static_cast<size_t>(acked) + 1] ||
                        std::find(inRun.begin(), inRun.end(), now) != inRun.end())
                << acked << " steps acknowledged";
        } else {
            // No journal: nothing synced that differs from the file.
            EXPECT_TRUE(state.document.fileName.empty());
            EXPECT_TRUE(states[static_cast<size_t>(acked)] == states[0] ||
                        states[static_cast<size_t>(acked) + 1] == states[0]);
        }
        EXPECT_TRUE(prompts.texts(ScriptedPrompts::Shown::Message).empty());
        forms = Forms{};
        EXPECT_EQ(FolderBytes(gameDir()), game);
    }
    EXPECT_GT(recovered, 25);
}

} // namespace
} // namespace qfa::test
