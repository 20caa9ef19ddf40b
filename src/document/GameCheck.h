#pragma once
// Checks of a game folder: every file the editor reads from it, and the
// problems the editor or the game would meet in each. The rules live here and
// return plain findings; they print nothing. qfatool check writes them as JSON
// lines, and the editor can show the same findings.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qfa {

enum class Severity { Error, Warning, Info };

struct Finding {
    // The file as the user names it: relative to the game folder with "/"
    // separators ("anims/run.qfa"); a finding about the file list names it as
    // it was given.
    std::string file;
    long long line = 0; // 1-based; 0 when no line is known
    Severity severity = Severity::Error;
    std::string message;
    // The findings this one stands for: the closing line of a kind stands for
    // those it did not list.
    size_t count = 1;
};

// Receives the findings one at a time, in order, as they are found.
using FindingSink = std::function<void(Finding)>;

// Of one kind of finding that a file can hold without end (a keyword read as
// an index word, a bone naming a missing point, an entry leading outside the
// game folder ...), only the first this many in each file are given; then one
// finding of the same severity says how many more there are.
inline constexpr size_t kShownPerKind = 100;

// All findings at once, for a small game.
struct GameCheck {
    size_t filesChecked = 0;
    std::vector<Finding> findings;
};

// The threads a check uses by default: one for each core this process may run on.
int CheckThreads();

// Why the editor cannot load the bitmap file at path, or "" when it can.
// Decoding pictures needs QtGui, which the core does not link, so the caller
// brings it.
using BitmapProblem = std::function<std::string(const std::string& path)>;

// Checks, in this order and each file once: objects/trovak.qf, the body-part
// bitmaps stopa, noga and udo (".bmp") in trovak-gfx/, and every entry of the
// file list read from filesTxt (entries 0 to 5 under objects/, from 6 on under
// anims/). An empty entry, or one whose path leaves the game folder by its
// text or through a link (EntryResolvesInGameDir), is an error of the file
// list itself (file filesTxt, the entry's line), and that file is not read; an
// entry cut at the line limit is a warning there.
// Each finding goes to sink as it is found, in the order above; sink and
// bitmapProblem are called on the calling thread only. The files are checked on `threads`
// threads (0: CheckThreads()), the findings still in this order: those of a
// file wait until the files before it are done. Memory does not grow with the
// files or the list. Returns the count of files checked.
size_t CheckGame(std::string_view gameDir, std::string_view filesTxt,
                 const BitmapProblem& bitmapProblem, const FindingSink& sink, int threads = 0);
// The same, every finding kept.
GameCheck CheckGame(std::string_view gameDir, std::string_view filesTxt,
                    const BitmapProblem& bitmapProblem);

// The findings for one game file, read in document mode the way the editor
// opens it, but in one pass that keeps no frame, so memory does not grow with
// the file (a second pass only where frames follow bones: a bone is checked
// against every frame); `name` is how the findings call it. Errors: a file
// that cannot be opened, every load error with the editor's own text and
// line (after the warnings on how it read up to there; nothing more is said
// of such a file). Warnings, in this order: where
// the file reads differently from how it looks (ENDFILE or a keyword in other
// letters taken as a point's index word, NEXTFRAME or CONSTRAINTS where a
// coordinate is expected, words after a line holding only ENDFILE), frames
// that differ in point count, an animation whose first frame does not hold
// the figure's 20 points, a bone naming a point its frame does not have, an
// odd count of constraint numbers, a CONSTRAINTS section in an animation file
// (the editor drops it on save). Info: the first line that differs from what
// the editor's writer makes of the file ("not in the editor's layout").
// The warnings on how the file reads go to findings as they are found, the
// others once it is read through; a load error met after some of the first
// comes after them, and then nothing more is said. besideLayout: the
// comparison with the writer's text runs on a second thread.
void CheckGameFile(std::string_view path, std::string_view name, const FindingSink& findings,
                   bool besideLayout);
// The same into a list, beside the layout when there are cores for it.
void CheckGameFile(std::string_view path, std::string_view name, std::vector<Finding>& findings);

} // namespace qfa
