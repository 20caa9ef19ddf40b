// render: one frame of a file drawn as the editor's view shows it, as PNG.

#include "Commands.h"

#include "document/TextFormat.h"
#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "view/Scene.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace qfatool {

namespace {

const char kUsage[] = "(see qfatool --help)";

struct RenderOptions {
    std::string in;
    std::string out;
    int32_t frame = 1; // counted from 1
    std::vector<int32_t> select;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool onion = false; // the previous frame's ghost in grey
};

// Comma-separated whole numbers, none empty.
std::optional<std::vector<int32_t>> ParseList(const std::string& text) {
    std::vector<int32_t> numbers;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        const std::optional<int32_t> n = qfa::ParseInt(item);
        if (!n)
            return std::nullopt;
        numbers.push_back(*n);
        if (comma == std::string::npos)
            return numbers;
        start = comma + 1;
    }
}

// Fills options from the arguments; on a mistake prints one line and returns false.
bool ParseArgs(const Args& args, RenderOptions& options) {
    std::vector<std::string> operands;
    bool frameSeen = false, selectSeen = false, offsetSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--onion") {
            options.onion = true;
            continue;
        }
        const bool isOption = a == "--frame" || a == "--select" || a == "--offset";
        if (!isOption) {
            if (a.size() > 1 && a[0] == '-') {
                PrintError("qfatool render: unknown option '" + a + "' " + kUsage);
                return false;
            }
            operands.push_back(a);
            continue;
        }
        bool& seen = a == "--frame" ? frameSeen : a == "--select" ? selectSeen : offsetSeen;
        if (seen) {
            PrintError("qfatool render: " + a + " given twice");
            return false;
        }
        seen = true;
        if (i + 1 >= args.size()) {
            PrintError("qfatool render: " + a + " needs a value " + kUsage);
            return false;
        }
        const std::string& value = args[++i];
        if (a == "--frame") {
            const std::optional<int32_t> n = qfa::ParseInt(value);
            if (!n) {
                PrintError("qfatool render: --frame: '" + value + "' is not a frame number");
                return false;
            }
            options.frame = *n;
        } else if (a == "--select") {
            const auto list = ParseList(value);
            if (!list) {
                PrintError("qfatool render: --select: '" + value +
                           "' is not a list of point indices such as 0,3,5");
                return false;
            }
            options.select = *list;
        } else {
            const auto list = ParseList(value);
            if (!list || list->size() != 2) {
                PrintError("qfatool render: --offset: '" + value +
                           "' is not two whole numbers X,Y such as 10,-5");
                return false;
            }
            options.offsetX = (*list)[0];
            options.offsetY = (*list)[1];
        }
    }
    if (operands.size() != 2) {
        PrintError(std::string("qfatool render: expected IN OUT.png ") + kUsage);
        return false;
    }
    options.in = operands[0];
    options.out = operands[1];
    return true;
}

// Encodes the whole picture first, then replaces OUT in one step, so that a
// failure leaves no half-written picture.
bool WritePng(const qfa::Canvas& canvas, const std::string& out) {
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels.data()), canvas.width,
                       canvas.height, canvas.width * 4, QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        PrintError("qfatool render: could not encode the PNG picture");
        return false;
    }
    try {
        qfa::WriteFileAtomically(
            out, std::string_view(png.constData(), static_cast<size_t>(png.size())));
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return false;
    }
    return true;
}

} // namespace

int Render(const Args& args) {
    RenderOptions options;
    if (!ParseArgs(args, options))
        return 1;
    qfa::Document document;
    if (!LoadDocument(options.in, document))
        return 1;

    const int64_t frameCount = static_cast<int64_t>(document.frames.size());
    if (options.frame < 1 || options.frame > frameCount) {
        PrintError("qfatool render: --frame " + std::to_string(options.frame) + ": " + options.in +
                   " has frames 1 to " + std::to_string(frameCount));
        return 1;
    }
    document.currentFrame = options.frame - 1;
    const size_t pointCount = document.frames[static_cast<size_t>(document.currentFrame)].size();

    qfa::Selection selected(pointCount, false);
    for (const int32_t index : options.select) {
        if (index < 0 || static_cast<size_t>(index) >= pointCount) {
            const std::string has = pointCount == 0 ? "no points"
                                    : pointCount == 1
                                        ? "1 point, index 0"
                                        : std::to_string(pointCount) + " points, indices 0 to " +
                                              std::to_string(pointCount - 1);
            PrintError("qfatool render: --select " + std::to_string(index) + ": frame " +
                       std::to_string(options.frame) + " has " + has);
            return 1;
        }
        selected[static_cast<size_t>(index)] = true;
    }

    // No skeleton file is read here: the bones are the file's own.
    qfa::ViewState view;
    view.viewOffsetX = options.offsetX;
    view.viewOffsetY = options.offsetY;
    view.sceneBitmap.resize(view.width, view.height);
    const qfa::GestureState noGesture;
    qfa::PaintScene(view, document, noGesture, selected, options.onion);
    if (!options.select.empty())
        qfa::PaintSelectionOverlay(view.sceneBitmap, document, view, selected);

    return WritePng(view.sceneBitmap, options.out) ? 0 : 1;
}

} // namespace qfatool
