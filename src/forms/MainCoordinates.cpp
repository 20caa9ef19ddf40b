// Typed coordinates: the window's part of the status bar's coordinate field,
// F2 and the edit the field asks for.

#include "forms/TfrmMain.h"

#include "forms/CoordinatePanels.h"
#include "view/Projection.h"

#include <QAction>
#include <QStatusBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace qfa {

void TfrmMain::buildCoordinateEditing() {
    coordinateEditor = new CoordinateEditor(sttCoordinates, sttBottom);
    coordinateEditor->valueOf = [this](int axis) -> std::optional<float> {
        const Frame& frame = ShownFrame(std::as_const(state_.document));
        const Selection selected = CurrentSelection();
        for (size_t i = 0; i < std::min(selected.size(), frame.size()); ++i)
            if (selected[i])
                return axis == 0 ? frame[i].x : axis == 1 ? frame[i].y : frame[i].z;
        return std::nullopt;
    };
    coordinateEditor->setValue = [this](int axis, float value) {
        bool set = false;
        Guarded([&] { set = SetSelectedCoordinate(axis, value); });
        return set;
    };
    actTypeCoordinates = new QAction("Type coordinates", this);
    actTypeCoordinates->setShortcut(Qt::Key_F2);
    actTypeCoordinates->setShortcutContext(Qt::WindowShortcut);
    addAction(actTypeCoordinates);
    connect(actTypeCoordinates, &QAction::triggered, this,
            [this] { Guarded([this] { coordinateEditor->open(0); }); });
}

bool TfrmMain::SetSelectedCoordinate(int axis, float value) {
    if (state_.gesture.mouseButtonDown || axis < 0 || axis > 2)
        return false;
    endMoves(); // a nudge run before it is a step of its own
    Frame* frame = ShownFrame(state_.document);
    if (!frame)
        return false;
    const Selection selected = CurrentSelection();
    const Frame before = *frame;
    bool any = false;
    for (size_t i = 0; i < std::min(selected.size(), frame->size()); ++i)
        if (selected[i]) {
            threeval& p = (*frame)[i];
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
            any = true;
        }
    if (!any)
        return false;
    recordFrameChange(selected, state_.document.currentFrame, before);
    return true;
}

} // namespace qfa
