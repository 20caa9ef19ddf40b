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
};

struct GameCheck {
    size_t filesChecked = 0;
    std::vector<Finding> findings;
};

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
GameCheck CheckGame(std::string_view gameDir, std::string_view filesTxt,
                    const BitmapProblem& bitmapProblem);

// The findings for one game file, read in document mode the way the editor
// opens it, but in one pass that keeps no frame, so memory does not grow with
// the file (a second pass only where frames follow bones: a bone is checked
// against every frame); `name` is how the findings call it. Errors: a file
// that cannot be opened, every load error with the editor's own text and
// line; nothing else is said of such a file. Warnings, in this order: where
// the file reads differently from how it looks (ENDFILE or a keyword in other
// letters taken as a point's index word, NEXTFRAME or CONSTRAINTS where a
// coordinate is expected, words after a line holding only ENDFILE), frames
// that differ in point count, an animation whose first frame does not hold
// the figure's 20 points, a bone naming a point its frame does not have, an
// odd count of constraint numbers, a CONSTRAINTS section in an animation file
// (the editor drops it on save). Info: the first line that differs from what
// the editor's writer makes of the file ("not in the editor's layout").
void CheckGameFile(std::string_view path, std::string_view name, std::vector<Finding>& findings);

} // namespace qfa
