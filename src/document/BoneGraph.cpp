#include "BoneGraph.h"

#include <algorithm>
#include <deque>

namespace qfa {

namespace {

// Distances in bones from `from` to every point of its figure; -1 elsewhere.
// `distance` is reused between calls and must hold -1 everywhere on entry; the
// points reached are listed in `reached` so that only they are reset.
int32_t Eccentricity(const BoneGraph& graph, int32_t from, std::vector<int32_t>& distance,
                     std::vector<int32_t>& reached) {
    reached.clear();
    distance[static_cast<size_t>(from)] = 0;
    reached.push_back(from);
    int32_t farthest = 0;
    for (size_t next = 0; next < reached.size(); ++next) {
        const int32_t v = reached[next];
        const int32_t d = distance[static_cast<size_t>(v)];
        farthest = std::max(farthest, d);
        for (const int32_t w : graph.neighbours[static_cast<size_t>(v)])
            if (distance[static_cast<size_t>(w)] < 0) {
                distance[static_cast<size_t>(w)] = d + 1;
                reached.push_back(w);
            }
    }
    for (const int32_t v : reached)
        distance[static_cast<size_t>(v)] = -1;
    return farthest;
}

// Marks every point with a bone that lies on a cycle: a bone is on a cycle
// when it is no bridge. Depth-first search with low links, kept on an explicit
// stack so that a long chain of bones cannot exhaust the call stack.
void MarkLoops(BoneGraph& graph) {
    const size_t n = graph.neighbours.size();
    std::vector<int32_t> discovered(n, -1), low(n, 0);
    struct Step {
        int32_t point;
        int32_t from; // the point it was reached from, -1 for the start
        size_t next;  // the next neighbour to look at
    };
    std::vector<Step> stack;
    int32_t time = 0;
    for (size_t start = 0; start < n; ++start) {
        if (graph.neighbours[start].empty() || discovered[start] >= 0)
            continue;
        discovered[start] = low[start] = time++;
        stack.push_back({static_cast<int32_t>(start), -1, 0});
        while (!stack.empty()) {
            Step& step = stack.back();
            const size_t v = static_cast<size_t>(step.point);
            if (step.next < graph.neighbours[v].size()) {
                const int32_t w = graph.neighbours[v][step.next++];
                const size_t wi = static_cast<size_t>(w);
                if (w == step.from)
                    continue; // no bone is listed twice, so this is the bone we came by
                if (discovered[wi] < 0) {
                    discovered[wi] = low[wi] = time++;
                    stack.push_back({w, step.point, 0}); // `step` is not used after this
                } else {
                    // A bone back to a point met before closes a loop.
                    low[v] = std::min(low[v], discovered[wi]);
                    graph.onLoop[v] = graph.onLoop[wi] = true;
                }
                continue;
            }
            const int32_t from = step.from;
            stack.pop_back();
            if (from < 0)
                continue;
            const size_t p = static_cast<size_t>(from);
            low[p] = std::min(low[p], low[v]);
            if (low[v] <= discovered[p]) // not a bridge: the bone lies on a loop
                graph.onLoop[p] = graph.onLoop[v] = true;
        }
    }
}

} // namespace

const std::vector<int32_t>& ShownBones(const Document& document) {
    return document.fileConstraints.empty() ? document.skeletonConstraints
                                            : document.fileConstraints;
}

BoneGraph MakeBoneGraph(const std::vector<int32_t>& bones, size_t pointCount) {
    BoneGraph graph;
    graph.neighbours.resize(pointCount);
    graph.figureRoot.assign(pointCount, -1);
    graph.parent.assign(pointCount, -1);
    graph.depth.assign(pointCount, -1);
    graph.onLoop.assign(pointCount, false);

    const int64_t count = static_cast<int64_t>(pointCount);
    for (size_t k = 0; k + 1 < bones.size(); k += 2) {
        const int64_t a = int64_t{bones[k]} - 1;
        const int64_t b = int64_t{bones[k + 1]} - 1;
        if (a < 0 || a >= count || b < 0 || b >= count || a == b)
            continue;
        graph.neighbours[static_cast<size_t>(a)].push_back(static_cast<int32_t>(b));
        graph.neighbours[static_cast<size_t>(b)].push_back(static_cast<int32_t>(a));
    }
    for (std::vector<int32_t>& list : graph.neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    // Each figure in turn, found from its lowest index: its centre, then the
    // distances from the centre.
    std::vector<int32_t> distance(pointCount, -1), reached;
    size_t largest = 0;
    for (size_t start = 0; start < pointCount; ++start) {
        if (graph.neighbours[start].empty() || graph.figureRoot[start] >= 0)
            continue;
        Eccentricity(graph, static_cast<int32_t>(start), distance, reached);
        std::vector<int32_t> figure = reached;
        std::sort(figure.begin(), figure.end());
        int32_t centre = figure.front();
        int32_t nearest = INT32_MAX;
        for (const int32_t v : figure) {
            const int32_t e = Eccentricity(graph, v, distance, reached);
            if (e < nearest) { // ascending order: ties keep the lowest index
                nearest = e;
                centre = v;
            }
        }
        // Distances from the centre.
        Eccentricity(graph, centre, distance, reached);
        for (const int32_t v : figure)
            graph.figureRoot[static_cast<size_t>(v)] = centre;
        std::deque<int32_t> queue{centre};
        graph.depth[static_cast<size_t>(centre)] = 0;
        while (!queue.empty()) {
            const int32_t v = queue.front();
            queue.pop_front();
            for (const int32_t w : graph.neighbours[static_cast<size_t>(v)])
                if (graph.depth[static_cast<size_t>(w)] < 0) {
                    graph.depth[static_cast<size_t>(w)] = graph.depth[static_cast<size_t>(v)] + 1;
                    queue.push_back(w);
                }
        }
        for (const int32_t v : figure) {
            const size_t vi = static_cast<size_t>(v);
            if (v == centre)
                continue;
            // Neighbours are ascending, so the first one nearer the centre is
            // the lowest.
            for (const int32_t w : graph.neighbours[vi])
                if (graph.depth[static_cast<size_t>(w)] == graph.depth[vi] - 1) {
                    graph.parent[vi] = w;
                    break;
                }
        }
        if (figure.size() > largest) { // figures come by lowest index: ties keep the first
            largest = figure.size();
            graph.root = centre;
        }
    }

    for (size_t v = 0; v < pointCount; ++v)
        if (graph.depth[v] >= 0)
            graph.order.push_back(static_cast<int32_t>(v));
    std::stable_sort(graph.order.begin(), graph.order.end(), [&](int32_t a, int32_t b) {
        return graph.depth[static_cast<size_t>(a)] < graph.depth[static_cast<size_t>(b)];
    });
    MarkLoops(graph);
    return graph;
}

std::vector<int32_t> PointsBeyond(const BoneGraph& graph, int32_t point) {
    std::vector<int32_t> beyond;
    if (point < 0 || static_cast<size_t>(point) >= graph.figureRoot.size() ||
        graph.figureRoot[static_cast<size_t>(point)] < 0)
        return beyond;
    std::vector<bool> in(graph.figureRoot.size(), false);
    in[static_cast<size_t>(point)] = true;
    // Parents come before their children in `order`.
    for (const int32_t v : graph.order) {
        const int32_t p = graph.parent[static_cast<size_t>(v)];
        if (p >= 0 && in[static_cast<size_t>(p)])
            in[static_cast<size_t>(v)] = true;
    }
    for (size_t v = 0; v < in.size(); ++v)
        if (in[v])
            beyond.push_back(static_cast<int32_t>(v));
    return beyond;
}

} // namespace qfa
