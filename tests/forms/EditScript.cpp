/*
 * Drives a main window through random edits, each choice drawn from a generator seeded with the
 * given value. step sets a random current frame, then keeps drawing one of fifteen kinds of edit
 * until one can apply, acting through the window's mouse handlers, actions, buttons and prompt
 * answers queued in ScriptedPrompts. During a run of nudges, afterNudge, when set, is called after
 * each nudge so a caller can record the states in between. PointsOf reduces a document to the
 * coordinates of its points, frame by frame, for comparing states.
 */
#include "EditScript.h"

#include "forms/ImageView.h"
#include "forms/TfrmInBetween.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>

namespace qfa::test {

EditScript::EditScript(TfrmMain& main, ScriptedPrompts& prompts, uint32_t seed)
    : main_(main), prompts_(prompts), random_(seed) {}

// Picks are independent, so a repeated pick lands on an item already selected and fewer items end
// up selected.
void EditScript::select() {
    QListWidget& list = *main_.lstItems;
    list.clearSelection();
    for (int n = 1 + pick(3); n > 0; --n)
        list.item(pick(list.count()))->setSelected(true);
}

void EditScript::step() {
    const int frames = main_.trcFrame->maximum() + 1;
    main_.trcFrame->setValue(pick(frames));
    // A case that cannot apply breaks out of the switch, and the loop draws again; every case that
    // applies returns. Case 0 always applies, so the loop ends.
    for (;;) {
        switch (pick(15)) {
        case 0:
        case 1: { // a drag; Ctrl on empty space keeps the selection
            select();
            const int dx = pick(41) - 20, dy = pick(41) - 20;
            main_.imgMainMouseDown(Qt::LeftButton, Qt::ControlModifier, 3, 3);
            main_.imgMainMouseMove(Qt::ControlModifier, 3 + dx / 2, 3 + dy / 2);
            // The extra pixel in y means the release point always differs from the press: with dx
            // = dy = 0 the drag still ends at (3, 4).
            main_.imgMainMouseMove(Qt::ControlModifier, 3 + dx, 3 + dy + 1);
            main_.imgMainMouseUp();
            return;
        }
        case 2: { // a turn
            select();
            main_.imgMainMouseDown(Qt::RightButton, {}, 100, 100);
            main_.imgMainMouseMove({}, 100 + pick(61) - 30, 100);
            main_.imgMainMouseUp();
            return;
        }
        case 3: { // a run of nudges, ended by another key
            select();
            for (int n = 1 + pick(3); n > 0; --n) {
                main_.NudgeSelected(pick(3) - 1, pick(3) - 1);
                if (afterNudge)
                    afterNudge();
            }
            // The run stays open until a key other than a nudge arrives.
            QTest::keyClick(main_.imgMain, Qt::Key_F12);
            return;
        }
        case 4:
            main_.mniAddToEnd->trigger();
            return;
        case 5:
            main_.mniInsert->trigger();
            return;
        case 6:
            if (frames < 2)
                break;
            // Queued before the click because deleting asks for confirmation.
            prompts_.answers.push_back(Answer::OK); // Delete current frame?
            main_.btnSubClick();
            return;
        case 7:
            // With undo possible, two draws in three undo; otherwise redo is tried, and with
            // neither the loop draws again.
            if (pick(3) > 0 && main_.history->canUndo()) {
                main_.btnUndoClick();
                return;
            }
            if (main_.history->canRedo()) {
                main_.btnRedoClick();
                return;
            }
            break;
        case 8: { // a limb drag from one selected point, found by its yellow square
            QListWidget& list = *main_.lstItems;
            list.clearSelection();
            list.item(pick(list.count()))->setSelected(true);
            const Canvas& picture = main_.imgMain->picture;
            const auto yellow = std::find(picture.pixels.begin(), picture.pixels.end(), clYellow);
            if (yellow == picture.pixels.end())
                break; // out of the view
            const auto at = static_cast<int>(yellow - picture.pixels.begin());
            // The index is turned into a position one pixel on from the square's first pixel: with
            // width 257 and index 515, x = 515 % 257 + 1 = 2 and y = 515 / 257 + 1 = 3.
            const int x = at % picture.width + 1, y = at / picture.width + 1;
            // Limb mode is on only for this drag, so later drags move points as usual.
            main_.btnLimb->setChecked(true);
            main_.imgMainMouseDown(Qt::LeftButton, {}, x, y);
            main_.imgMainMouseMove({}, x + pick(41) - 20, y + pick(41) - 20);
            main_.imgMainMouseMove({}, x + pick(41) - 20, y + pick(41) - 20);
            main_.imgMainMouseUp();
            main_.btnLimb->setChecked(false);
            return;
        }
        case 9: // flip the selection or, with none, the frame
            select();
            if (pick(2) == 0)
                main_.lstItems->clearSelection();
            main_.FlipClick();
            return;
        case 10:
            select();
            main_.SwapSidesClick();
            return;
        case 11: { // a frame one place earlier or later
            if (frames < 2)
                break;
            const int current = main_.trcFrame->value();
            // On the first frame the move is always forward, on the last always back, otherwise
            // either way.
            main_.MoveFrameClick(current == 0 ? 1 : current == frames - 1 ? -1 : pick(2) * 2 - 1);
            return;
        }
        case 12: { // in-betweens up to a later frame
            const int current = main_.trcFrame->value();
            if (current + 1 >= frames)
                break;
            // The target runs from current + 2 to frames: with 5 frames and current 1, it is 3, 4
            // or 5.
            const int target = current + 2 + pick(frames - current - 1);
            const int count = 1 + pick(3);
            const bool keepLengths = pick(2) == 0, ease = pick(2) == 0;
            // The handler fills and accepts the in-between dialog; it is cleared after the click
            // so no later dialog is answered by it.
            prompts_.onDialog = [=](QDialog& dialog) {
                auto& box = dynamic_cast<TfrmInBetween&>(dialog);
                box.spnTarget->setValue(target);
                box.spnCount->setValue(count);
                (keepLengths ? box.rdoKeepLengths : box.rdoStraight)->setChecked(true);
                box.chkEase->setChecked(ease);
                return int(QDialog::Accepted);
            };
            main_.InBetweenClick();
            prompts_.onDialog = nullptr;
            return;
        }
        case 13: // a pose copied and pasted onto a frame, or as a new frame
            select();
            main_.CopyPoseClick();
            main_.trcFrame->setValue(pick(frames));
            main_.PastePoseClick(pick(2) == 0);
            return;
        case 14: // x, y or z typed for the selected points: y makes a step that carries y
            select();
            // The value is one of -4 to 4 in steps of 0.004, since pick(2001) - 1000 lies in
            // -1000..1000.
            main_.SetSelectedCoordinate(pick(3), static_cast<float>(pick(2001) - 1000) / 250.0f);
            return;
        }
    }
}

// Only x, y and z are kept from each point.
Points PointsOf(const Document& document) {
    Points frames;
    for (const Frame& frame : document.frames) {
        frames.emplace_back();
        for (const threeval& p : frame)
            frames.back().push_back({p.x, p.y, p.z});
    }
    return frames;
}

} // namespace qfa::test
