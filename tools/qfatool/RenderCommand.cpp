// render: one frame of a file drawn as the editor's view shows it, as PNG.

#include "Commands.h"
#include "Picture.h"

#include "platform/AtomicFile.h"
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
    const std::string& out = operands[1];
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
    const size_t pointCount = document.frames[index].size();
    for (const int32_t point : options.select)
        if (point < 0 || static_cast<size_t>(point) >= pointCount) {
            const std::string has = pointCount == 0 ? "no points"
                                    : pointCount == 1
                                        ? "1 point, index 0"
                                        : std::to_string(pointCount) + " points, indices 0 to " +
                                              std::to_string(pointCount - 1);
            PrintError("qfatool render: --select " + std::to_string(point) + ": frame " +
                       std::to_string(options.frame) + " has " + has);
            return 1;
        }

    qfa::ViewState view;
    DrawFrame(document, index, options, SelectionOf(options, pointCount), view);
    // The whole picture is encoded first, then OUT is replaced in one step, so
    // that a failure leaves no half-written picture.
    const std::string png = PngBytes(view.sceneBitmap);
    if (png.empty()) {
        PrintError("qfatool render: could not encode the PNG picture");
        return 1;
    }
    try {
        qfa::WriteFileAtomically(out, png);
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    return 0;
}

} // namespace qfatool
