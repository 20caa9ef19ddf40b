#pragma once
// A long series of edits of every kind the history records (drags, turns,
// nudge runs, frame commands, limb drags, flips, side swaps, frame moves,
// in-betweens, pastes, typed coordinates, undo and redo), the same for the same seed, for the
// tests of the recovery journal. Its pastes copy first: whatever the clipboard
// held before does not matter.

#include "ScriptedPrompts.h"
#include "forms/TfrmMain.h"

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace qfa::test {

class EditScript {
public:
    EditScript(TfrmMain& main, ScriptedPrompts& prompts, uint32_t seed);
    // One step of the history, done the way a user does it; the journal has
    // it on disk once this returns.
    void step();
    // Called after each nudge of a run, while the run is still in progress.
    std::function<void()> afterNudge;

private:
    void select();
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    TfrmMain& main_;
    ScriptedPrompts& prompts_;
    std::mt19937 random_;
};

// The points as a file keeps them: x, y and z of every point of every frame.
using Points = std::vector<std::vector<std::array<float, 3>>>;
Points PointsOf(const Document& document);

} // namespace qfa::test
