#pragma once
// A working folder with a small game of the test's own, and the four windows
// started on it with scripted prompts.

#include "ScriptedPrompts.h"
#include "forms/Forms.h"
#include "support/TempDir.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// Failures show texts as text, not as the bytes of their characters.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace qfa::test {

// A 20-point figure frame in the writer's animation layout: point i at
// x = i / 10, y = 0, z = i / 5 + offset.
std::string FigureFrame(float offset = 0);
// n frames of FigureFrame(k) separated by NEXTFRAME, then ENDFILE.
std::string FigureAnimation(int frames);
// The skeleton object file: one 20-point frame and bones 1-2, 2-3.
std::string SkeletonFile();

// Where a drag at 100 % puts a point that started at `origin` when the mouse
// travels `by` pixels (x mirrored, so travel to the right lowers x): the
// origin as the user reads it plus 0.04 a pixel, stored as the nearest float.
float DraggedX(float originX, int by);
float DraggedZ(float originZ, int by);
// `frames` frames of 20 points 25 pixels apart: point i of frame k at
// x = 2 - i % 5, y = 100k + i, z = 1 + i / 5 + 0.2k, in the writer's layout.
std::string GridAnimation(int frames);
// Where point i of frame k of GridAnimation is drawn.
QPoint GridPixel(int i, int k = 0);

// The box of a file that cannot be opened: "Could not open file!", then the
// file as a message names it (native separators) and why.
QString CouldNotOpen(std::string_view shownPath, const QString& reason);
// Every file under a folder, by its path, with its bytes.
std::map<QString, std::string> FolderBytes(const std::string& folder);
// The system's own words for a file that does not exist, as the platform gives
// them ("No such file or directory" on Linux).
QString NoSuchFileReason();

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game folder, ending in the native separator.
    std::string gameDir() const;
    // A file inside the game folder.
    std::string gamePath(std::string_view relative) const;

    void writeSettings(bool english = true);
    void writeBitmaps();
    void writeSkeleton();
    // data/files.txt and the caption files from whole texts.
    void writeLists(const std::string& files, const std::string& english,
                    const std::string& polish = {});
    void writeGameFile(std::string_view relative, std::string_view text);
    // Settings, bitmaps, skeleton, six objects, two animations (walk.qfa with
    // 3 frames, wave.qfa with 5), their lists, and an existing backup archive
    // so that no backup is made.
    void writeStandardGame();

    void start();
    TfrmMain& main() { return *forms.frmMain; }
    void open(std::string_view relative); // loads a game file in document mode
    // Starts the standard game in an active window (the first time), then
    // writes GridAnimation(frames) to `file` and opens it, with no prompt.
    void openGrid(int frames = 3, const char* file = "anims/grid.qfa");
    std::vector<int> selected(); // the selected rows of the points list
    // The caption as the title bar shows it, the unsaved mark resolved.
    QString shownTitle();

    TempDir dir;
    ScriptedPrompts prompts;
    MainState state;
    Forms forms;

private:
    QString oldCurrent_;
};

} // namespace qfa::test
