#pragma once
// What render and export share: their drawing options, the reading of their
// inputs, and the one function that draws a frame of a document. So every
// frame export writes is the picture render makes of it.

#include "Commands.h"

#include "view/Canvas.h"
#include "view/Plane.h"
#include "view/Scene.h"
#include "view/ViewState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qfatool {

struct PictureOptions {
    std::string skeleton; // object file whose bones are drawn where IN has none
    int32_t frame = 1;    // counted from 1; render only
    std::vector<int32_t> select;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool onion = false; // the previous frame's ghost in grey
    // The view's size in pixels and its zoom step, as the editor's window may
    // have them; the first window's view at 100 % by default.
    int32_t width = 257;
    int32_t height = 241;
    int32_t zoomStep = 0;
    // The plane the view shows, as the editor's views: side (x across, z up),
    // front (y across, z up) or top (x across, y down).
    qfa::Plane plane = qfa::Plane::Side;
};

// The largest picture side --size takes.
inline constexpr int32_t kMaxPictureSide = 4096;

// A view of the options' size and zoom, its picture not yet drawn.
qfa::ViewState PictureView(const PictureOptions& options);

// Fills options and the operands (the arguments that are not options) from the
// arguments of `command`; --frame is taken only when acceptsFrame. On a mistake
// prints one line and returns false.
bool ParsePictureArgs(const Args& args, const std::string& command, bool acceptsFrame,
                      PictureOptions& options, std::vector<std::string>& operands);

// Reads IN in document mode and, with --skeleton, OBJ in skeleton mode, as the
// editor reads the game's skeleton at start-up. On failure prints one line and
// returns false.
bool LoadPicture(const std::string& in, const PictureOptions& options, qfa::Document& document);

// The one rule of render and export for --select: an index that no frame of
// the document has is refused (one line naming it, and false); an index that
// some frames lack is skipped in those frames.
bool CheckSelection(const std::string& command, const std::string& in,
                    const PictureOptions& options, const qfa::Document& document);

// The inputs of a picture command: IN as `inRole`, and OBJ of --skeleton.
std::vector<Input> PictureInputs(const std::string& inRole, const std::string& in,
                                 const PictureOptions& options);

// The selection list of the options, one entry per point up to pointCount.
qfa::Selection SelectionOf(const PictureOptions& options, size_t pointCount);

// Draws frame `index` (from 0) of the document into view.sceneBitmap as the
// editor's view shows it after a click in the points list: the scene with the
// options' pan and onion skin, then the selected points over it.
void DrawFrame(qfa::Document& document, size_t index, const PictureOptions& options,
               const qfa::Selection& selected, qfa::ViewState& view);

// The picture as PNG bytes; empty when it cannot be encoded.
std::string PngBytes(const qfa::Canvas& canvas);

} // namespace qfatool
