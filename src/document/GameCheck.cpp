#include "GameCheck.h"

#include "NameTables.h"
#include "OpenMenu.h"
#include "TextFormat.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <set>

namespace qfa {

namespace {

// The lines that the words shaping a document were read from: each
// "NEXTFRAME", the first "CONSTRAINTS" and each constraint number. Lines and
// words are split as the reader splits them; only files that loaded are
// located, so no line here is over-long.
struct WordLines {
    std::vector<long long> nextFrames;
    long long constraints = 0;
    std::vector<long long> numbers;
};

WordLines LocateWords(std::string_view bytes) {
    WordLines where;
    long long line = 0;
    bool inConstraints = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t lf = std::min(bytes.find('\n', pos), bytes.size());
        ++line;
        const std::string_view text = TrimControl(bytes.substr(pos, lf - pos));
        pos = lf + 1;
        if (text.empty() || text == "ENDFILE")
            continue;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && text[i] == ' ')
                ++i;
            const size_t start = i;
            while (i < text.size() && text[i] != ' ')
                ++i;
            const std::string_view word = text.substr(start, i - start);
            if (word.empty())
                break;
            if (word == "NEXTFRAME") {
                where.nextFrames.push_back(line);
            } else if (word == "CONSTRAINTS") {
                if (!inConstraints)
                    where.constraints = line;
                inConstraints = true;
            } else if (inConstraints) {
                where.numbers.push_back(line);
            }
        }
    }
    return where;
}

// Entry i of lines, or 0 (no line known) past its end.
long long LineAt(const std::vector<long long>& lines, size_t i) {
    return i < lines.size() ? lines[i] : 0;
}

std::string Points(size_t count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

// The warnings about the document's shape; `where` locates a warning's line.
void CheckShape(const Document& document, bool animation, std::string_view bytes,
                std::string_view name, std::vector<Finding>& findings) {
    std::optional<WordLines> located;
    const auto where = [&]() -> const WordLines& {
        if (!located)
            located = LocateWords(bytes);
        return *located;
    };
    const auto warn = [&](long long line, std::string message) {
        findings.push_back({std::string(name), line, Severity::Warning, std::move(message)});
    };
    const std::vector<Frame>& frames = document.frames;

    for (size_t f = 1; f < frames.size(); ++f)
        if (frames[f].size() != frames[0].size()) {
            // Frame f begins at the f-th "NEXTFRAME".
            warn(LineAt(where().nextFrames, f - 1), "frames differ in point count: frame 1 has " +
                                                        Points(frames[0].size()) + ", frame " +
                                                        std::to_string(f + 1) + " has " +
                                                        std::to_string(frames[f].size()));
            break;
        }

    if (animation && frames[0].size() != static_cast<size_t>(kSkeletonPointCount))
        warn(0, "the first frame holds " + Points(frames[0].size()) + ", not " +
                    std::to_string(kSkeletonPointCount) +
                    ": the editor lists them by number, not by the figure's names");

    // A number n names a point of frame f when 1 <= n <= its point count. The
    // fewest points up to each frame find the first frame that lacks point n.
    const std::vector<int32_t>& bones = document.fileConstraints;
    std::vector<size_t> fewest(frames.size());
    for (size_t f = 0; f < frames.size(); ++f)
        fewest[f] = f == 0 ? frames[0].size() : std::min(fewest[f - 1], frames[f].size());
    for (size_t k = 0; k + 1 < bones.size(); k += 2) {
        const auto bone = [&] {
            return "bone " + std::to_string(bones[k]) + "-" + std::to_string(bones[k + 1]);
        };
        for (size_t end = k; end < k + 2; ++end) {
            const int32_t n = bones[end];
            if (n < 1) {
                warn(LineAt(where().numbers, end),
                     bone() + " names point " + std::to_string(n) +
                         ", but points are numbered from 1: the bone is never drawn");
                break;
            }
            // fewest is non-increasing: find the first frame with fewer than n points.
            const auto lacking =
                std::partition_point(fewest.begin(), fewest.end(),
                                     [n](size_t count) { return count >= static_cast<size_t>(n); });
            if (lacking != fewest.end()) {
                const size_t f = static_cast<size_t>(lacking - fewest.begin());
                warn(LineAt(where().numbers, end), bone() + " names point " + std::to_string(n) +
                                                       ", but frame " + std::to_string(f + 1) +
                                                       " has " + Points(frames[f].size()) +
                                                       ": the bone is not drawn there");
                break;
            }
        }
    }

    if (bones.size() % 2 == 1)
        warn(LineAt(where().numbers, bones.size() - 1),
             "odd count of constraint numbers (" + std::to_string(bones.size()) + "): the last, " +
                 std::to_string(bones.back()) + ", forms no bone");

    if (animation && bytes.find("CONSTRAINTS") != std::string_view::npos && where().constraints > 0)
        warn(where().constraints, "a CONSTRAINTS section in an animation file: the editor draws "
                                  "its bones but drops them when it saves");
}

std::string Relative(std::string_view folder, std::string_view entry) {
    std::string name(folder);
    name += '/';
    for (const char c : entry)
        name += IsPathSeparator(c) ? '/' : c;
    return name;
}

// One file on its way through the check: read and loaded, then compared with
// the writer's layout. A folder of files reuses two of these.
struct FileCheck {
    std::string name;
    bool animation = false;
    bool loaded = false;
    Document document;
    std::string bytes; // the whole file, as read
    std::vector<Finding> findings;
};

// The first step: the one read of the file, the load and the shape warnings.
void Load(std::string_view path, std::string_view name, FileCheck& file) {
    file.name = std::string(name);
    file.findings.clear();
    file.bytes.clear();
    file.loaded = false;
    const auto error = [&](long long line, std::string message) {
        file.findings.push_back({file.name, line, Severity::Error, std::move(message)});
    };
    ResetForLoad(file.document, LoadMode::Document);
    LineReader reader(kMaxLineLength);
    if (!reader.open(path)) {
        error(0, "Could not open file! (" + reader.errorString() + ")");
        return;
    }
    // The reader hands every byte on for the layout comparison.
    reader.copyBytesTo(&file.bytes);
    try {
        ReadObjectText(reader, file.document, LoadMode::Document);
    } catch (const LoadError& e) {
        error(e.line(), e.text());
        return;
    } catch (const Error& e) {
        error(0, e.text());
        return;
    }
    file.loaded = true;
    file.animation = IsAnimationPath(path);
    CheckShape(file.document, file.animation, file.bytes, file.name, file.findings);
}

// The second step, for a file that loaded: its bytes against what the writer
// makes of it.
void CompareLayout(FileCheck& file) {
    if (!file.loaded)
        return;
    const size_t differs = FirstDifferenceFromObjectText(file.document, file.animation, file.bytes);
    if (differs == std::string_view::npos)
        return;
    const auto before = file.bytes.begin() + static_cast<std::ptrdiff_t>(differs);
    file.findings.push_back({file.name, std::count(file.bytes.begin(), before, '\n') + 1LL,
                             Severity::Info,
                             "not in the editor's layout (qfatool normalize writes it so)"});
}

} // namespace

void CheckGameFile(std::string_view path, std::string_view name, std::vector<Finding>& findings) {
    FileCheck file;
    Load(path, name, file);
    CompareLayout(file);
    findings.insert(findings.end(), file.findings.begin(), file.findings.end());
}

GameCheck CheckGame(std::string_view gameDir, std::string_view filesTxt,
                    const BitmapProblem& bitmapProblem) {
    GameCheck result;
    std::string base(gameDir);
    if (!base.empty() && !IsPathSeparator(base.back()))
        base += kPathSeparator;
    const auto pathOf = [&](const std::string& name) { return base + ToNativeSeparators(name); };
    // Each file's comparison with the writer's layout runs on a second thread
    // while the next file is read and loaded; findings still come file by
    // file, in order.
    std::array<FileCheck, 2> files;
    size_t next = 0;
    FileCheck* comparing = nullptr;
    std::future<void> compared;
    const auto finishComparing = [&] {
        if (!comparing)
            return;
        compared.get();
        result.findings.insert(result.findings.end(), comparing->findings.begin(),
                               comparing->findings.end());
        comparing = nullptr;
    };
    std::set<std::string> seen; // a file listed twice is checked once
    const auto checkText = [&](const std::string& name) {
        if (!seen.insert(name).second)
            return;
        ++result.filesChecked;
        FileCheck& file = files[next++ % files.size()];
        Load(pathOf(name), name, file);
        finishComparing();
        comparing = &file;
        compared = std::async(std::launch::async, [&file] { CompareLayout(file); });
    };
    const auto add = [&](Finding finding) {
        finishComparing();
        result.findings.push_back(std::move(finding));
    };

    checkText("objects/trovak.qf");
    for (const size_t slot : {0, 2, 4}) { // stopa, noga, udo: each fills two slots
        const std::string name = "trovak-gfx/" + std::string(partImageNames[slot]) + ".bmp";
        ++result.filesChecked;
        const std::string problem = bitmapProblem(pathOf(name));
        if (!problem.empty())
            add({name, 0, Severity::Error, problem});
    }

    const std::string list(filesTxt);
    LineReader reader(kMaxLineLength);
    if (!reader.open(filesTxt)) {
        add({list, 0, Severity::Error, "Could not open file! (" + reader.errorString() + ")"});
        return result;
    }
    // Every line is an entry, as read (cut at the line limit, as the editor does).
    std::vector<std::string> entries;
    try {
        std::string_view line;
        bool tooLong = false;
        while (reader.next(line, tooLong))
            entries.emplace_back(line);
    } catch (const Error& e) {
        add({list, reader.lineNumber() + 1, Severity::Error, e.text()});
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::string& entry = entries[k];
        const long long at = static_cast<long long>(k) + 1;
        const std::string folder = k < static_cast<size_t>(kObjectEntries) ? "objects" : "anims";
        if (entry.empty()) {
            add({list, at, Severity::Error,
                 "entry " + std::to_string(k) + " is empty: its menu item opens no file"});
        } else if (!EntryStaysInGameDir(folder, entry)) {
            add({list, at, Severity::Error,
                 "entry " + std::to_string(k) + " '" + entry +
                     "' leads outside the game folder: the editor does not open it"});
        } else {
            checkText(Relative(folder, entry));
        }
    }
    finishComparing();
    return result;
}

} // namespace qfa
