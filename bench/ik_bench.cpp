// Two-bone IK against baselines from the same run:
// - one IK step alone against one ordinary drag step of the same points (the
//   joint, the end and the points beyond it), for 1, 30 and 300 points beyond
//   the end, so that the cost of each point shows;
// - one IK step with its redraw against the ordinary drag step with its
//   redraw, on the game's figure as trovak.qf stands it: a hand placed by
//   Shift+drag against a hand dragged, the pointer on the same small loop,
//   both drawn as limb mode draws them (the core ringed).

#include "RatioReport.h"

#include "document/BoneGraph.h"
#include "view/Gestures.h"
#include "view/Projection.h"
#include "view/Scene.h"
#include "view/TwoBoneIk.h"

#include <random>
#include <vector>

namespace {

using namespace qfa;

const std::vector<int32_t> kFigureBones = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                           7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                           10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};
constexpr int32_t kHand = 15;

// The game's figure as objects/trovak.qf stands it: x, y, z a point.
const float kFigure[20][3] = {
    {0.2f, 0.28f, 0.28f}, {-0.16f, -0.28f, 0.28f}, {0.12f, -0.28f, 1.52f},  {0.32f, 0.28f, 1.56f},
    {0, 0.28f, 2.84f},    {0, -0.28f, 2.84f},      {0, -0.36f, 3.72f},      {0, 0.36f, 3.72f},
    {0.04f, 0, 4.64f},    {0.04f, 0.56f, 4.32f},   {0.04f, -0.56f, 4.32f},  {0.04f, 0, 5.32f},
    {0.24f, 0.6f, 3.4f},  {-0.16f, -0.6f, 3.36f},  {-0.16f, -0.56f, 2.48f}, {0.64f, 0.56f, 2.6f},
    {0.64f, 0.28f, 0},    {0.28f, -0.28f, 0},      {-0.16f, -0.56f, 2.24f}, {0.76f, 0.56f, 2.4f},
};

Frame GameFigure() {
    Frame frame(20);
    for (size_t i = 0; i < 20; ++i) {
        frame[i].x = frame[i].originX = kFigure[i][0];
        frame[i].y = frame[i].originY = kFigure[i][1];
        frame[i].z = frame[i].originZ = kFigure[i][2];
    }
    return frame;
}

Frame Scattered(size_t points, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-1, 1), z(0, 5);
    Frame frame(points);
    for (threeval& p : frame) {
        p.x = p.originX = x(random);
        p.y = p.originY = x(random);
        p.z = p.originZ = z(random);
    }
    return frame;
}

// An arm of a base, a joint and an end (points 0, 1, 2) with `beyond` points
// hanging from the end.
TwoBoneChain Arm(int64_t beyond) {
    TwoBoneChain chain{0, 1, 2, {}};
    for (int32_t v = 0; v < beyond; ++v)
        chain.beyond.push_back(3 + v);
    return chain;
}

// The pointer's path: a small loop about the press, as a drag goes.
ScreenPoint Pointer(ScreenPoint press, int32_t step) {
    return {press.X + step - 20, press.Y + step / 2 - 10};
}

void DragStep(benchmark::State& state) {
    const TwoBoneChain chain = Arm(state.range(0));
    Document document;
    document.frames = {Scattered(3 + chain.beyond.size(), 1)};
    ViewState view;
    // The points the IK step moves: all but the base.
    Selection selected(document.frames[0].size(), true);
    selected[0] = false;
    const ScreenPoint press = PointToScreen(document.frames[0][2], view);
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const ScreenPoint to = Pointer(press, step);
        DragSelected(document, view, selected, press, to.X, to.Y);
        benchmark::DoNotOptimize(document.frames[0].data());
    }
}

void IkStep(benchmark::State& state) {
    const TwoBoneChain chain = Arm(state.range(0));
    Frame frame = Scattered(3 + chain.beyond.size(), 1);
    ViewState view;
    TwoBoneIk ik = BeginTwoBoneIk(frame, chain, Plane::Side);
    const ScreenPoint press = PointToScreen(frame[2], view);
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const ScreenPoint to = Pointer(press, step);
        TwoBoneIkStep(ik, frame, press, to.X, to.Y);
        benchmark::DoNotOptimize(frame.data());
    }
}

// The game's figure with its left hand selected, as a drag of the hand has it
// in limb mode: the core's squares ringed.
struct HandDrag {
    Document document;
    ViewState view;
    const GestureState gesture;
    Selection selected = Selection(20, false);
    Selection ringed;
    ScreenPoint press;

    HandDrag() {
        document.frames = {GameFigure()};
        document.skeletonConstraints = kFigureBones;
        selected[kHand] = true;
        ringed = MakeBoneGraph(kFigureBones, 20).inCore;
        press = PointToScreen(document.frames[0][kHand], view);
    }
    void paint() {
        PaintScene(view, document, gesture, selected, OnionSkin{}, ringed);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
    }
};

void PaintedDragStep(benchmark::State& state) {
    HandDrag drag;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const ScreenPoint to = Pointer(drag.press, step);
        DragSelected(drag.document, drag.view, drag.selected, drag.press, to.X, to.Y);
        drag.paint();
    }
}

void PaintedIkStep(benchmark::State& state) {
    HandDrag drag;
    // The graph and the chain are found once, at the press.
    const BoneGraph graph = MakeBoneGraph(ShownBones(drag.document), 20);
    TwoBoneIk ik =
        BeginTwoBoneIk(drag.document.frames[0], *TwoBoneChainOf(graph, kHand), Plane::Side);
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        const ScreenPoint to = Pointer(drag.press, step);
        TwoBoneIkStep(ik, drag.document.frames[0], drag.press, to.X, to.Y);
        drag.paint();
    }
}

BENCHMARK(DragStep)->Arg(1)->Arg(30)->Arg(300);
BENCHMARK(IkStep)->Arg(1)->Arg(30)->Arg(300);
BENCHMARK(PaintedDragStep);
BENCHMARK(PaintedIkStep);

} // namespace

int main(int argc, char** argv) {
    using qfa::bench::Clock;
    using qfa::bench::Ratio;
    return qfa::bench::RunWithRatios(
        argc, argv,
        {
            // CPU time: on a shared machine the wall clock of runs this short
            // differs more than the steps do.
            Ratio{"IK step / drag step, 1 point beyond the hand", "IkStep/1", "DragStep/1", 0, 1,
                  false, Clock::Cpu},
            Ratio{"IK step / drag step, 30 points beyond", "IkStep/30", "DragStep/30", 0, 1, false,
                  Clock::Cpu},
            Ratio{"IK step / drag step, 300 points beyond", "IkStep/300", "DragStep/300", 0, 1,
                  false, Clock::Cpu},
            Ratio{"IK step / drag step of a hand (each with its redraw)", "PaintedIkStep",
                  "PaintedDragStep", 0, 1.2, false, Clock::Cpu},
        });
}
