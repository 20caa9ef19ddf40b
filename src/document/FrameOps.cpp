#include "FrameOps.h"

#include "document/BoneGraph.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace qfa {

namespace {

std::string FrameName(int64_t index) {
    return "frame " + std::to_string(index + 1);
}

std::string Points(size_t count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameFrame(const Frame& a, const Frame& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i].x, b[i].x) || !SameBits(a[i].y, b[i].y) || !SameBits(a[i].z, b[i].z))
            return false;
    return true;
}

void CheckCount(int count, int least, int most, const std::string& what) {
    if (count < least || count > most)
        throw FrameOpError(what + " must be from " + std::to_string(least) + " to " +
                           std::to_string(most) + ".");
}

// Blends between frames of the document, with the bone graph made once for
// each point count met. Keeping lengths, the bones of the last two frames
// blended are kept: a run of blends along the frames, as a retime or a loop
// makes, works out each frame's bones once however many blends use it.
class Blender {
public:
    Blender(const Document& document, TweenBlend blend) : document_(document), blend_(blend) {}

    Frame blend(int32_t from, int32_t to, double s) {
        const Frame& a = document_.frames[static_cast<size_t>(from)];
        const Frame& b = document_.frames[static_cast<size_t>(to)];
        if (a.size() != b.size())
            throw FrameOpError("Cannot blend " + FrameName(from) + " (" + Points(a.size()) +
                               ") into " + FrameName(to) + " (" + Points(b.size()) +
                               "): the frames between two frames need the same points in both.");
        if (blend_ != TweenBlend::KeepLengths)
            return BlendFrames(a, b, s, BoneGraph{}, blend_);
        if (!keeping_ || keeping_->pointCount() != a.size())
            keeping_.emplace(MakeBoneGraph(ShownBones(document_), a.size()));
        // A frame's bones depend on it and its point count alone, so what was
        // kept stays right when the point count changes.
        const LengthKeepingBlend::Bones& bonesA = bonesOf(from);
        const LengthKeepingBlend::Bones& bonesB = bonesOf(to);
        return keeping_->blend(a, b, s, bonesA, bonesB);
    }

private:
    struct Kept {
        int32_t frame = -1;
        LengthKeepingBlend::Bones bones;
    };

    // The frame's bones, worked out unless kept; the other kept frame is the
    // one given up, so the two of one blend stay.
    const LengthKeepingBlend::Bones& bonesOf(int32_t frame) {
        for (size_t k = 0; k < 2; ++k)
            if (kept_[k].frame == frame) {
                lastUsed_ = k;
                return kept_[k].bones;
            }
        lastUsed_ = 1 - lastUsed_;
        Kept& slot = kept_[lastUsed_];
        slot.frame = -1; // should the work below throw
        keeping_->bonesOf(document_.frames[static_cast<size_t>(frame)], slot.bones);
        slot.frame = frame;
        return slot.bones;
    }

    const Document& document_;
    TweenBlend blend_;
    std::optional<LengthKeepingBlend> keeping_;
    Kept kept_[2];
    size_t lastUsed_ = 1;
};

std::vector<Frame> Copies(const Document& document, FrameRange range) {
    const auto begin = document.frames.begin() + range.first;
    return std::vector<Frame>(begin, begin + static_cast<std::ptrdiff_t>(range.size()));
}

// New frame j of count lies at old time j * (last - first) / (count - 1) from
// the range's first frame: on an old frame it is that frame exactly, else a
// blend of the two around it. Worked out in whole numbers, so the first and
// last frames, and any that land on an old frame, are copies.
std::vector<Frame> Retimed(const Document& document, FrameRange range, int count,
                           const TweenOptions& options) {
    const int64_t steps = int64_t{range.last} - range.first;
    const int64_t divisor = int64_t{count} - 1;
    // Where each new frame lies: an old frame to copy, or two to blend.
    struct Place {
        int32_t before;
        double s; // 0: a copy of `before`
    };
    std::vector<Place> places(static_cast<size_t>(count));
    size_t blends = 0;
    for (int64_t j = 0; j < count; ++j) {
        const int64_t at = j * steps;
        Place& place = places[static_cast<size_t>(j)];
        place.before = static_cast<int32_t>(range.first + at / divisor);
        const int64_t rest = at % divisor;
        place.s = 0;
        if (rest == 0)
            continue;
        double s = static_cast<double>(rest) / static_cast<double>(divisor);
        if (options.ease)
            s = s * s * (3 - 2 * s);
        place.s = s;
        ++blends;
        const size_t before = static_cast<size_t>(place.before);
        if (document.frames[before].size() != document.frames[before + 1].size())
            Blender(document, options.blend).blend(place.before, place.before + 1, s); // refuses
    }
    std::vector<Frame> made(static_cast<size_t>(count));
    // Each new frame depends on its two old frames alone, so long runs are
    // shared out over the cores in chunks, each core taking the next chunk as
    // it finishes one: a core the system holds back leaves no large share for
    // the others to wait on. Every frame is the same whichever core makes it.
    constexpr size_t kChunk = 256;
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(8);
    auto make = [&](size_t worker) {
        try {
            Blender blender(document, options.blend);
            for (;;) {
                const size_t from = next.fetch_add(kChunk, std::memory_order_relaxed);
                if (from >= places.size())
                    break;
                const size_t to = std::min(places.size(), from + kChunk);
                for (size_t j = from; j < to; ++j) {
                    const Place& place = places[j];
                    made[j] = place.s == 0 ? document.frames[static_cast<size_t>(place.before)]
                                           : blender.blend(place.before, place.before + 1, place.s);
                }
            }
        } catch (...) {
            // Out of memory, say; the others stop after their chunks.
            failures[worker] = std::current_exception();
            next.store(places.size(), std::memory_order_relaxed);
        }
    };
    const size_t workers =
        blends < 512 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(make, w);
        } catch (const std::system_error&) {
            break; // no thread to be had: the cores started take every chunk
        }
    }
    make(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return made;
}

} // namespace

void CheckFrameRange(const Document& document, FrameRange range) {
    const auto count = static_cast<int64_t>(document.frames.size());
    for (const int32_t frame : {range.first, range.last})
        if (frame < 0 || frame >= count)
            throw FrameOpError("There is no " + FrameName(frame) +
                               ": the animation has frames 1 to " + std::to_string(count) + ".");
    if (range.last < range.first)
        throw FrameOpError("The range is given backwards: " + FrameName(range.last) +
                           " comes before " + FrameName(range.first) + ".");
}

FrameSplice PlanFrameOp(const Document& document, FrameRange range, FrameOp op,
                        const FrameOpOptions& options) {
    CheckFrameRange(document, range);
    const auto n = static_cast<int32_t>(range.size());
    FrameSplice splice;
    splice.first = range.first;
    switch (op) {
    case FrameOp::Delete: {
        const auto count = static_cast<int64_t>(document.frames.size());
        if (n == count)
            throw FrameOpError(count == 1
                                   ? std::string("Cannot delete the only frame in an animation.")
                                   : "Cannot delete all " + std::to_string(count) +
                                         " frames: an animation keeps at least one frame.");
        splice.removeCount = n;
        // The frame after the range moves up to where it began; after a range
        // at the end, the new last frame stands for it.
        const int32_t stays = range.first < count - n ? range.first : range.first - 1;
        splice.result = {stays, stays};
        return splice;
    }
    case FrameOp::Duplicate:
        splice.first = range.last + 1;
        splice.inserted = Copies(document, range);
        splice.result = {range.last + 1, range.last + n};
        return splice;
    case FrameOp::Reverse:
        splice.removeCount = n;
        splice.inserted = Copies(document, range);
        std::reverse(splice.inserted.begin(), splice.inserted.end());
        splice.result = range;
        return splice;
    case FrameOp::Hold: {
        CheckCount(options.count, 1, kMaxHoldTimes, "The times each frame stands");
        splice.removeCount = n;
        splice.inserted.reserve(static_cast<size_t>(n) * static_cast<size_t>(options.count));
        for (int32_t f = range.first; f <= range.last; ++f)
            splice.inserted.insert(splice.inserted.end(), static_cast<size_t>(options.count),
                                   document.frames[static_cast<size_t>(f)]);
        splice.result = {range.first,
                         static_cast<int32_t>(range.first + int64_t{n} * options.count - 1)};
        return splice;
    }
    case FrameOp::Retime:
        CheckCount(options.count, kMinRetimeFrames, kMaxRetimeFrames,
                   "The number of frames to retime to");
        splice.removeCount = n;
        splice.inserted = Retimed(document, range, options.count, options.tween);
        splice.result = {range.first, range.first + options.count - 1};
        return splice;
    case FrameOp::Loop: {
        CheckCount(options.count, 1, kMaxLoopFrames, "The number of in-betweens of a loop");
        // From the last frame back to the first, keeping bone lengths, spaced
        // evenly; the first frame itself is not repeated.
        Blender blender(document, TweenBlend::KeepLengths);
        splice.first = range.last + 1;
        splice.inserted.reserve(static_cast<size_t>(options.count));
        for (int k = 1; k <= options.count; ++k)
            splice.inserted.push_back(
                blender.blend(range.last, range.first, TweenPosition(k, options.count, false)));
        splice.result = {range.first, range.last + options.count};
        return splice;
    }
    }
    throw FrameOpError("Unknown frame command.");
}

bool SpliceChangesNothing(const Document& document, const FrameSplice& splice) {
    if (static_cast<size_t>(splice.removeCount) != splice.inserted.size())
        return false;
    for (size_t i = 0; i < splice.inserted.size(); ++i)
        if (!SameFrame(document.frames[static_cast<size_t>(splice.first) + i], splice.inserted[i]))
            return false;
    return true;
}

std::vector<Frame> ApplySplice(Document& document, FrameSplice&& splice) {
    const auto first = document.frames.begin() + splice.first;
    const auto last = first + splice.removeCount;
    std::vector<Frame> removed(std::make_move_iterator(first), std::make_move_iterator(last));
    // Where as many frames come in as go out, they take the places in turn:
    // the frames after the range need not move.
    const size_t kept = std::min(removed.size(), splice.inserted.size());
    std::move(splice.inserted.begin(), splice.inserted.begin() + static_cast<std::ptrdiff_t>(kept),
              first);
    const auto rest = first + static_cast<std::ptrdiff_t>(kept);
    if (removed.size() > kept)
        document.frames.erase(rest, last);
    else
        document.frames.insert(
            rest,
            std::make_move_iterator(splice.inserted.begin() + static_cast<std::ptrdiff_t>(kept)),
            std::make_move_iterator(splice.inserted.end()));
    splice.inserted.clear();
    return removed;
}

std::vector<Frame> CopyFrames(const Document& document, FrameRange range) {
    CheckFrameRange(document, range);
    return Copies(document, range);
}

std::string FrameRangeName(FrameRange range) {
    if (range.first == range.last)
        return FrameName(range.first);
    return "frames " + std::to_string(int64_t{range.first} + 1) + " to " +
           std::to_string(int64_t{range.last} + 1);
}

} // namespace qfa
