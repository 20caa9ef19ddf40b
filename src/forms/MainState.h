#pragma once
// The module state of the main window's unit: created once before any window
// exists and alive until the program ends. The windows hold no document data;
// the selection of points is the multi-selection of the points list.

#include "document/Document.h"
#include "view/ViewState.h"

#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qfa {

struct MainState {
    Document document;    // frames, currentFrame, the bone lists, gameDir, fileName
    ViewState view;       // viewOffsetX, viewOffsetY, sceneBitmap
    GestureState gesture; // mouseButtonDown, rotateMode, panKeyDown, pressPoint, pressCursorPos
    std::vector<std::string> fileList;    // the predefined game files
    std::vector<std::string> captionList; // their menu captions
    bool languageIsEnglish = true;
    // The per-user folder of recovery journals; empty: no journal is kept.
    std::string recoveryDir;
    // Body-part images; slots 0 to 5 are filled at start-up, 6 to 19 stay empty.
    std::array<std::unique_ptr<QImage>, 20> partBitmaps;
};

} // namespace qfa
