#include "EditScript.h"

#include "forms/ImageView.h"

#include <QAction>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QUndoStack>

namespace qfa::test {

EditScript::EditScript(TfrmMain& main, ScriptedPrompts& prompts, uint32_t seed)
    : main_(main), prompts_(prompts), random_(seed) {}

void EditScript::select() {
    QListWidget& list = *main_.lstItems;
    list.clearSelection();
    for (int n = 1 + pick(3); n > 0; --n)
        list.item(pick(list.count()))->setSelected(true);
}

void EditScript::step() {
    const int frames = main_.trcFrame->maximum() + 1;
    main_.trcFrame->setValue(pick(frames));
    for (;;) {
        switch (pick(8)) {
        case 0:
        case 1: { // a drag; Ctrl on empty space keeps the selection
            select();
            const int dx = pick(41) - 20, dy = pick(41) - 20;
            main_.imgMainMouseDown(Qt::LeftButton, Qt::ControlModifier, 3, 3);
            main_.imgMainMouseMove(Qt::ControlModifier, 3 + dx / 2, 3 + dy / 2);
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
            for (int n = 1 + pick(3); n > 0; --n)
                main_.NudgeSelected(pick(3) - 1, pick(3) - 1);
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
            prompts_.answers.push_back(Answer::OK); // Delete current frame?
            main_.btnSubClick();
            return;
        case 7:
            if (pick(3) > 0 && main_.history->canUndo()) {
                main_.btnUndoClick();
                return;
            }
            if (main_.history->canRedo()) {
                main_.btnRedoClick();
                return;
            }
            break;
        }
    }
}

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
