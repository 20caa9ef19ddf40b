#pragma once
// The toolbar and play-button pictures, drawn in code so no image files ship.

#include <QIcon>

namespace qfa::icons {

QIcon Open();    // an open yellow folder with a green arrow
QIcon Save();    // a blue floppy disk; greyed when disabled
QIcon SaveAs();  // a floppy disk with a page
QIcon Restore(); // a clock with a green backward arrow
QIcon Help();    // a white question mark on a blue disc
QIcon Play();    // a blue play triangle (up) and blue pause bars (down)
QIcon Onion();   // a light grey stick figure behind a black one
QIcon Undo();    // a blue arrow curving up and back to the left
QIcon Redo();    // the same arrow curving to the right
QIcon Limb();    // a bent arm: two bones, a joint, and an arc round the elbow
QIcon Pose();    // a stick figure beside its mirror image

} // namespace qfa::icons
