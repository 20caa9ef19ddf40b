// The posing tools against baselines from the same run:
// - a limb-drag step with its redraw against the ordinary drag step with its
//   redraw, on the game's figure;
// - the bone graph of a random 100 000-point tree (its centre, parents and
//   loops) against one plain breadth-first search over the same bones;
// - 999 in-betweens that keep bone lengths against 999 straight ones.

#include "RatioReport.h"

#include "document/BoneGraph.h"
#include "document/Tween.h"
#include "view/Gestures.h"
#include "view/Posing.h"
#include "view/Projection.h"
#include "view/Scene.h"

#include <random>
#include <vector>

namespace {

using namespace qfa;

// Nineteen bones as pairs of 1-based point numbers, read two at a time, for the 20 points that
// Figure makes.
const std::vector<int32_t> kFigureBones = {1,  4,  4,  5,  2,  3,  3,  6,  5,  6,  5,  8, 6,
                                           7,  7,  8,  8,  10, 7,  11, 10, 9,  11, 9,  9, 12,
                                           10, 13, 13, 16, 11, 14, 14, 15, 15, 19, 16, 20};

// Each seed gives the same frame on every run, with x and y in [-1, 1) and z in [0, 5); every
// point's origin starts equal to its current place.
Frame Figure(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(-1, 1), z(0, 5);
    Frame frame(20);
    for (threeval& p : frame) {
        p.x = p.originX = x(random);
        p.y = p.originY = x(random);
        p.z = p.originZ = z(random);
    }
    return frame;
}

// Point v + 1 is joined to a random earlier point in 1..v, so the n points form one tree of n - 1
// bones; for v = 1, random() % 1 is 0 and the bone is (1, 2). The fixed seed gives PlainSearch and
// Graph the same tree.
std::vector<int32_t> RandomTree(int32_t n) {
    std::mt19937 random(1);
    std::vector<int32_t> bones;
    for (int32_t v = 1; v < n; ++v) {
        bones.push_back(1 + static_cast<int32_t>(random() % static_cast<uint32_t>(v)));
        bones.push_back(v + 1);
    }
    return bones;
}

// The baseline for LimbDragStep: same figure, same selection and same pointer path, so their
// quotient holds only the difference in drag work.
void OrdinaryDragStep(benchmark::State& state) {
    Document document;
    document.frames = {Figure(1)};
    document.skeletonConstraints = kFigureBones;
    ViewState view;
    const GestureState gesture;
    Selection selected(20, false);
    selected[0] = true;
    const ScreenPoint press = PointToScreen(document.frames[0][0], view);
    int32_t step = 0;
    for (auto _ : state) {
        // Step runs 1..39 then 0, so the pointer keeps moving: step 1 lands 19 pixels left of the
        // press, and step 39 lands 19 right and 19 down.
        step = (step + 1) % 40;
        DragSelected(document, view, selected, press, press.X + step - 20, press.Y + step / 2);
        PaintScene(view, document, gesture, selected);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
    }
}

void LimbDragStep(benchmark::State& state) {
    Document document;
    document.frames = {Figure(1)};
    document.skeletonConstraints = kFigureBones;
    ViewState view;
    const GestureState gesture;
    Selection selected(20, false);
    selected[0] = true;
    // The graph is made once, at the press.
    const BoneGraph graph = MakeBoneGraph(ShownBones(document), 20);
    // Each step drags from this pose at the press rather than from the last step's result, which
    // overwrites frames[0], so errors never accumulate across iterations.
    const Frame atPress = document.frames[0];
    const ScreenPoint press = PointToScreen(atPress[0], view);
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        document.frames[0] =
            LimbDragged(atPress, graph, 0, press, press.X + step - 20, press.Y + step / 2);
        PaintScene(view, document, gesture, selected);
        benchmark::DoNotOptimize(view.sceneBitmap.pixels.data());
    }
}

void PlainSearch(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<int32_t> bones = RandomTree(n);
    for (auto _ : state) {
        // The adjacency lists are rebuilt inside the loop so the baseline pays for building the
        // same bones as MakeBoneGraph does.
        std::vector<std::vector<int32_t>> neighbours(static_cast<size_t>(n));
        for (size_t k = 0; k + 1 < bones.size(); k += 2) {
            // Bone ends are 1-based and the lists 0-based, hence the - 1.
            neighbours[static_cast<size_t>(bones[k] - 1)].push_back(bones[k + 1] - 1);
            neighbours[static_cast<size_t>(bones[k + 1] - 1)].push_back(bones[k] - 1);
        }
        // A depth of -1 marks a point not yet reached; the queue is a vector walked by index, so
        // nothing is popped.
        std::vector<int32_t> depth(static_cast<size_t>(n), -1), queue = {0};
        depth[0] = 0;
        for (size_t i = 0; i < queue.size(); ++i)
            for (const int32_t w : neighbours[static_cast<size_t>(queue[i])])
                if (depth[static_cast<size_t>(w)] < 0) {
                    depth[static_cast<size_t>(w)] = depth[static_cast<size_t>(queue[i])] + 1;
                    queue.push_back(w);
                }
        benchmark::DoNotOptimize(depth.data());
    }
}

void Graph(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<int32_t> bones = RandomTree(n);
    for (auto _ : state) {
        // DoNotOptimize on the root keeps the whole graph from being dropped as unused.
        const BoneGraph graph = MakeBoneGraph(bones, static_cast<size_t>(n));
        benchmark::DoNotOptimize(graph.root);
    }
}

void InBetweens(benchmark::State& state, TweenBlend blend) {
    Document document;
    document.frames = {Figure(1), Figure(2)};
    document.skeletonConstraints = kFigureBones;
    for (auto _ : state) {
        // A fresh copy of the two-frame document each iteration, so every insertion starts from
        // the same input; both blends pay for the copy, so it mostly cancels in their quotient.
        Document d = document;
        InsertInBetweens(d, 0, 1, kMaxInBetweens, {blend, true});
        benchmark::DoNotOptimize(d.frames.data());
    }
}

void StraightInBetweens(benchmark::State& state) {
    InBetweens(state, TweenBlend::Straight);
}

void KeepLengthsInBetweens(benchmark::State& state) {
    InBetweens(state, TweenBlend::KeepLengths);
}

BENCHMARK(OrdinaryDragStep);
BENCHMARK(LimbDragStep);
// Both the search and the graph take the same 100,000-point tree, so their quotient compares work
// on equal input.
BENCHMARK(PlainSearch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Graph)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightInBetweens)->Unit(benchmark::kMillisecond);
BENCHMARK(KeepLengthsInBetweens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    using qfa::bench::Ratio;
    // Each ratio divides the first named run's time by the second's from the same run, the last
    // number being the bound for that quotient: a limb-drag step at up to 1.2 times an ordinary
    // one.
    return qfa::bench::RunWithRatios(
        argc, argv,
        {
            Ratio{"limb-drag step / ordinary drag step (each with its redraw)", "LimbDragStep",
                  "OrdinaryDragStep", 0, 1.2},
            Ratio{"bone graph of a 100 000-point tree / one breadth-first search", "Graph",
                  "PlainSearch", 0, 6},
            Ratio{"999 in-betweens keeping lengths / 999 straight", "KeepLengthsInBetweens",
                  "StraightInBetweens", 0, 8},
        });
}
