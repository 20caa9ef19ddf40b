/*
 * Holds what render and export share. ParsePictureArgs fills PictureOptions, and LoadPicture reads
 * the optional skeleton and then IN into one document. CheckSelection refuses --select indices
 * that no frame has, and then the drawing runs. PictureView makes a view from the options,
 * SelectionOf turns the indices into per-point flags, DrawFrame paints one frame into
 * view.sceneBitmap, and PngBytes encodes that bitmap.
 */
#include "Picture.h"

#include "document/TextFormat.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "view/Zoom.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <optional>
#include <utility>

namespace qfatool {

namespace {

const char kSeeHelp[] = "(see qfatool --help)";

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

// "WxH" with whole numbers from 1 to kMaxPictureSide.
std::optional<std::pair<int32_t, int32_t>> ParseSize(const std::string& text) {
    // The text splits at the first x or X, so "800x600" gives "800" and "600".
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return std::nullopt;
    const auto side = [](const std::string& digits) -> std::optional<int32_t> {
        // Only digits are let through to ParseInt, so a sign or a space is refused. Each side must
        // then lie between 1 and kMaxPictureSide (4096).
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const std::optional<int32_t> n = qfa::ParseInt(digits);
        if (!n || *n < 1 || *n > kMaxPictureSide)
            return std::nullopt;
        return n;
    };
    const auto w = side(text.substr(0, x));
    const auto h = side(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::pair(*w, *h);
}

std::string ZoomSteps() {
    std::string list;
    // The percents are joined with ", " for the --zoom error message.
    for (const int32_t percent : qfa::ZoomPercents())
        list += (list.empty() ? "" : ", ") + std::to_string(percent);
    return list;
}

// The editor's views by their names on the command line.
std::optional<qfa::Plane> ParseView(const std::string& text) {
    if (text == "side")
        return qfa::Plane::Side;
    if (text == "front")
        return qfa::Plane::Front;
    if (text == "top")
        return qfa::Plane::Top;
    return std::nullopt;
}

// The skeleton's bone list, read as the editor reads objects/trovak.qf.
bool LoadSkeleton(const std::string& path, qfa::Document& document) {
    qfa::Document skeleton;
    if (!LoadDocument(path, skeleton, qfa::LoadMode::Skeleton))
        return false;
    // Only the skeleton constraints move into the target document; the skeleton file's frames are
    // dropped.
    document.skeletonConstraints = std::move(skeleton.skeletonConstraints);
    return true;
}

} // namespace

// Parses by hand rather than through ReadCommandLine. Whether --frame is accepted depends on
// acceptsFrame, and each value has its own format. Without acceptsFrame, --frame is refused as an
// unknown option. --onion is a flag and may be repeated; any other option given twice is refused.
bool ParsePictureArgs(const Args& args, const std::string& command, bool acceptsFrame,
                      PictureOptions& options, std::vector<std::string>& operands) {
    const std::string name = "qfatool " + command + ": ";
    bool frameSeen = false, selectSeen = false, offsetSeen = false, skeletonSeen = false;
    bool zoomSeen = false, sizeSeen = false, viewSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--onion") {
            options.onion = true;
            continue;
        }
        const bool isOption = (a == "--frame" && acceptsFrame) || a == "--select" ||
                              a == "--offset" || a == "--skeleton" || a == "--zoom" ||
                              a == "--size" || a == "--view";
        if (!isOption) {
            if (a.size() > 1 && a[0] == '-') {
                PrintError(name + "unknown option '" + a + "' " + kSeeHelp);
                return false;
            }
            operands.push_back(a);
            continue;
        }
        // Once isOption is true, the only name left for the last branch is --skeleton.
        bool& seen = a == "--frame"    ? frameSeen
                     : a == "--select" ? selectSeen
                     : a == "--offset" ? offsetSeen
                     : a == "--zoom"   ? zoomSeen
                     : a == "--size"   ? sizeSeen
                     : a == "--view"   ? viewSeen
                                       : skeletonSeen;
        if (seen) {
            PrintError(name + a + " given twice");
            return false;
        }
        // The option is marked as seen before its value is checked. Either way a failure ends
        // parsing, so the order changes no result.
        seen = true;
        if (i + 1 >= args.size()) {
            PrintError(name + a + " needs a value " + kSeeHelp);
            return false;
        }
        // The next argument is always taken as the value, so "--offset -5,3" reads -5 and 3.
        const std::string& value = args[++i];
        if (a == "--frame") {
            const std::optional<int32_t> n = qfa::ParseInt(value);
            if (!n) {
                PrintError(name + "--frame: '" + value + "' is not a frame number");
                return false;
            }
            options.frame = *n;
        } else if (a == "--select") {
            const auto list = ParseList(value);
            if (!list) {
                PrintError(name + "--select: '" + value +
                           "' is not a list of point indices such as 0,3,5");
                return false;
            }
            options.select = *list;
        } else if (a == "--offset") {
            const auto list = ParseList(value);
            if (!list || list->size() != 2) {
                PrintError(name + "--offset: '" + value +
                           "' is not two whole numbers X,Y such as 10,-5");
                return false;
            }
            options.offsetX = (*list)[0];
            options.offsetY = (*list)[1];
        } else if (a == "--zoom") {
            // The editor's steps only, as its status bar shows them, so that
            // the picture is one the editor can show.
            const std::optional<int32_t> percent =
                value.find_first_not_of("0123456789") == std::string::npos ? qfa::ParseInt(value)
                                                                           : std::nullopt;
            const std::optional<int32_t> step =
                percent ? qfa::ZoomStepOfPercent(*percent) : std::nullopt;
            if (!step) {
                PrintError(name + "--zoom: '" + value +
                           "' is not one of the editor's zoom steps, in percent: " + ZoomSteps());
                return false;
            }
            options.zoomStep = *step;
        } else if (a == "--size") {
            const auto size = ParseSize(value);
            if (!size) {
                PrintError(name + "--size: '" + value +
                           "' is not a size WxH such as 800x600, each side from 1 to " +
                           std::to_string(kMaxPictureSide) + " pixels");
                return false;
            }
            options.width = size->first;
            options.height = size->second;
        } else if (a == "--view") {
            const std::optional<qfa::Plane> plane = ParseView(value);
            if (!plane) {
                PrintError(name + "--view: '" + value +
                           "' is not one of the editor's views: side, front or top");
                return false;
            }
            options.plane = *plane;
        } else {
            options.skeleton = value;
        }
    }
    return true;
}

bool LoadPicture(const std::string& in, const PictureOptions& options, qfa::Document& document) {
    // The skeleton is read only when --skeleton gave a path. It is read before IN so that
    // LoadDocument finds its constraints already in the document.
    if (!options.skeleton.empty() && !LoadSkeleton(options.skeleton, document))
        return false;
    // A document load keeps the skeleton's bones.
    return LoadDocument(in, document);
}

bool CheckSelection(const std::string& command, const std::string& in,
                    const PictureOptions& options, const qfa::Document& document) {
    // Entry i of the editor's points list stands for point i of every frame
    // that has it; frames without it show it unselected.
    const size_t pointCount = qfa::MaxPointCount(document);
    for (const int32_t point : options.select)
        if (point < 0 || static_cast<size_t>(point) >= pointCount) {
            PrintError("qfatool " + command + ": --select " + std::to_string(point) +
                       ": no frame of " + in + " has a point with that index" +
                       (pointCount == 0
                            ? std::string(" (it has no points)")
                            : " (indices run from 0 to " + std::to_string(pointCount - 1) + ")"));
            return false;
        }
    return true;
}

std::vector<Input> PictureInputs(const std::string& inRole, const std::string& in,
                                 const PictureOptions& options) {
    // This list is what ClaimOutput compares OUT against.
    std::vector<Input> inputs = {{inRole, in}};
    if (!options.skeleton.empty())
        inputs.push_back({"OBJ", options.skeleton});
    return inputs;
}

qfa::Selection SelectionOf(const PictureOptions& options, size_t pointCount) {
    // Every point starts unselected. Indices outside 0 to pointCount-1 are skipped; CheckSelection
    // has already refused them when it runs first.
    qfa::Selection selected(pointCount, false);
    for (const int32_t index : options.select)
        if (index >= 0 && static_cast<size_t>(index) < pointCount)
            selected[static_cast<size_t>(index)] = true;
    return selected;
}

qfa::ViewState PictureView(const PictureOptions& options) {
    qfa::ViewState view;
    view.width = options.width;
    view.height = options.height;
    view.zoomStep = options.zoomStep;
    view.viewOffsetX = options.offsetX;
    view.viewOffsetY = options.offsetY;
    view.plane = options.plane;
    return view;
}

void DrawFrame(qfa::Document& document, size_t index, const PictureOptions& options,
               const qfa::Selection& selected, qfa::ViewState& view) {
    // Drawing goes through the document's current frame, so the caller's document is left with
    // `index` as its current frame.
    document.currentFrame = static_cast<int32_t>(index);
    // A default GestureState is passed, meaning no drag is in progress, so the scene is drawn at
    // rest.
    const qfa::GestureState noGesture;
    qfa::PaintScene(view, document, noGesture, selected, options.onion);
    if (!options.select.empty())
        qfa::PaintSelectionOverlay(view.sceneBitmap, document, view, selected);
}

std::string PngBytes(const qfa::Canvas& canvas) {
    // The QImage reads the canvas pixels in place, 4 bytes per pixel. The canvas outlives the
    // image within this function.
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels.data()), canvas.width,
                       canvas.height, canvas.width * 4, QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode returns an empty string, which render reports as an error.
    if (!image.save(&buffer, "PNG"))
        return {};
    return std::string(png.constData(), static_cast<size_t>(png.size()));
}

} // namespace qfatool
