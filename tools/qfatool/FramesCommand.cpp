// frames: the editor's commands on a range of frames from the command line,
// through the same core functions (document/FrameOps), so the file written
// holds exactly the frames the editor makes on that range.

#include "Commands.h"

#include "document/BoneGraph.h"
#include "document/FrameOps.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace qfatool {

namespace {

const char kName[] = "qfatool frames: ";
const char kUsage[] =
    "qfatool frames: expected ANIM OUT OPERATION --from A --to B, OPERATION one of delete, "
    "duplicate, reverse, hold --times N, retime --frames N [--keep-lengths] [--ease] "
    "[--skeleton OBJ], loop --frames N [--skeleton OBJ] (see qfatool --help)";

struct Operation {
    const char* name;
    qfa::FrameOp op;
    const char* countOption; // the option that gives its count, if any
};

const Operation kOperations[] = {
    {"delete", qfa::FrameOp::Delete, nullptr},    {"duplicate", qfa::FrameOp::Duplicate, nullptr},
    {"reverse", qfa::FrameOp::Reverse, nullptr},  {"hold", qfa::FrameOp::Hold, "--times"},
    {"retime", qfa::FrameOp::Retime, "--frames"}, {"loop", qfa::FrameOp::Loop, "--frames"},
};

struct FramesArgs {
    std::vector<std::string> operands;
    std::optional<int32_t> from, to, times, frames;
    std::optional<std::string> skeleton;
    bool keepLengths = false;
    bool ease = false;
};

// On a mistake prints one line and returns false.
bool ParseFramesArgs(const Args& args, FramesArgs& parsed) {
    const std::optional<CommandLine> line = ReadCommandLine(
        args, kName,
        {{"--keep-lengths", "--ease"}, {"--skeleton"}, {"--from", "--to", "--times", "--frames"}});
    if (!line)
        return false;
    parsed.operands = line->operands;
    parsed.from = line->number("--from");
    parsed.to = line->number("--to");
    parsed.times = line->number("--times");
    parsed.frames = line->number("--frames");
    parsed.skeleton = line->text("--skeleton");
    parsed.keepLengths = line->has("--keep-lengths");
    parsed.ease = line->has("--ease");
    if (parsed.operands.size() != 3 || !parsed.from || !parsed.to) {
        PrintError(kUsage);
        return false;
    }
    return true;
}

// The options that belong to the operation, and no others.
bool CheckOptionsFit(const Operation& operation, const FramesArgs& parsed) {
    const std::string op = operation.name;
    const std::string count = operation.countOption ? operation.countOption : "";
    struct Given {
        const char* option;
        bool given;
        bool fits;
    } given[] = {
        {"--times", parsed.times.has_value(), count == "--times"},
        {"--frames", parsed.frames.has_value(), count == "--frames"},
        {"--keep-lengths", parsed.keepLengths, op == "retime"},
        {"--ease", parsed.ease, op == "retime"},
        {"--skeleton", parsed.skeleton.has_value(), op == "retime" || op == "loop"},
    };
    for (const Given& g : given)
        if (g.given && !g.fits) {
            PrintError(kName + std::string(g.option) + " does not go with " + op +
                       " (see qfatool --help)");
            return false;
        }
    if (!count.empty() && !(count == "--times" ? parsed.times : parsed.frames)) {
        PrintError(kName + op + " needs " + count + " N (see qfatool --help)");
        return false;
    }
    return true;
}

} // namespace

int Frames(const Args& args) {
    FramesArgs parsed;
    if (!ParseFramesArgs(args, parsed))
        return 1;
    const std::string& in = parsed.operands[0];
    const Operation* operation = nullptr;
    for (const Operation& o : kOperations)
        if (parsed.operands[2] == o.name)
            operation = &o;
    if (!operation) {
        PrintError(kName + std::string("unknown operation '") + parsed.operands[2] +
                   "': one of delete, duplicate, reverse, hold, retime, loop");
        return 1;
    }
    if (!CheckOptionsFit(*operation, parsed))
        return 1;
    std::vector<Input> inputs = {{"ANIM", in}};
    if (parsed.skeleton)
        inputs.push_back({"OBJ", *parsed.skeleton});
    const std::optional<Output> out = ClaimOutput("frames", "OUT", parsed.operands[1], inputs);
    if (!out)
        return kOutputIsInput;

    qfa::Document document;
    if (parsed.skeleton) {
        qfa::Document skeleton;
        if (!LoadDocument(*parsed.skeleton, skeleton, qfa::LoadMode::Skeleton))
            return 1;
        document.skeletonConstraints = std::move(skeleton.skeletonConstraints);
    }
    // A document load keeps the skeleton's bones, as in the editor.
    if (!LoadDocument(in, document))
        return 1;
    const bool keepsLengths = operation->op == qfa::FrameOp::Loop || parsed.keepLengths;
    if (keepsLengths && qfa::ShownBones(document).empty()) {
        // Asked for in so many words, keeping lengths without bones would be a
        // quiet straight blend: refused, as tween refuses it. A loop always
        // keeps lengths; without bones its points move on straight lines.
        if (parsed.keepLengths) {
            PrintError(std::string(kName) + "--keep-lengths: " + in +
                       " has no bones of its own; give the object file whose bones to keep with "
                       "--skeleton OBJ");
            return 1;
        }
        PrintError(std::string(kName) + "note: " + in +
                   " has no bones of its own and no --skeleton was given: every point of the "
                   "loop moves on a straight line");
    }

    qfa::FrameOpOptions options;
    options.count = parsed.times ? *parsed.times : parsed.frames.value_or(0);
    options.tween.blend =
        parsed.keepLengths ? qfa::TweenBlend::KeepLengths : qfa::TweenBlend::Straight;
    options.tween.ease = parsed.ease;
    // Frames count from 1 here, from 0 in the document; out of the int range
    // they are simply frames the animation does not have.
    const auto index = [](int32_t frame) {
        return static_cast<int32_t>(std::max<int64_t>(int64_t{frame} - 1, INT32_MIN));
    };
    try {
        qfa::FrameSplice splice = qfa::PlanFrameOp(
            document, {index(*parsed.from), index(*parsed.to)}, operation->op, options);
        qfa::ApplySplice(document, std::move(splice));
    } catch (const qfa::FrameOpError& e) {
        PrintError(in + ": " + e.text());
        return 1;
    }
    return SaveOutput(*out, document);
}

} // namespace qfatool
