#include "PoseClipboard.h"

#include "document/NameTables.h"
#include "document/TextFormat.h"
#include "platform/Conversions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace qfa {

namespace {

constexpr std::string_view kMimeHeader = "QFAPOSE 1";

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string Quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

void AppendHex(std::string& out, float value) {
    char buf[8];
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 7; i >= 0; --i)
        buf[7 - i] = "0123456789abcdef"[(bits >> (4 * i)) & 0xF];
    out.append(buf, 8);
}

std::optional<float> FromHex(std::string_view text) {
    if (text.size() != 8)
        return std::nullopt;
    uint32_t bits = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        bits = bits << 4 | static_cast<uint32_t>(digit);
    }
    const float value = std::bit_cast<float>(bits);
    // A frame never holds an infinity or a NaN: the reader and the editing
    // commands keep them out, and the writer could not write them.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Throws when an index is missing from the frame, before anything changes.
void CheckFits(const Frame& frame, const Pose& pose) {
    for (const PosePoint& p : pose)
        if (p.index < 0 || static_cast<size_t>(p.index) >= frame.size())
            throw PasteError("The pose has point " + std::to_string(int64_t{p.index} + 1) +
                             ", but this frame has " + std::to_string(frame.size()) + " point" +
                             (frame.size() == 1 ? "" : "s") + ". Nothing was pasted.");
}

struct Word {
    std::string_view text;
    size_t line;
};

// The words of the text with the lines they stand on.
std::vector<Word> SplitWords(std::string_view text) {
    std::vector<Word> words;
    size_t line = 1;
    for (size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            // A line ends in LF, CR LF or CR alone (as old Mac programs write).
            line += text[i] == '\n' ||
                    (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        words.push_back({text.substr(start, i - start), line});
    }
    return words;
}

} // namespace

Pose CopyPose(const Frame& frame, const std::vector<bool>& selected) {
    const size_t count = std::min(selected.size(), frame.size());
    const bool any = std::find(selected.begin(), selected.begin() + static_cast<ptrdiff_t>(count),
                               true) != selected.begin() + static_cast<ptrdiff_t>(count);
    Pose pose;
    for (size_t i = 0; i < frame.size(); ++i)
        if (!any || (i < count && selected[i]))
            pose.push_back({static_cast<int32_t>(i), frame[i].x, frame[i].y, frame[i].z});
    return pose;
}

std::string PoseMimeData(const Pose& pose) {
    std::string out(kMimeHeader);
    out += '\n';
    for (const PosePoint& p : pose) {
        AppendInt(out, p.index);
        for (const float v : {p.x, p.y, p.z}) {
            out += ' ';
            AppendHex(out, v);
        }
        out += '\n';
    }
    return out;
}

std::string PoseText(const Pose& pose) {
    std::string out;
    for (const PosePoint& p : pose) {
        AppendInt(out, int64_t{p.index} + 1);
        for (const float v : {p.x, p.y, p.z}) {
            out += ' ';
            AppendFloat(out, v);
        }
        out += '\n';
    }
    return out;
}

Pose ParsePoseMimeData(std::string_view data) {
    std::vector<std::string_view> lines = SplitAt(data, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back(); // the line end of the last line
    auto damaged = [](size_t line) {
        return PasteError("The pose on the clipboard is damaged (line " + std::to_string(line + 1) +
                          "). Nothing was pasted.");
    };
    if (lines.empty() || lines[0] != kMimeHeader)
        throw damaged(0);
    if (lines.size() == 1)
        throw PasteError("The pose on the clipboard holds no points. Nothing was pasted.");
    Pose pose;
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::vector<std::string_view> fields = SplitAt(lines[n], ' ');
        if (fields.size() != 4)
            throw damaged(n);
        int32_t index = -1;
        const std::string_view digits = fields[0];
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            index < 0 || (!pose.empty() && index <= pose.back().index))
            throw damaged(n);
        const std::optional<float> x = FromHex(fields[1]), y = FromHex(fields[2]),
                                   z = FromHex(fields[3]);
        if (!x || !y || !z)
            throw damaged(n);
        pose.push_back({index, *x, *y, *z});
    }
    return pose;
}

Pose ParsePoseText(std::string_view text) {
    std::vector<Word> words = SplitWords(text);
    if (!words.empty() && words.back().text == "ENDFILE")
        words.pop_back();
    auto refuse = [](const Word& w, const std::string& why) {
        return PasteError("The clipboard text is not a pose: line " + std::to_string(w.line) +
                          ": " + why + ". Nothing was pasted.");
    };
    if (words.empty())
        throw PasteError("The clipboard holds no pose. Nothing was pasted.");

    Pose pose;
    for (size_t k = 0; k < words.size(); k += 4) {
        const Word& label = words[k];
        if (label.text == "NEXTFRAME")
            throw refuse(label, "a pose is one frame, and NEXTFRAME starts another");
        const std::optional<int32_t> number = ParseInt(label.text);
        if (!number || *number < 1)
            throw refuse(label, Quoted(label.text) + " is not a point number (they count from 1)");
        if (k + 3 >= words.size())
            throw refuse(words.back(), "point " + std::string(label.text) + " has " +
                                           std::to_string(words.size() - k - 1) +
                                           " of its 3 coordinates");
        float xyz[3];
        for (int c = 0; c < 3; ++c) {
            const Word& w = words[k + 1 + static_cast<size_t>(c)];
            const std::optional<float> v = ParseFloat(w.text);
            if (!v)
                throw refuse(w, Quoted(w.text) + " is not a valid floating point value");
            xyz[c] = *v;
        }
        pose.push_back({*number - 1, xyz[0], xyz[1], xyz[2]});
    }
    std::stable_sort(pose.begin(), pose.end(),
                     [](const PosePoint& a, const PosePoint& b) { return a.index < b.index; });
    for (size_t i = 1; i < pose.size(); ++i)
        if (pose[i].index == pose[i - 1].index)
            throw PasteError("The clipboard text is not a pose: point " +
                             std::to_string(int64_t{pose[i].index} + 1) +
                             " is given twice. Nothing was pasted.");
    return pose;
}

Pose PoseFromClipboard(const std::optional<std::string>& own, const std::string& text) {
    return own ? ParsePoseMimeData(*own) : ParsePoseText(text);
}

void PastePose(Frame& frame, const Pose& pose) {
    CheckFits(frame, pose);
    for (const PosePoint& p : pose) {
        threeval& point = frame[static_cast<size_t>(p.index)];
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
    }
}

Frame FrameWithPose(const Frame& current, const Pose& pose) {
    Frame frame = current;
    PastePose(frame, pose);
    return frame;
}

Pose PoseAtRoot(const Pose& pose, const Frame& frame, int32_t root) {
    if (root < 0)
        throw PasteError("This figure has no bones, so it has no root to paste the pose at. "
                         "Nothing was pasted.");
    CheckFits(frame, pose);
    const auto at =
        std::find_if(pose.begin(), pose.end(), [&](const PosePoint& p) { return p.index == root; });
    if (at == pose.end()) {
        std::string name = "point " + std::to_string(int64_t{root} + 1);
        if (frame.size() == static_cast<size_t>(kSkeletonPointCount))
            name += " (" + std::string(pointNames[static_cast<size_t>(root)]) + ")";
        throw PasteError("The pose does not hold " + name +
                         ", the figure's root, so it cannot be put where the figure stands: "
                         "copy the pose with it. Nothing was pasted.");
    }
    // The difference of two floats of like size is exact in double, so the
    // root lands on the frame's root bit for bit.
    const threeval& target = frame[static_cast<size_t>(root)];
    const double dx = static_cast<double>(target.x) - at->x;
    const double dy = static_cast<double>(target.y) - at->y;
    Pose moved = pose;
    for (PosePoint& p : moved) {
        p.x = static_cast<float>(p.x + dx);
        p.y = static_cast<float>(p.y + dy);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            throw PasteError("Put where the figure stands, point " +
                             std::to_string(int64_t{p.index} + 1) +
                             " of the pose would lie out of range. Nothing was pasted.");
    }
    return moved;
}

std::string FramesText(const std::vector<Frame>& frames) {
    Document document;
    document.frames = frames;
    return ObjectText(document, true);
}

bool ClipboardHoldsFrames(const std::optional<std::string>& ownFrames, std::string_view text) {
    if (ownFrames)
        return true;
    const std::vector<Word> words = SplitWords(text);
    return std::any_of(words.begin(), words.end(),
                       [](const Word& w) { return w.text == "NEXTFRAME"; });
}

std::vector<Frame> ParseFramesText(std::string_view text) {
    std::vector<Word> words = SplitWords(text);
    if (!words.empty() && words.back().text == "ENDFILE")
        words.pop_back();
    auto refuse = [](const Word& w, const std::string& why) {
        return PasteError("The clipboard text is not frames: line " + std::to_string(w.line) +
                          ": " + why + ". Nothing was pasted.");
    };
    if (words.empty())
        throw PasteError("The clipboard holds no frames. Nothing was pasted.");
    std::vector<Frame> frames(1);
    size_t frameStart = 0; // the word that began the frame being read
    auto endFrame = [&](size_t at) {
        if (frames.back().empty())
            throw refuse(words[std::min(at, words.size() - 1)],
                         "frame " + std::to_string(frames.size()) + " has no points");
    };
    for (size_t k = 0; k < words.size();) {
        const Word& label = words[k];
        if (label.text == "NEXTFRAME") {
            endFrame(k);
            frames.emplace_back();
            frameStart = ++k;
            continue;
        }
        if (label.text == "CONSTRAINTS")
            throw refuse(label, "a bone list (CONSTRAINTS) belongs to an object file, not to "
                                "frames");
        float xyz[3];
        for (int c = 0; c < 3; ++c) {
            const size_t at = k + 1 + static_cast<size_t>(c);
            if (at >= words.size() || words[at].text == "NEXTFRAME")
                throw refuse(words[at - 1], "point " + std::to_string(frames.back().size() + 1) +
                                                " of frame " + std::to_string(frames.size()) +
                                                " has " + std::to_string(c) +
                                                " of its 3 coordinates");
            const std::optional<float> v = ParseFloat(words[at].text);
            if (!v)
                throw refuse(words[at],
                             Quoted(words[at].text) + " is not a valid floating point value");
            xyz[c] = *v;
        }
        threeval point;
        point.x = point.originX = xyz[0];
        point.y = point.originY = xyz[1];
        point.z = point.originZ = xyz[2];
        frames.back().push_back(point);
        k += 4;
    }
    endFrame(frameStart);
    return frames;
}

} // namespace qfa
