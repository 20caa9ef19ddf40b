#pragma once
// A pose on the clipboard: points of one frame, each with its index and its
// exact position, in two forms. Our own form (kPoseMimeType) carries the
// float bits, so a paste gives back every coordinate bit for bit; the plain
// text form is the animation layout, a point a line, for a text editor or
// another program. Pasting takes either, and refuses anything else with a
// reason and without changing anything.

#include "document/Document.h"
#include "platform/Errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfa {

// Clipboard contents that hold no pose, or a pose that does not fit the frame.
// The text says why, for the user.
class PasteError : public Error {
public:
    using Error::Error;
};

struct PosePoint {
    int32_t index = 0; // 0-based point index in the frame
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const PosePoint&, const PosePoint&) = default;
};

// Points in ascending index order, each index once, at least one point.
using Pose = std::vector<PosePoint>;

inline constexpr char kPoseMimeType[] = "application/x-qfaeditor-pose";

// The selected points of `frame` (entry i for point i; entries without a
// point are skipped), or every point when none is selected.
Pose CopyPose(const Frame& frame, const std::vector<bool>& selected);

// Our own form: the line "QFAPOSE 1", then one line a point: the 0-based index
// in decimal and the bits of x, y and z as eight hex digits each, as in
// "14 3f800000 00000000 c0100000".
std::string PoseMimeData(const Pose& pose);

// The animation layout, a point a line: the point's number from 1, as the
// animation writer labels it, and x, y, z as the writer writes them (15
// significant digits, which read back to the same floats), as in
// "15 1 0 -2.25".
std::string PoseText(const Pose& pose);

// The pose in our own form. PasteError when it is not exactly that form.
Pose ParsePoseMimeData(std::string_view data);

// The pose in plain text that reads as animation points: groups of four words
// (a point number from 1, then x, y, z as the file reader takes them),
// separated by blanks and line ends in any way (LF, CR LF or a CR alone); one
// "ENDFILE" may end it. PasteError, saying where and why, for anything else:
// another word, a number that does not convert, a group cut short, a point
// given twice, no points at all.
Pose ParsePoseText(std::string_view text);

// What the clipboard offers, as the window reads it: our own form when
// present (it wins, being exact), else the plain text.
Pose PoseFromClipboard(const std::optional<std::string>& own, const std::string& text);

// Every copied index takes the copied position (x, y and z; drag origins are
// left alone). PasteError, with the frame unchanged, when an index has no
// point in the frame.
void PastePose(Frame& frame, const Pose& pose);

// The frame that "insert as a new frame" adds: a copy of `current` with the
// pose pasted on it. PasteError as PastePose.
Frame FrameWithPose(const Frame& current, const Pose& pose);

// The pose moved so that its point `root` (the bone graph's root) lands on
// that point of `frame`: x and y moved by one offset, z as copied, so the pose
// stands where the figure stands. PasteError, saying why, when there is no
// root (-1: no bones), when the pose lacks it, when a point has no place in
// the frame (as PastePose), or when a moved coordinate would not be finite.
Pose PoseAtRoot(const Pose& pose, const Frame& frame, int32_t root);

// Frames on the clipboard: a range copied from the timeline, as text in the
// animation file's own layout (what the writer makes, so a text editor or a
// second editor takes it as it is). Our own type carries the same text and
// says that it is frames even when it holds one frame.
inline constexpr char kFramesMimeType[] = "application/x-qfaeditor-frames";

// The frames in the animation writer's layout, ENDFILE last.
std::string FramesText(const std::vector<Frame>& frames);

// True when the clipboard holds frames rather than a pose: our own frames
// type, or text with a NEXTFRAME word.
bool ClipboardHoldsFrames(const std::optional<std::string>& ownFrames, std::string_view text);

// Frames in the animation file's layout: groups of four words (a label, then
// x, y, z as the file reader takes them) separated by blanks and line ends in
// any way, NEXTFRAME between frames, ENDFILE ending it. PasteError, saying
// where and why, for anything else: a bone list, a number that does not
// convert, a point cut short, a frame without points. Drag origins are at the
// positions.
std::vector<Frame> ParseFramesText(std::string_view text);

} // namespace qfa
