#include "GameCheck.h"

#include "NameTables.h"
#include "OpenMenu.h"
#include "TextFormat.h"
#include "WordScanner.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace qfa {

namespace {

constexpr std::string_view kNextFrame = "NEXTFRAME";
constexpr std::string_view kConstraints = "CONSTRAINTS";
constexpr std::string_view kEndFile = "ENDFILE";

// A keyword written in other letters ("nextframe", "Endfile"), which the
// reader takes for an ordinary word; empty when w is none.
std::string_view KeywordInOtherLetters(std::string_view w) {
    if (w.empty() || !((w[0] | 0x20) >= 'a' && (w[0] | 0x20) <= 'z'))
        return {};
    for (const std::string_view keyword : {kNextFrame, kConstraints, kEndFile}) {
        if (w.size() != keyword.size() || w == keyword)
            continue;
        bool same = true;
        for (size_t i = 0; i < w.size() && same; ++i) {
            const char c = w[i] >= 'a' && w[i] <= 'z' ? static_cast<char>(w[i] - 'a' + 'A') : w[i];
            same = c == keyword[i];
        }
        if (same)
            return keyword;
    }
    return {};
}

// Whether w is, for certain, the text the writer makes of value, which w
// reads as; false where it is not, or where that is not certain, and then
// the writer's own text decides. Cheaper than writing the text: the word's
// digits are read as an integer M and a power of ten, and the writer's 15
// significant digits round value to that number exactly when value lies
// within half a unit of the 15th digit of it.
bool WrittenSo(std::string_view w, float value) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (w == "0")
        return value == 0;
    if (value == 0 || !std::isfinite(value))
        return false;
    const char* p = w.data();
    const char* const end = p + w.size();
    const bool negative = *p == '-';
    if (negative != (value < 0))
        return false;
    p += negative;
    const auto digit = [&] { return p < end && *p >= '0' && *p <= '9'; };
    uint64_t m = 0;
    int count = 0; // digits in m
    const auto take = [&] {
        m = m * 10 + static_cast<uint64_t>(*p++ - '0');
        ++count;
    };
    int k = 0;     // the word reads as m x 10^k
    int first = 0; // the power of ten of its first digit
    if (p < end && *p == '0') {
        // 0.000ddd: at most three zeros after the point
        if (end - p < 3 || p[1] != '.')
            return false;
        p += 2;
        int zeros = 0;
        while (p < end && *p == '0')
            ++zeros, ++p;
        if (zeros > 3 || !digit())
            return false;
        while (digit() && count < 15)
            take();
        if (p != end || m % 10 == 0)
            return false;
        k = -(zeros + count);
        first = -zeros - 1;
    } else {
        if (!digit())
            return false;
        int whole = 0;
        while (digit() && count < 16)
            take(), ++whole;
        int fraction = 0;
        if (p < end && *p == '.') {
            ++p;
            while (digit() && count < 16)
                take(), ++fraction;
            if (fraction == 0 || m % 10 == 0)
                return false;
        }
        if (count > 15)
            return false;
        if (p == end) {
            // Without an exponent: whole holds the digits before the point
            // the writer makes for magnitudes below 10^15.
            k = -fraction;
            first = whole - 1;
        } else {
            // d[.ddd]E[-]x, for magnitudes the fixed forms do not take.
            if (whole != 1 || *p != 'E')
                return false;
            ++p;
            const bool below = p < end && *p == '-';
            p += below;
            if (!digit() || *p == '0' || end - p > 3)
                return false;
            int x = 0;
            while (digit())
                x = x * 10 + (*p++ - '0');
            if (p != end)
                return false;
            x = below ? -x : x;
            if (x >= -4 && x <= 14)
                return false;
            first = x;
            k = x - fraction;
        }
    }
    // Where coordinates live, and away from a power of ten, whose rounding
    // could come from the decade below.
    if (first < -8 || first > 8 || m == static_cast<uint64_t>(kPow10[count - 1]))
        return false;
    const double d = k >= 0 ? static_cast<double>(m) * kPow10[k]
                            : static_cast<double>(m) / kPow10[-k]; // rounded once
    const double half = 0.5 / kPow10[14 - first];                  // of the 15th digit
    const double diff = std::fabs(std::fabs(static_cast<double>(value)) - d);
    // d and half are each within 2^-53 of their exact values.
    return diff + 2.3e-16 * (d + half) < half;
}

std::string Points(size_t count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

// A frame where the fewest points of any frame so far drops, and that count:
// the first frame that lacks point n is the first such frame with fewer than n.
struct Drop {
    size_t frame = 0;
    size_t count = 0;
};

// Findings that a file can hold without end; after kShownPerKind of one kind
// in one file, the rest are only counted.
enum class Kind {
    KeywordAsIndex,
    KeywordAsCoordinate,
    BoneBelowOne,
    BoneMissingPoint,
    EntryTooLong,
    EntryEmpty,
    EntryOutside,
    EntryOutsideByLink,
    EntryLoop,
};
constexpr size_t kKinds = static_cast<size_t>(Kind::EntryLoop) + 1;

// How the closing line of a kind names its findings, and their severity.
struct KindText {
    const char* plural;
    Severity severity;
};
constexpr KindText kKindTexts[kKinds] = {
    {"keywords read as a point's index word", Severity::Warning},
    {"keywords where a coordinate is expected", Severity::Warning},
    {"bones naming a point below 1", Severity::Warning},
    {"bones naming a point that a frame lacks", Severity::Warning},
    {"entries longer than 255 characters", Severity::Warning},
    {"empty entries", Severity::Error},
    {"entries leading outside the game folder", Severity::Error},
    {"entries leading outside the game folder through a link", Severity::Error},
    {"entries that are loops of links", Severity::Error},
};

// Counts the findings of each kind in one file: the first kShownPerKind are
// shown, the rest only counted, so that memory and output stay small.
class KindCounts {
public:
    // Whether the next finding of this kind is shown; counts it either way.
    bool show(Kind kind) { return ++counts_[static_cast<size_t>(kind)] <= kShownPerKind; }
    size_t count(Kind kind) const { return counts_[static_cast<size_t>(kind)]; }
    void set(Kind kind, size_t count) { counts_[static_cast<size_t>(kind)] = count; }
    // One line for each of these kinds that had more than were shown.
    void closing(std::initializer_list<Kind> kinds, const std::string& name,
                 const FindingSink& sink) const {
        for (const Kind kind : kinds) {
            const size_t n = count(kind);
            if (n <= kShownPerKind)
                continue;
            const KindText& text = kKindTexts[static_cast<size_t>(kind)];
            sink({name, 0, text.severity,
                  "... and " + std::to_string(n - kShownPerKind) + " more " + text.plural + " in " +
                      name + " (only the first " + std::to_string(kShownPerKind) + " are listed)",
                  n - kShownPerKind});
        }
    }

private:
    std::array<size_t, kKinds> counts_{};
};

// One pass over a game file, line by line, as the editor's reader reads it,
// holding no more than a line and a few counts: no frame is kept. It finds
// the load error the editor would meet, the places where the file reads
// differently from how it looks, the shape warnings and the first line that
// differs from what the editor's writer would make of it.
class FileScan {
public:
    // finalDrops: the frames' drops as a first pass found them for the whole
    // file, for the bone warnings of a second pass; null in the first.
    // compareLayout: whether this scan compares the file with the writer's
    // text (a scan of its own may do that beside it, on a second thread).
    // sink: where the warnings on how the file reads go as they are found;
    // null for a scan whose findings are not wanted.
    FileScan(std::string_view name, bool animation, const std::vector<Drop>* finalDrops,
             bool compareLayout = true, const FindingSink* sink = nullptr)
        : name_(name), animation_(animation), finalDrops_(finalDrops),
          compareLayout_(compareLayout), sink_(sink) {}

    FileScan(const FileScan&) = delete;
    FileScan& operator=(const FileScan&) = delete;

    // Scans a block: the bytes kept from the last call, then new ones. Returns
    // the bytes to keep for the next call (the start of a line cut by the end
    // of the block). `last`: no bytes follow. Throws LoadError as the reader,
    // whose scanner this is.
    std::string_view scan(std::string_view block, bool last) { return scanner_.scan(block, last); }

    // A line from the scanner, which the reader would read the same way.
    void line(const ScannedLine& l) {
        line_ = l.number;
        newlines_ += l.lf;
        if (l.padded)
            differ(line_);
        if (l.count == 0) {
            differ(line_); // the writer makes no empty line
            return;
        }
        if (l.count == 1 && l.words[0] == kEndFile) {
            // Skipped by the reader: the end only as the file's last bytes.
            if (l.raw == kEndFile && !l.lf && step_ == 1 && (animation_ || constraintsLine_ > 0))
                ended_ = true;
            else
                differ(line_);
            if (endfileLine_ == 0)
                endfileLine_ = line_;
            return;
        }
        if (endfileLine_ > 0 && !readOnWarned_) {
            readOnWarned_ = true;
            warnReading(line_, [&] {
                return "line " + std::to_string(endfileLine_) +
                       " holds only ENDFILE, but the file goes on: the words from here on are "
                       "read too";
            });
        }
        expected_.clear();
        asWritten_ = false;
        for (size_t i = 0; i < l.count; ++i)
            word(l.words[i]);
        // The writer makes one word a line, each ending in CR LF.
        const std::string_view raw = l.raw;
        if (compareLayout_ && layoutLine_ == 0) {
            const std::string_view w = l.words[0];
            const bool same = l.count == 1 && l.lf && raw.back() == '\r' &&
                              (asWritten_ ? raw.size() == w.size() + 1 && w.data() == raw.data()
                                          : raw.size() == expected_.size() + 1 &&
                                                raw.compare(0, expected_.size(), expected_) == 0);
            if (!same)
                differ(line_);
        }
    }

    // After the last block: the last frame ends.
    void finish() {
        endFrame();
        if (!ended_)
            differ(newlines_ + 1); // the writer's text goes on where the file stops
    }

    // The findings of a file that loaded, after those on how it reads, which
    // went out as they were found, in order: how many more of those there
    // were, its shape, and its layout.
    void findings(const FindingSink& out) const {
        counts_.closing({Kind::KeywordAsIndex, Kind::KeywordAsCoordinate}, name_, out);
        if (differingFrame_)
            warn(out, differingFrameLine_,
                 "frames differ in point count: frame 1 has " + Points(firstCount_) + ", frame " +
                     std::to_string(*differingFrame_ + 1) + " has " +
                     std::to_string(differingCount_));
        if (animation_ && firstCount_ != static_cast<size_t>(kSkeletonPointCount))
            warn(out, 0,
                 "the first frame holds " + Points(firstCount_) + ", not " +
                     std::to_string(kSkeletonPointCount) +
                     ": the editor lists them by number, not by the figure's names");
        for (const Finding& bone : bones_)
            out(Finding(bone));
        counts_.closing({Kind::BoneBelowOne, Kind::BoneMissingPoint}, name_, out);
        if (numbers_ % 2 == 1)
            warn(out, lastNumberLine_,
                 "odd count of constraint numbers (" + std::to_string(numbers_) + "): the last, " +
                     std::to_string(lastNumber_) + ", forms no bone");
        if (animation_ && constraintsLine_ > 0)
            warn(out, constraintsLine_,
                 "a CONSTRAINTS section in an animation file: the editor draws its bones but "
                 "drops them when it saves");
        if (layoutLine_ > 0)
            out({name_, layoutLine_, Severity::Info,
                 "not in the editor's layout (qfatool normalize writes it so)"});
    }

    // The bone warnings, which a second pass must make when frames came
    // after bones were read: a frame begun after CONSTRAINTS holds no points.
    bool bonesNeedSecondPass() const { return bonesBeforeLaterFrame_; }
    std::vector<Drop> drops() const { return drops_; }

    // Every coordinate this scan converts is appended to *out (null: none).
    void recordValues(std::vector<float>* out) { valuesOut_ = out; }
    // The next coordinates are taken from here, as another scan of the same
    // bytes recorded them, instead of converted again.
    void takeValues(const float* in) { valuesIn_ = in; }

    // The first line that differs from the writer's text, 0 for none.
    long long layoutLine() const { return layoutLine_; }
    void setLayoutLine(long long line) { layoutLine_ = line; }
    // No later line can change the first difference: it lies before the
    // bone list, whose place a later frame could move.
    bool layoutSettled() const {
        return layoutLine_ > 0 && (constraintsLine_ == 0 || layoutLine_ <= constraintsLine_);
    }
    // The bone warnings (the first of each kind) and how many of each.
    void takeBoneWarnings(FileScan& other) {
        bones_ = std::move(other.bones_);
        for (const Kind kind : {Kind::BoneBelowOne, Kind::BoneMissingPoint})
            counts_.set(kind, other.counts_.count(kind));
    }

private:
    void warn(const FindingSink& out, long long line, std::string message) const {
        out({name_, line, Severity::Warning, std::move(message)});
    }
    // A bone warning, kept for the end of the file: the shape comes first.
    template <typename Message> void warnBone(Kind kind, long long line, Message&& message) {
        if (counts_.show(kind))
            bones_.push_back({name_, line, Severity::Warning, message()});
    }
    // A warning on how the file reads, out at once; the message is made only
    // when it is shown.
    template <typename Message> void warnReading(long long line, Message&& message) {
        if (sink_)
            warn(*sink_, line, message());
    }
    template <typename Message> void warnReading(Kind kind, long long line, Message&& message) {
        if (counts_.show(kind))
            warnReading(line, message);
    }
    void differ(long long line) {
        if (compareLayout_ && layoutLine_ == 0)
            layoutLine_ = line;
    }

    void word(std::string_view w) {
        if (w.size() == kNextFrame.size() && w == kNextFrame) {
            if (!constraints_ && step_ != 1)
                cutShort(w);
            if (step_ != 1)
                expected_ = "0";
            else
                expected_ = w;
            if (constraints_) {
                // The writer puts this frame before the bone list.
                if (compareLayout_ && (layoutLine_ == 0 || layoutLine_ > constraintsLine_))
                    layoutLine_ = constraintsLine_;
                if (numbers_ > 0)
                    bonesBeforeLaterFrame_ = true;
            }
            endFrame();
            ++frame_;
            count_ = 0;
            frameLine_ = line_;
            step_ = 1;
            return;
        }
        if (w.size() == kConstraints.size() && w == kConstraints) {
            if (constraints_ || animation_ || step_ != 1) {
                differ(line_);
            } else {
                expected_ = w;
            }
            if (!constraints_) {
                if (step_ != 1)
                    cutShort(w);
                constraintsLine_ = line_;
            }
            constraints_ = true;
            return;
        }
        // What the writer makes of the word matters only until the first
        // difference.
        const bool compare = compareLayout_ && layoutLine_ == 0;
        if (constraints_) {
            const int32_t n = StrToInt(w.substr(1));
            if (compare) {
                expected_ = "P";
                AppendInt(expected_, n);
            }
            number(n);
            return;
        }
        switch (step_) {
        case 1: {
            const std::string_view keyword = w == kEndFile ? kEndFile : KeywordInOtherLetters(w);
            if (!keyword.empty())
                warnReading(Kind::KeywordAsIndex, line_, [&] {
                    return "'" + std::string(w) + "' is read as the index word of point " +
                           std::to_string(count_ + 1) + " of frame " + std::to_string(frame_ + 1) +
                           ", not as " + std::string(keyword) + ": a new point starts here";
                });
            if (compare) {
                char text[kMaxIntText + 1];
                char* end = text;
                if (!animation_)
                    *end++ = 'P';
                end = WriteInt(end, static_cast<long long>(count_ + 1));
                const std::string_view label(text, static_cast<size_t>(end - text));
                if (w == label)
                    asWritten_ = true;
                else
                    expected_ += label;
            }
            ++count_;
            step_ = 2;
            break;
        }
        default: {
            // A scan that compares takes the values the reading scan
            // converted, in the same order, where it has them.
            float value = 0;
            if (valuesIn_) {
                value = *valuesIn_++;
            } else {
                value = CoordinateWord(w);
                if (valuesOut_)
                    valuesOut_->push_back(value);
            }
            if (compare) {
                if (WrittenSo(w, value))
                    asWritten_ = true;
                else
                    AppendFloat(expected_, value);
            }
            step_ = step_ == 4 ? 1 : step_ + 1;
            break;
        }
        }
    }

    // A keyword where a point's coordinate is expected: the point keeps 0 in
    // the rest.
    void cutShort(std::string_view keyword) {
        static const char* const kRest[] = {"", "", "x, y and z", "y and z", "z"};
        static const char* const kNext[] = {"", "", "x", "y", "z"};
        warnReading(Kind::KeywordAsCoordinate, line_, [&] {
            return std::string(keyword) + " stands where the " + kNext[step_] + " of point " +
                   std::to_string(count_) + " of frame " + std::to_string(frame_ + 1) +
                   " is expected: the point keeps 0 for " + kRest[step_];
        });
    }

    void endFrame() {
        if (frame_ == 0) {
            firstCount_ = count_;
            drops_.push_back({0, count_});
            return;
        }
        if (!differingFrame_ && count_ != firstCount_) {
            differingFrame_ = frame_;
            differingCount_ = count_;
            differingFrameLine_ = frameLine_;
        }
        if (count_ < drops_.back().count)
            drops_.push_back({frame_, count_});
    }

    // The first frame that lacks point n, or nothing.
    std::optional<Drop> lacking(int32_t n) const {
        const auto fewer = [n](const Drop& d) { return d.count < static_cast<size_t>(n); };
        if (finalDrops_) {
            const auto it = std::find_if(finalDrops_->begin(), finalDrops_->end(), fewer);
            return it == finalDrops_->end() ? std::nullopt : std::optional<Drop>(*it);
        }
        // The frame being read is whole once the bone list has begun.
        const auto it = std::find_if(drops_.begin(), drops_.end(), fewer);
        if (it != drops_.end())
            return *it;
        const Drop current{frame_, count_};
        return fewer(current) ? std::optional<Drop>(current) : std::nullopt;
    }

    void number(int32_t n) {
        ++numbers_;
        lastNumber_ = n;
        lastNumberLine_ = line_;
        if (numbers_ % 2 == 1) {
            pairFirst_ = n;
            pairFirstLine_ = line_;
            return;
        }
        const auto bone = [&] {
            return "bone " + std::to_string(pairFirst_) + "-" + std::to_string(n);
        };
        const std::pair<int32_t, long long> ends[] = {{pairFirst_, pairFirstLine_}, {n, line_}};
        for (const auto& [point, at] : ends) {
            if (point < 1) {
                warnBone(Kind::BoneBelowOne, at, [&] {
                    return bone() + " names point " + std::to_string(point) +
                           ", but points are numbered from 1: the bone is never drawn";
                });
                return;
            }
            if (const std::optional<Drop> frame = lacking(point)) {
                warnBone(Kind::BoneMissingPoint, at, [&] {
                    return bone() + " names point " + std::to_string(point) + ", but frame " +
                           std::to_string(frame->frame + 1) + " has " + Points(frame->count) +
                           ": the bone is not drawn there";
                });
                return;
            }
        }
    }

    std::string name_;
    bool animation_;
    const std::vector<Drop>* finalDrops_;
    bool compareLayout_;
    const FindingSink* sink_;
    KindCounts counts_;
    std::vector<float>* valuesOut_ = nullptr;
    const float* valuesIn_ = nullptr;

    WordScanner<FileScan> scanner_{*this};
    long long line_ = 0;
    long long newlines_ = 0;

    // The reader's state.
    bool constraints_ = false;
    int step_ = 1;
    size_t frame_ = 0; // the frame being read, from 0
    size_t count_ = 0; // its points so far
    long long frameLine_ = 0;

    // Shape.
    size_t firstCount_ = 0;
    std::optional<size_t> differingFrame_;
    size_t differingCount_ = 0;
    long long differingFrameLine_ = 0;
    std::vector<Drop> drops_;
    long long constraintsLine_ = 0;
    size_t numbers_ = 0;
    int32_t lastNumber_ = 0;
    long long lastNumberLine_ = 0;
    int32_t pairFirst_ = 0;
    long long pairFirstLine_ = 0;
    bool bonesBeforeLaterFrame_ = false;
    std::vector<Finding> bones_;

    // Reading.
    long long endfileLine_ = 0;
    bool readOnWarned_ = false;

    // Layout.
    std::string expected_;   // what the writer makes of the line's word
    bool asWritten_ = false; // or: the word is that, known without making it
    bool ended_ = false;     // the file ended in the writer's "ENDFILE"
    long long layoutLine_ = 0;
};

// The blocks of a file handed from the scan that reads it to a second scan,
// which compares them with the writer's text on a thread of its own. A few
// blocks wait at most; once the comparison has settled, none is kept.
class LayoutFeed {
public:
    explicit LayoutFeed(FileScan& scan) : scan_(scan) {}

    // A block the first scan has scanned (kept bytes and new ones), with the
    // coordinates it converted there.
    void push(std::string_view block, bool last, std::vector<float>& values) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_ || blocks_.size() < 4; });
        if (done_)
            return;
        blocks_.push_back({std::string(block), std::move(values), last});
        values.clear();
        changed_.notify_all();
    }
    // No more blocks: the first scan failed.
    void abort() {
        const std::lock_guard lock(mutex_);
        aborted_ = true;
        changed_.notify_all();
    }

    // On the second thread: scans block after block until the last, an
    // abort, a settled comparison or an error (which the first scan reports).
    void run() {
        try {
            for (;;) {
                Block block;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return aborted_ || !blocks_.empty(); });
                    if (aborted_)
                        break;
                    block = std::move(blocks_.front());
                    blocks_.pop_front();
                    changed_.notify_all();
                }
                // The same bytes in the same blocks: this scan keeps what the
                // first kept, which the block already begins with.
                scan_.takeValues(block.values.data());
                scan_.scan(block.bytes, block.last);
                if (block.last) {
                    scan_.finish();
                    break;
                }
                if (scan_.layoutSettled())
                    break;
            }
        } catch (const Error&) {
            // The first scan meets the same error and reports it.
        }
        const std::lock_guard lock(mutex_);
        done_ = true;
        blocks_.clear();
        changed_.notify_all();
    }

private:
    struct Block {
        std::string bytes;
        std::vector<float> values;
        bool last = false;
    };

    FileScan& scan_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    bool done_ = false;
    bool aborted_ = false;
};

constexpr size_t kPiece = 64 * 1024;

// Runs a scan over the whole file, handing each block on to feed when one is
// given; false, with the error finding, when the file cannot be opened or
// read or does not load.
bool Scan(std::string_view path, FileScan& scan, std::string_view name, const FindingSink& findings,
          LayoutFeed* feed = nullptr) {
    const auto error = [&](long long line, std::string message) {
        findings({std::string(name), line, Severity::Error, std::move(message)});
    };
    const auto failed = [&] {
        if (feed)
            feed->abort();
        return false;
    };
    LineReader reader(kMaxLineLength);
    if (!reader.open(path)) {
        error(0, "Could not open file! (" + reader.errorString() + ")");
        return failed();
    }
    try {
        std::string_view block;
        std::string_view keep;
        bool more = true;
        std::vector<float> values;
        if (feed)
            scan.recordValues(&values);
        while (more) {
            more = reader.nextBlock(keep, block);
            if (!feed) {
                keep = scan.scan(block, !more);
                continue;
            }
            // In pieces that end with a line, so that the comparison works on
            // one while the next is read.
            std::string_view rest = block;
            for (;;) {
                size_t cut = rest.size();
                if (rest.size() > kPiece)
                    if (const void* lf =
                            std::memchr(rest.data() + kPiece, '\n', rest.size() - kPiece))
                        cut = static_cast<size_t>(static_cast<const char*>(lf) - rest.data()) + 1;
                const std::string_view piece = rest.substr(0, cut);
                rest.remove_prefix(cut);
                const bool last = rest.empty() && !more;
                keep = scan.scan(piece, last);
                feed->push(piece, last, values);
                if (rest.empty())
                    break;
            }
        }
        scan.finish();
    } catch (const LoadError& e) {
        error(e.line(), e.text());
        return failed();
    } catch (const Error& e) {
        error(0, e.text());
        return failed();
    }
    return true;
}

std::string Relative(std::string_view folder, std::string_view entry) {
    std::string name(folder);
    name += '/';
    for (const char c : entry)
        name += IsPathSeparator(c) ? '/' : c;
    return name;
}

} // namespace

void CheckGameFile(std::string_view path, std::string_view name, const FindingSink& findings,
                   bool besideLayout) {
    const bool animation = IsAnimationPath(path);
    bool loaded = false;
    long long layoutLine = 0;
    // The warnings on how the file reads go out as they are found; the rest
    // once the file has been read through.
    FileScan scan(name, animation, nullptr, !besideLayout, &findings);
    if (besideLayout) {
        // The comparison with the writer's text, the larger half of the work,
        // runs beside the reading on the same blocks.
        FileScan layout(name, animation, nullptr);
        LayoutFeed feed(layout);
        std::future<void> compared = std::async(std::launch::async, [&feed] { feed.run(); });
        loaded = Scan(path, scan, name, findings, &feed);
        compared.get();
        layoutLine = layout.layoutLine();
    } else {
        loaded = Scan(path, scan, name, findings);
        layoutLine = scan.layoutLine();
    }
    if (!loaded)
        return;
    scan.setLayoutLine(layoutLine);
    if (scan.bonesNeedSecondPass()) {
        // Read again, each bone against every frame of the file.
        const std::vector<Drop> drops = scan.drops();
        FileScan again(name, animation, &drops, false);
        bool read = true;
        const FindingSink ignored = [&read](Finding) { read = false; };
        Scan(path, again, name, ignored);
        if (read)
            scan.takeBoneWarnings(again);
    }
    scan.findings(findings);
}

void CheckGameFile(std::string_view path, std::string_view name, std::vector<Finding>& findings) {
    CheckGameFile(
        path, name, [&findings](Finding f) { findings.push_back(std::move(f)); },
        CheckThreads() > 1);
}

int CheckThreads() {
    return std::max(1, QThread::idealThreadCount());
}

namespace {

// The findings of a game in the order of its files, while the files are
// checked on several threads: each file's findings wait in its slot until the
// files before it are done; those of the first file not done go out as they
// are found. A few slots ahead of it at most, so memory stays small.
class OrderedChecks {
public:
    using Job = std::function<void(const FindingSink&)>;

    OrderedChecks(const FindingSink& sink, int threads) : sink_(sink) {
        for (int i = 0; i < threads; ++i)
            workers_.emplace_back([this] { work(); });
        window_ = 4 * static_cast<size_t>(threads);
    }
    ~OrderedChecks() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }

    void add(Finding finding) {
        auto slot = std::make_unique<Slot>();
        slot->findings.push_back(std::move(finding));
        slot->done = true;
        push(std::move(slot));
    }
    void add(Job job) {
        auto slot = std::make_unique<Slot>();
        slot->job = std::move(job);
        push(std::move(slot));
    }
    // Every finding out, every job done.
    void finish() {
        while (drainHead()) {
        }
    }

private:
    struct Slot {
        Job job;
        std::vector<Finding> findings; // found and not yet out
        bool started = false;
        bool done = false;
    };

    void push(std::unique_ptr<Slot> slot) {
        {
            const std::lock_guard lock(mutex_);
            slots_.push_back(std::move(slot));
        }
        changed_.notify_all();
        while (slots_.size() > window_)
            drainHead();
    }

    // Out with what the first slot holds, waiting for it; false when none is
    // left.
    bool drainHead() {
        std::vector<Finding> out;
        bool done = false;
        {
            std::unique_lock lock(mutex_);
            if (slots_.empty())
                return false;
            Slot& head = *slots_.front();
            changed_.wait(lock, [&] { return head.done || !head.findings.empty(); });
            out.swap(head.findings);
            done = head.done;
            if (done)
                slots_.pop_front();
        }
        for (Finding& finding : out)
            sink_(std::move(finding));
        return true;
    }

    void work() {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || (slot = next()) != nullptr; });
                if (!slot)
                    return;
                slot->started = true;
            }
            const FindingSink found = [this, slot](Finding finding) {
                {
                    const std::lock_guard lock(mutex_);
                    slot->findings.push_back(std::move(finding));
                }
                changed_.notify_all();
            };
            slot->job(found);
            {
                const std::lock_guard lock(mutex_);
                slot->done = true;
            }
            changed_.notify_all();
        }
    }

    // The first job not started; called with the lock held.
    Slot* next() {
        for (const std::unique_ptr<Slot>& slot : slots_)
            if (slot->job && !slot->started)
                return slot.get();
        return nullptr;
    }

    const FindingSink& sink_;
    size_t window_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Slot>> slots_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

} // namespace

size_t CheckGame(std::string_view gameDir, std::string_view filesTxt,
                 const BitmapProblem& bitmapProblem, const FindingSink& sink, int threads) {
    if (threads <= 0)
        threads = CheckThreads();
    size_t filesChecked = 0;
    std::string base(gameDir);
    if (!base.empty() && !IsPathSeparator(base.back()))
        base += kPathSeparator;
    const auto pathOf = [base](const std::string& name) { return base + ToNativeSeparators(name); };
    // On one thread the files are checked in turn and every finding goes
    // straight out; on more, each file on a thread of its own.
    std::optional<OrderedChecks> ordered;
    if (threads > 1)
        ordered.emplace(sink, threads);
    const auto add = [&](Finding finding) {
        if (ordered)
            ordered->add(std::move(finding));
        else
            sink(std::move(finding));
    };
    const auto run = [&](OrderedChecks::Job job) {
        ++filesChecked;
        if (ordered)
            ordered->add(std::move(job));
        else
            job(sink);
    };
    // A file that is read as the editor reads it, one thread a file: the
    // comparison with the writer's text beside the reading only when the
    // files do not already fill the cores.
    std::set<std::string> seen; // a file listed twice is checked once
    const auto checkText = [&](const std::string& name) {
        if (!seen.insert(name).second)
            return;
        run([path = pathOf(name), name](const FindingSink& found) {
            CheckGameFile(path, name, found, false);
        });
    };

    checkText("objects/trovak.qf");
    for (const size_t slot : {0, 2, 4}) { // stopa, noga, udo: each fills two slots
        const std::string name = "trovak-gfx/" + std::string(partImageNames[slot]) + ".bmp";
        // On this thread, as the caller's bitmapProblem expects: they are small.
        ++filesChecked;
        const std::string problem = bitmapProblem(pathOf(name));
        if (!problem.empty())
            add({name, 0, Severity::Error, problem});
    }

    const std::string list(filesTxt);
    LineReader reader(kMaxLineLength);
    if (!reader.open(filesTxt)) {
        add({list, 0, Severity::Error, "Could not open file! (" + reader.errorString() + ")"});
        if (ordered)
            ordered->finish();
        return filesChecked;
    }
    // Every line is an entry, as read (cut at the line limit, as the editor
    // does), checked as it is read.
    KindCounts counts;
    const auto entryFinding = [&](Kind kind, long long at, const auto& message) {
        if (counts.show(kind))
            add({list, at, kKindTexts[static_cast<size_t>(kind)].severity, message()});
    };
    const auto entry = [&](size_t k, const std::string& entry, bool cut) {
        const long long at = static_cast<long long>(k) + 1;
        const std::string folder = k < static_cast<size_t>(kObjectEntries) ? "objects" : "anims";
        const std::string number = "entry " + std::to_string(k);
        if (cut)
            entryFinding(Kind::EntryTooLong, at, [&] {
                return number + " is longer than " + std::to_string(kMaxLineLength) +
                       " characters: the editor reads only the first " +
                       std::to_string(kMaxLineLength) + ", '" + entry + "'";
            });
        if (entry.empty()) {
            entryFinding(Kind::EntryEmpty, at,
                         [&] { return number + " is empty: its menu item opens no file"; });
        } else if (!EntryStaysInGameDir(folder, entry)) {
            entryFinding(Kind::EntryOutside, at, [&] {
                return number + " '" + entry +
                       "' leads outside the game folder: the editor does not open it";
            });
        } else if (const PathResolution resolved = ResolveEntryInGameDir(base, folder, entry);
                   resolved == PathResolution::Loop) {
            entryFinding(Kind::EntryLoop, at, [&] {
                return number + " '" + entry +
                       "' is a loop of links, which leads to no file: it is not read, backed up "
                       "or restored";
            });
        } else if (resolved == PathResolution::Outside) {
            entryFinding(Kind::EntryOutsideByLink, at, [&] {
                return number + " '" + entry +
                       "' leads outside the game folder through a link: it is not read, backed "
                       "up or restored";
            });
        } else {
            checkText(Relative(folder, entry));
        }
    };
    try {
        std::string_view line;
        bool tooLong = false;
        size_t k = 0;
        while (reader.next(line, tooLong))
            entry(k++, std::string(line), tooLong);
    } catch (const Error& e) {
        add({list, reader.lineNumber() + 1, Severity::Error, e.text()});
    }
    counts.closing({Kind::EntryTooLong, Kind::EntryEmpty, Kind::EntryOutside,
                    Kind::EntryOutsideByLink, Kind::EntryLoop},
                   list, add);
    if (ordered)
        ordered->finish();
    return filesChecked;
}

GameCheck CheckGame(std::string_view gameDir, std::string_view filesTxt,
                    const BitmapProblem& bitmapProblem) {
    GameCheck result;
    result.filesChecked = CheckGame(gameDir, filesTxt, bitmapProblem, [&result](Finding f) {
        result.findings.push_back(std::move(f));
    });
    return result;
}

} // namespace qfa
