// The edit history's commands on a document of their own: every edit, undone,
// gives back the bytes the writer made before it, and redone, the bytes of
// the edit. No window is involved.

#include "forms/EditHistory.h"
#include "document/TextFormat.h"
#include "view/Gestures.h"
#include "view/Timeline.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace qfa {
namespace {

// Three frames of five points off the pixel grid, each frame its own.
Document ThreeFrames() {
    Document d;
    d.frames.clear();
    for (int k = 0; k < 3; ++k) {
        Frame frame;
        for (int i = 0; i < 5; ++i) {
            const float t = static_cast<float>(k * 10 + i);
            frame.push_back({0.013f * t - 0.3f, 0.5f * t, 0.021f * t + 0.07f, 0, 0, 0});
        }
        d.frames.push_back(frame);
    }
    return d;
}

ViewState View() {
    ViewState view;
    view.width = 257;
    view.height = 241;
    return view;
}

struct Shown {
    int32_t frame = -1;
    Selection selection;
    bool frameCountChanged = false;
};

// Does an edit on the document as the window does, and returns its command.
using Edit = std::function<std::unique_ptr<QUndoCommand>(Document&, EditContext&)>;

// A drag of the selected points of frame `frame` by the given travel, in as
// many moves as given, from press to release.
Edit Drag(int32_t frame, Selection selected, std::vector<ScreenPoint> moves) {
    return [=](Document& d, EditContext& context) {
        d.currentFrame = frame;
        RefreshDragOrigins(d, selected, true);
        PendingMoves pending;
        for (const ScreenPoint& to : moves) {
            NoteBeforeStep(pending, d, selected);
            DragSelected(d, View(), selected, {137, 201}, to.X, to.Y);
        }
        return FinishMoves(pending, context);
    };
}

// A drag in a view that shows y (the front or the top view): each step moves
// the selected points of frame `frame` in y and z by the travel so far.
Edit DepthDrag(int32_t frame, Selection selected, std::vector<float> travels) {
    return [=](Document& d, EditContext& context) {
        d.currentFrame = frame;
        const Frame atPress = d.frames[static_cast<size_t>(frame)];
        PendingMoves pending;
        for (float travel : travels) {
            NoteBeforeStep(pending, d, selected);
            for (size_t i = 0; i < selected.size(); ++i)
                if (selected[i]) {
                    d.frames[static_cast<size_t>(frame)][i].y = atPress[i].y + travel;
                    d.frames[static_cast<size_t>(frame)][i].z = atPress[i].z - travel / 2;
                }
        }
        return FinishMoves(pending, context);
    };
}

Edit Turn(int32_t frame, Selection selected, std::vector<int32_t> steps) {
    return [=](Document& d, EditContext& context) {
        d.currentFrame = frame;
        PendingMoves pending;
        for (int32_t degrees : steps) {
            NoteBeforeStep(pending, d, selected);
            RotateSelected(d, View(), selected, {120, 190}, degrees);
        }
        return FinishMoves(pending, context);
    };
}

TEST(EditHistory, EveryEditUndoesToTheBytesBeforeItAndRedoesToTheBytesAfter) {
    const Selection some = {false, true, false, true, true};
    struct Case {
        const char* name;
        Edit edit;
        int32_t undoneFrame, redoneFrame; // shown after an undo, after a redo
        bool frameCountChanged;
    };
    const std::vector<Case> cases = {
        {"drag in several moves", Drag(1, some, {{140, 199}, {150, 180}, {131, 207}}), 1, 1, false},
        {"turn in several steps", Turn(2, some, {30, -5, 12}), 2, 2, false},
        {"drag of y and z in several moves", DepthDrag(1, some, {0.04f, -0.36f, 0.28f}), 1, 1,
         false},
        {"drag across a frame change",
         [&](Document& d, EditContext& context) {
             PendingMoves pending;
             for (int32_t frame : {2, 0, 2}) { // playback stepping on under the drag
                 d.currentFrame = frame;
                 RefreshDragOrigins(d, some, true);
                 NoteBeforeStep(pending, d, some);
                 DragSelected(d, View(), some, {137, 201}, 140 + frame, 198);
             }
             return FinishMoves(pending, context);
         },
         2, 2, false},
        {"at end",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             AppendCopyOfLastFrame(d);
             return std::make_unique<AddFrameEdit>(context, some, 1);
         },
         1, 3, true},
        {"insert",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             InsertCopyOfFrame(d, 0);
             return std::make_unique<InsertFrameEdit>(context, some, 0);
         },
         0, 1, true},
        {"set points, y too",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             std::vector<PointChange> changes;
             for (uint32_t i : {0u, 3u}) {
                 threeval& p = d.frames[1][i];
                 const Point3 before{p.x, p.y, p.z};
                 p.x += 0.5f;
                 p.y -= 1.25f;
                 p.z *= 3;
                 changes.push_back({i, before, {p.x, p.y, p.z}});
             }
             return std::make_unique<SetPointsEdit>(context, some, 1, std::move(changes));
         },
         1, 1, false},
        {"insert frames",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             std::vector<Frame> put = {d.frames[2], d.frames[0]};
             put[0][4].y = 9;
             d.frames.insert(d.frames.begin() + 2, put.begin(), put.end());
             return std::make_unique<InsertFramesEdit>(context, some, 2, std::move(put));
         },
         1, 2, true},
        {"replace a run of frames by more frames",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             std::vector<Frame> removed(d.frames.begin() + 1, d.frames.begin() + 3);
             std::vector<Frame> put = {d.frames[0], d.frames[2], d.frames[1]};
             put[1][3].y = -7;
             d.frames.erase(d.frames.begin() + 1, d.frames.begin() + 3);
             d.frames.insert(d.frames.begin() + 1, put.begin(), put.end());
             return std::make_unique<ReplaceFramesEdit>(context, some, 1, std::move(removed),
                                                        std::move(put));
         },
         1, 1, true},
        {"replace frames by as many",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             std::vector<Frame> removed(d.frames.begin(), d.frames.begin() + 2);
             std::vector<Frame> put = {removed[1], removed[0]};
             std::swap(d.frames[0], d.frames[1]);
             return std::make_unique<ReplaceFramesEdit>(context, some, 0, std::move(removed),
                                                        std::move(put));
         },
         0, 0, false},
        {"flip as moves of a whole frame",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             const Frame before = d.frames[0];
             for (threeval& p : d.frames[0])
                 p.x = -p.x;
             return FrameChangeEdit(context, some, 0, before, d.frames[0]);
         },
         0, 0, false},
        {"a mirror in y as moves of a whole frame",
         [&](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
             const Frame before = d.frames[2];
             for (threeval& p : d.frames[2])
                 p.y = 1 - p.y;
             return FrameChangeEdit(context, some, 2, before, d.frames[2]);
         },
         2, 2, false},
    };
    std::vector<Case> all = cases;
    for (auto [from, to] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{2, 0}})
        all.push_back(
            {"move a frame",
             [from, to, some](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
                 Frame moved = d.frames[static_cast<size_t>(from)];
                 d.frames.erase(d.frames.begin() + from);
                 d.frames.insert(d.frames.begin() + to, moved);
                 return std::make_unique<MoveFrameEdit>(context, some, from, to);
             },
             from, to, false});
    for (int32_t at : {0, 1, 2}) // delete the first, a middle and the last frame
        all.push_back(
            {"delete",
             [at, some](Document& d, EditContext& context) -> std::unique_ptr<QUndoCommand> {
                 Frame deleted = d.frames[static_cast<size_t>(at)];
                 DeleteFrame(d, at);
                 return std::make_unique<DeleteFrameEdit>(context, some, at, std::move(deleted));
             },
             at, at == 2 ? 1 : at, true});

    for (const Case& c : all) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.undoneFrame));
        Document d = ThreeFrames();
        Shown shown;
        EditContext context{d, [&](const EditShown& s) {
                                shown = {s.frame, s.selection, s.frameCountChanged};
                            }};
        const std::string before = ObjectText(d, true);
        QUndoStack stack;
        std::unique_ptr<QUndoCommand> edit = c.edit(d, context);
        ASSERT_TRUE(edit);
        const std::string after = ObjectText(d, true);
        ASSERT_NE(after, before);
        stack.push(edit.release());
        EXPECT_EQ(ObjectText(d, true), after) << "the push does the edit no second time";
        EXPECT_EQ(shown.frame, -1) << "nor shows anything";

        for (int round = 0; round < 2; ++round) {
            stack.undo();
            EXPECT_EQ(ObjectText(d, true), before);
            EXPECT_EQ(shown.frame, c.undoneFrame);
            EXPECT_EQ(shown.selection, some);
            EXPECT_EQ(shown.frameCountChanged, c.frameCountChanged);
            stack.redo();
            EXPECT_EQ(ObjectText(d, true), after);
            EXPECT_EQ(shown.frame, c.redoneFrame);
            EXPECT_EQ(shown.selection, some);
        }
    }
}

TEST(EditHistory, AStepKeepsOnlyThePointsThatMoved) {
    Document d = ThreeFrames();
    d.frames[0][1] = {1.0f, 0.5f, 2.0f, 0, 0, 0}; // on the pixel grid
    const Selection both = {false, true, true, false, false};
    EditContext context{d, [](const EditShown&) {}};

    // Both out, then point 1 alone back to the press pixel: it is where it
    // was, bit for bit, and point 2 stays moved.
    RefreshDragOrigins(d, both, true);
    PendingMoves pending;
    NoteBeforeStep(pending, d, both);
    DragSelected(d, View(), both, {137, 201}, 150, 190);
    NoteBeforeStep(pending, d, both);
    DragSelected(d, View(), {false, true}, {137, 201}, 137, 201);
    EXPECT_TRUE(IsBegun(pending));
    std::unique_ptr<QUndoCommand> edit = FinishMoves(pending, context);
    EXPECT_FALSE(IsBegun(pending));
    ASSERT_TRUE(edit);
    const threeval moved = d.frames[0][2];
    EXPECT_NE(moved.x, ThreeFrames().frames[0][2].x);
    // Point 1 is not in the step: what happens to it later is left alone.
    d.frames[0][1].x = 7.0f;
    edit->undo();
    EXPECT_EQ(d.frames[0][1].x, 7.0f);
    EXPECT_EQ(d.frames[0][2].x, ThreeFrames().frames[0][2].x);
    EXPECT_EQ(d.frames[0][2].z, ThreeFrames().frames[0][2].z);
    edit->redo();
    EXPECT_EQ(d.frames[0][1].x, 7.0f);
    EXPECT_EQ(d.frames[0][2].x, moved.x);
    EXPECT_EQ(d.frames[0][2].z, moved.z);

    // Nothing moved at all: no step.
    NoteBeforeStep(pending, d, {true, false, false, false, false});
    EXPECT_FALSE(FinishMoves(pending, context));
    EXPECT_FALSE(FinishMoves(pending, context)) << "nothing begun";
}

// A step keeps y only where y changed, and then takes y back and forth bit
// for bit; a step that changed x and z only leaves y alone, as it always did.
TEST(EditHistory, AStepHoldsYWhereAndOnlyWhereYChanged) {
    const Selection two = {false, true, false, true, false};
    Document d = ThreeFrames();
    EditContext context{d, [](const EditShown&) {}};
    const auto recorded = [](const std::unique_ptr<RecordedEdit>& edit) {
        return edit ? edit->edit().kind : EditKind::AddFrame;
    };

    // x moved: a step of x and z, as every step before the y edits.
    PendingMoves pending;
    NoteBeforeStep(pending, d, two);
    d.frames[0][1].x += 0.04f;
    EXPECT_EQ(MovesSoFar(pending, d).kind, EditKind::MovePoints);
    std::unique_ptr<RecordedEdit> flat = FinishMoves(pending, context);
    EXPECT_EQ(recorded(flat), EditKind::MovePoints);
    // y changed since by something else: the step neither keeps nor takes it.
    d.frames[0][1].y = 42;
    flat->undo();
    EXPECT_EQ(d.frames[0][1].x, ThreeFrames().frames[0][1].x);
    EXPECT_EQ(d.frames[0][1].y, 42);

    // y moved on one point only, -0 for 0 among them: a step with y, whose
    // undo and redo bring y back bit for bit, however the run went on.
    d = ThreeFrames();
    d.frames[0][3].y = 0;
    NoteBeforeStep(pending, d, two);
    d.frames[0][1].x += 0.04f;
    EXPECT_EQ(MovesSoFar(pending, d).kind, EditKind::MovePoints) << "a nudge run so far";
    NoteBeforeStep(pending, d, two);
    d.frames[0][3].y = -0.0f;
    EXPECT_EQ(MovesSoFar(pending, d).kind, EditKind::MovePointsXYZ) << "a nudge run so far";
    std::unique_ptr<RecordedEdit> depth = FinishMoves(pending, context);
    ASSERT_EQ(recorded(depth), EditKind::MovePointsXYZ);
    ASSERT_EQ(depth->edit().moves.size(), 1u);
    EXPECT_EQ(depth->edit().moves[0].points.size(), 2u);
    depth->undo();
    EXPECT_FALSE(std::signbit(d.frames[0][3].y));
    EXPECT_EQ(d.frames[0][1].x, ThreeFrames().frames[0][1].x);
    depth->redo();
    EXPECT_TRUE(std::signbit(d.frames[0][3].y));
    EXPECT_EQ(d.frames[0][1].x, ThreeFrames().frames[0][1].x + 0.04f);
}

} // namespace
} // namespace qfa
