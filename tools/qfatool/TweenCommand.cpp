// tween: in-betweens from the command line, through the editor's own
// InsertInBetweens, so the file written holds the frames the editor makes.

#include "Commands.h"

#include "document/BoneGraph.h"
#include "document/Tween.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace qfatool {

namespace {

const char kUsage[] = "qfatool tween: expected ANIM OUT --from A --frames N [--to B] "
                      "[--keep-lengths] [--ease] [--skeleton OBJ] (see qfatool --help)";

struct TweenArgs {
    std::vector<std::string> operands;
    std::optional<int32_t> from, to, frames;
    std::string skeleton;
    qfa::TweenOptions options;
};

// On a mistake prints one line and returns false.
bool ParseTweenArgs(const Args& args, TweenArgs& parsed) {
    const std::optional<CommandLine> line = ReadCommandLine(
        args, "qfatool tween: ",
        {{"--keep-lengths", "--ease"}, {"--skeleton"}, {"--from", "--to", "--frames"}});
    if (!line)
        return false;
    parsed.operands = line->operands;
    parsed.from = line->number("--from");
    parsed.to = line->number("--to");
    parsed.frames = line->number("--frames");
    parsed.skeleton = line->text("--skeleton").value_or("");
    if (line->has("--keep-lengths"))
        parsed.options.blend = qfa::TweenBlend::KeepLengths;
    parsed.options.ease = line->has("--ease");
    if (parsed.operands.size() != 2 || !parsed.from || !parsed.frames) {
        PrintError(kUsage);
        return false;
    }
    return true;
}

} // namespace

int Tween(const Args& args) {
    TweenArgs parsed;
    if (!ParseTweenArgs(args, parsed))
        return 1;
    const std::string& in = parsed.operands[0];
    // Settled before anything is read: OUT replaces neither ANIM nor OBJ.
    std::vector<Input> inputs = {{"ANIM", in}};
    if (!parsed.skeleton.empty())
        inputs.push_back({"OBJ", parsed.skeleton});
    const std::optional<Output> out = ClaimOutput("tween", "OUT", parsed.operands[1], inputs);
    if (!out)
        return kOutputIsInput;
    qfa::Document document;
    if (!parsed.skeleton.empty()) {
        qfa::Document skeleton;
        if (!LoadDocument(parsed.skeleton, skeleton, qfa::LoadMode::Skeleton))
            return 1;
        document.skeletonConstraints = std::move(skeleton.skeletonConstraints);
    }
    // A document load keeps the skeleton's bones, as in the editor.
    if (!LoadDocument(in, document))
        return 1;
    // Without bones every point would move on a straight line: say so rather
    // than quietly write a straight blend.
    if (parsed.options.blend == qfa::TweenBlend::KeepLengths && qfa::ShownBones(document).empty()) {
        PrintError("qfatool tween: --keep-lengths: " + in +
                   " has no bones of its own; give the object file whose bones to keep with "
                   "--skeleton OBJ");
        return 1;
    }
    // Frames count from 1 here, from 0 in the document.
    const int64_t from = int64_t{*parsed.from} - 1;
    const int64_t to = parsed.to ? int64_t{*parsed.to} - 1 : from + 1;
    const int64_t frameCount = static_cast<int64_t>(document.frames.size());
    if (from < 0 || from >= frameCount) {
        PrintError("qfatool tween: --from " + std::to_string(*parsed.from) + ": " + in +
                   " has frames 1 to " + std::to_string(frameCount));
        return 1;
    }
    // A default target past the end is the core's to refuse: A is the last frame.
    if (parsed.to && (to < 0 || to >= frameCount)) {
        PrintError("qfatool tween: --to " + std::to_string(to + 1) + ": " + in +
                   " has frames 1 to " + std::to_string(frameCount));
        return 1;
    }
    try {
        qfa::InsertInBetweens(document, static_cast<int32_t>(from),
                              static_cast<int32_t>(std::min<int64_t>(to, INT32_MAX)),
                              *parsed.frames, parsed.options);
    } catch (const qfa::TweenError& e) {
        PrintError(in + ": " + e.text());
        return 1;
    }
    return SaveOutput(*out, document);
}

} // namespace qfatool
