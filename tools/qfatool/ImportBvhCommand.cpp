// import-bvh: a motion capture imported as an animation of the game's
// figure, through the same ImportMotion as the editor's "Import motion…".

#include "Commands.h"

#include "document/MotionImport.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <optional>
#include <string>
#include <vector>

namespace qfatool {

namespace {

const char kUsage[] = "qfatool import-bvh: expected IN.bvh OUT.qfa [--skeleton OBJ] [--map FILE] "
                      "[--fps N] [--from T] [--to T] [--facing +x|-x] (see qfatool --help)";

// Every option is kept here as the text given. ParseImportArgs turns --fps, --from, --to and
// --facing into the fields of options; the other values are file paths.
struct ImportArgs {
    std::vector<std::string> operands;
    std::optional<std::string> skeleton, map, fps, from, to, facing;
    qfa::MotionImportOptions options;
};

// On a mistake prints one line and returns false.
bool ParseImportArgs(const Args& args, ImportArgs& parsed) {
    const std::string name = "qfatool import-bvh: ";
    // There are no flags and no number options: --fps is read as text and parsed below, so that a
    // bad value gets a message naming the allowed range.
    const std::optional<CommandLine> line = ReadCommandLine(
        args, name, {{}, {"--skeleton", "--map", "--fps", "--from", "--to", "--facing"}, {}});
    if (!line)
        return false;
    parsed.operands = line->operands;
    parsed.skeleton = line->text("--skeleton");
    parsed.map = line->text("--map");
    parsed.fps = line->text("--fps");
    parsed.from = line->text("--from");
    parsed.to = line->text("--to");
    parsed.facing = line->text("--facing");
    // There must be exactly two operands, IN and OUT; options may stand before, between or after
    // them.
    if (parsed.operands.size() != 2) {
        PrintError(kUsage);
        return false;
    }
    qfa::MotionImportOptions& options = parsed.options;
    if (parsed.fps) {
        const std::optional<int32_t> fps = qfa::ParseInt(*parsed.fps);
        // The range check covers both ends. For example, "0" and "abc" are refused, and so is any
        // value above kMaxImportRate.
        if (!fps || *fps < 1 || *fps > qfa::kMaxImportRate) {
            PrintError(name + "--fps: '" + *parsed.fps + "' is not a whole number from 1 to " +
                       std::to_string(qfa::kMaxImportRate));
            return false;
        }
        options.framesPerSecond = *fps;
    }
    // The same parsing runs for --from and for --to. Each pair binds the option's text to the
    // options field it fills. An option that was not given leaves that field as
    // MotionImportOptions sets it.
    for (const auto& [option, value, seconds] :
         {std::tuple{"--from", &parsed.from, &options.from}, {"--to", &parsed.to, &options.to}}) {
        if (!*value)
            continue;
        *seconds = qfa::ParseDouble(**value);
        // An empty optional from ParseDouble means the text was not a number, so the option is
        // refused.
        if (!*seconds) {
            PrintError(name + option + ": '" + **value + "' is not a number of seconds");
            return false;
        }
    }
    if (parsed.facing) {
        if (*parsed.facing != "+x" && *parsed.facing != "-x") {
            PrintError(name + "--facing: '" + *parsed.facing + "' is neither +x nor -x");
            return false;
        }
        // Only "+x" and "-x" reach this line, so any value that is not "+x" means MinusX.
        options.facing = *parsed.facing == "+x" ? qfa::Facing::PlusX : qfa::Facing::MinusX;
    }
    return true;
}

} // namespace

int ImportBvh(const Args& args) {
    ImportArgs parsed;
    if (!ParseImportArgs(args, parsed))
        return 1;
    const std::string& in = parsed.operands[0];
    // Without --skeleton, the game's figure, as the editor reads it from the
    // game folder: here the working folder.
    const std::string skeleton = parsed.skeleton.value_or(qfa::Dir("objects") + "trovak.qf");
    // The default skeleton path is listed as an input even when --skeleton was not given. This
    // stops OUT from overwriting the figure file.
    std::vector<Input> inputs = {{"IN", in}, {"OBJ", skeleton}};
    if (parsed.map)
        inputs.push_back({"MAP", *parsed.map});
    const std::optional<Output> out = ClaimOutput("import-bvh", "OUT", parsed.operands[1], inputs);
    if (!out)
        return kOutputIsInput;

    // Only the default path gets this existence check. A missing --skeleton path given by the user
    // is reported by LoadDocument instead.
    if (!parsed.skeleton && !qfa::FileExists(skeleton)) {
        PrintError("qfatool import-bvh: no skeleton: " + skeleton +
                   " is not in the working folder; give the game's figure with --skeleton OBJ");
        return 1;
    }
    qfa::Document figureDocument;
    if (!LoadDocument(skeleton, figureDocument))
        return 1;
    // The figure is the skeleton file's first frame together with its file constraints. The file
    // is loaded in the normal mode, not skeleton mode.
    const qfa::Figure figure{figureDocument.frames.front(), figureDocument.fileConstraints};
    try {
        // The figure is checked before the map and the BVH file are read, so a bad skeleton is
        // reported first and names the skeleton file.
        qfa::CheckFigure(figure);
    } catch (const qfa::ImportError& e) {
        PrintError(skeleton + ": " + e.text());
        return 1;
    }
    if (parsed.map) {
        try {
            // A joint map error carries a line number, so it is printed as file:line; any other
            // qfa::Error is printed after the map's path.
            parsed.options.map = qfa::ReadJointMap(*parsed.map);
        } catch (const qfa::JointMapError& e) {
            PrintLoadError(*parsed.map, e.line(), e.text());
            return 1;
        } catch (const qfa::Error& e) {
            PrintError(*parsed.map + ": " + e.text());
            return 1;
        }
    }

    qfa::BvhReader reader;
    // A path that exists but is not a regular file gets its own message. Any other open failure
    // quotes the reader's error string.
    if (!reader.open(in)) {
        PrintError(in + (reader.notRegularFile()
                             ? ": not a regular file"
                             : ": Could not open file! (" + reader.errorString() + ")"));
        return 1;
    }
    qfa::Document document;
    // The handlers run from specific to general, so each error names its own file: the map or IN,
    // with a line where there is one.
    try {
        document.frames = *qfa::ImportMotion(reader, figure, parsed.options);
    } catch (const qfa::JointMapError& e) {
        PrintLoadError(*parsed.map, e.line(), e.text());
        return 1;
    } catch (const qfa::LoadError& e) {
        PrintLoadError(in, e.line(), e.text());
        return 1;
    } catch (const qfa::ImportError& e) {
        PrintError(in + ": " + e.text());
        return 1;
    } catch (const qfa::Error& e) { // a read that failed midway names the file itself
        PrintError(e.text());
        return 1;
    }
    // The saved document holds only the imported frames.
    return SaveOutput(*out, document);
}

} // namespace qfatool
