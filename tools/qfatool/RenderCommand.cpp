// render: one frame of a file drawn as the editor's view shows it, as PNG.

#include "Commands.h"
#include "Picture.h"

#include "platform/Errors.h"

#include <string>
#include <vector>

namespace qfatool {

int Render(const Args& args) {
    PictureOptions options;
    std::vector<std::string> operands;
    if (!ParsePictureArgs(args, "render", true, options, operands))
        return 1;
    if (operands.size() != 2) {
        PrintError("qfatool render: expected IN OUT.png (see qfatool --help)");
        return 1;
    }
    const std::string& in = operands[0];
    const std::optional<Output> out =
        ClaimOutput("render", "OUT", operands[1], PictureInputs("IN", in, options));
    if (!out)
        return kOutputIsInput;
    qfa::Document document;
    if (!LoadPicture(in, options, document))
        return 1;

    const int64_t frameCount = static_cast<int64_t>(document.frames.size());
    if (options.frame < 1 || options.frame > frameCount) {
        PrintError("qfatool render: --frame " + std::to_string(options.frame) + ": " + in +
                   " has frames 1 to " + std::to_string(frameCount));
        return 1;
    }
    const size_t index = static_cast<size_t>(options.frame - 1);
    // The rule export follows, so that its frame k is this picture.
    if (!CheckSelection("render", in, options, document))
        return 1;

    qfa::ViewState view = PictureView(options);
    DrawFrame(document, index, options, SelectionOf(options, qfa::MaxPointCount(document)), view);
    // The whole picture is encoded first, then OUT is replaced in one step, so
    // that a failure leaves no half-written picture.
    const std::string png = PngBytes(view.sceneBitmap);
    if (png.empty()) {
        PrintError("qfatool render: could not encode the PNG picture");
        return 1;
    }
    try {
        WriteOutput(*out, png);
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    return 0;
}

} // namespace qfatool
