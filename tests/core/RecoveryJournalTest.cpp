// The recovery journal's format, its writer and the locks that keep two
// editors from taking each other's journal; the content hash that ties a
// journal to its file.

#include "document/RecoveryJournal.h"
#include "platform/ContentHash.h"
#include "platform/LineReader.h"
#include "platform/LittleEndian.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace qfa {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;

JournalHeader Header() {
    JournalHeader header;
    header.documentPath = "C:\\brenix\\anims\\walk\xe9.qfa"; // bytes as the document names it
    header.base.size = 123456;
    for (size_t i = 0; i < header.base.hash.size(); ++i)
        header.base.hash[i] = static_cast<uint8_t>(i * 17 + 3);
    header.createdMs = 1765958400123;
    return header;
}

// One record of each kind, with values a text round trip would lose.
std::vector<JournalRecord> Records() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    JournalRecord move{JournalOp::Do, 1, 1765958401000, {}};
    move.edit.kind = EditKind::MovePoints;
    move.edit.selection = {true, false, true, true, false, false, false, false, true}; // 9 bits
    // x and z only: a move step that changed no y holds none.
    move.edit.moves = {
        {0, {{0, {0.1f, 0, -0.0f}, {0.14f, 0, 5.12f}}, {2, {nan, 0, 1e-40f}, {3, 0, 4}}}},
        {7, {{19, {1, 0, 2}, {3, 0, 4}}}}};
    JournalRecord add{JournalOp::Undo, 2, 1765958402000, {}};
    add.edit.kind = EditKind::AddFrame;
    add.edit.frame = 3;
    JournalRecord insert{JournalOp::Redo, 3, 1765958403000, {}};
    insert.edit.kind = EditKind::InsertFrame;
    insert.edit.frame = 0;
    insert.edit.selection = {false};
    JournalRecord remove{JournalOp::Do, 400, 1765958404000, {}};
    remove.edit.kind = EditKind::DeleteFrame;
    remove.edit.frame = 2;
    remove.edit.deleted = {{1.5f, -2, 3.25f, 0, 0, 0}, {0, 0, -0.0f, 0, 0, 0}};
    JournalRecord set{JournalOp::Undo, 401, 1765958405000, {}};
    set.edit.kind = EditKind::SetPoints;
    set.edit.frame = 1;
    set.edit.selection = {false, true};
    set.edit.changes = {{1, {0.1f, -0.0f, nan}, {1e-40f, 2.5f, -3}}, {7, {1, 2, 3}, {4, 5, 6}}};
    JournalRecord tween{JournalOp::Redo, 402, 1765958406000, {}};
    tween.edit.kind = EditKind::InsertFrames;
    tween.edit.frame = 3;
    tween.edit.inserted = {{{0.1f, 0.2f, -0.0f, 0.1f, 0.2f, -0.0f}},
                           {},
                           {{nan, 1e-40f, 7, nan, 1e-40f, 7}, {1, 2, 3, 1, 2, 3}}};
    JournalRecord shift{JournalOp::Do, 403, 1765958407000, {}};
    shift.edit.kind = EditKind::MoveFrame;
    shift.edit.frame = 5;
    shift.edit.target = 4;
    JournalRecord replace{JournalOp::Undo, 404, 1765958408000, {}};
    replace.edit.kind = EditKind::ReplaceFrames;
    replace.edit.frame = 2;
    replace.edit.selection = {true};
    replace.edit.removed = {{{1, -0.0f, nan, 1, -0.0f, nan}}, {}};
    replace.edit.inserted = {{{1e-40f, 2, 3, 1e-40f, 2, 3}, {4, 5, 6, 4, 5, 6}}};
    return {move, add, insert, remove, set, tween, shift, replace};
}

// Bit for bit, so that NaN, -0 and denormals count.
bool SameFloat(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

void ExpectSameRecord(const JournalRecord& a, const JournalRecord& b) {
    EXPECT_EQ(a.op, b.op);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.timeMs, b.timeMs);
    EXPECT_EQ(a.edit.kind, b.edit.kind);
    EXPECT_EQ(a.edit.selection, b.edit.selection);
    EXPECT_EQ(a.edit.frame, b.edit.frame);
    ASSERT_EQ(a.edit.moves.size(), b.edit.moves.size());
    for (size_t f = 0; f < a.edit.moves.size(); ++f) {
        const FrameMoves& x = a.edit.moves[f];
        const FrameMoves& y = b.edit.moves[f];
        EXPECT_EQ(x.frame, y.frame);
        ASSERT_EQ(x.points.size(), y.points.size());
        for (size_t i = 0; i < x.points.size(); ++i) {
            EXPECT_EQ(x.points[i].index, y.points[i].index);
            EXPECT_TRUE(SameFloat(x.points[i].before.x, y.points[i].before.x));
            EXPECT_TRUE(SameFloat(x.points[i].before.z, y.points[i].before.z));
            EXPECT_TRUE(SameFloat(x.points[i].after.x, y.points[i].after.x));
            EXPECT_TRUE(SameFloat(x.points[i].after.z, y.points[i].after.z));
            if (a.edit.kind == EditKind::MovePointsXYZ) {
                EXPECT_TRUE(SameFloat(x.points[i].before.y, y.points[i].before.y));
                EXPECT_TRUE(SameFloat(x.points[i].after.y, y.points[i].after.y));
            }
        }
    }
    const auto sameFrame = [](const Frame& x, const Frame& y) {
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_TRUE(SameFloat(x[i].x, y[i].x));
            EXPECT_TRUE(SameFloat(x[i].y, y[i].y));
            EXPECT_TRUE(SameFloat(x[i].z, y[i].z));
        }
    };
    sameFrame(a.edit.deleted, b.edit.deleted);
    ASSERT_EQ(a.edit.inserted.size(), b.edit.inserted.size());
    for (size_t f = 0; f < a.edit.inserted.size(); ++f)
        sameFrame(a.edit.inserted[f], b.edit.inserted[f]);
    ASSERT_EQ(a.edit.removed.size(), b.edit.removed.size());
    for (size_t f = 0; f < a.edit.removed.size(); ++f)
        sameFrame(a.edit.removed[f], b.edit.removed[f]);
    const auto samePoint = [](const Point3& x, const Point3& y) {
        return SameFloat(x.x, y.x) && SameFloat(x.y, y.y) && SameFloat(x.z, y.z);
    };
    ASSERT_EQ(a.edit.changes.size(), b.edit.changes.size());
    for (size_t i = 0; i < a.edit.changes.size(); ++i) {
        EXPECT_EQ(a.edit.changes[i].index, b.edit.changes[i].index);
        EXPECT_TRUE(samePoint(a.edit.changes[i].before, b.edit.changes[i].before));
        EXPECT_TRUE(samePoint(a.edit.changes[i].after, b.edit.changes[i].after));
    }
    EXPECT_EQ(a.edit.target, b.edit.target);
}

// Bytes framed as a piece of the journal is: the length, the length
// inverted, the bytes, and the checksum of all three, low word first.
std::string Framed(const std::string& bytes) {
    std::string out;
    AppendU32LE(out, static_cast<uint32_t>(bytes.size()));
    AppendU32LE(out, ~static_cast<uint32_t>(bytes.size()));
    out += bytes;
    const uint64_t sum = Checksum64(out);
    AppendU32LE(out, static_cast<uint32_t>(sum));
    AppendU32LE(out, static_cast<uint32_t>(sum >> 32));
    return out;
}

std::string Journal(size_t records, std::vector<size_t>* ends = nullptr) {
    std::string bytes = EncodeJournalHeader(Header());
    if (ends)
        ends->push_back(bytes.size());
    const std::vector<JournalRecord> all = Records();
    for (size_t i = 0; i < records; ++i) {
        bytes += EncodeJournalRecord(all[i % all.size()]);
        if (ends)
            ends->push_back(bytes.size());
    }
    return bytes;
}

TEST(RecoveryJournal, EveryKindOfStepReadsBackBitForBit) {
    const size_t kinds = Records().size();
    const JournalContents contents = ParseJournal(Journal(kinds));
    ASSERT_TRUE(contents.hasHeader);
    EXPECT_EQ(contents.header.documentPath, Header().documentPath);
    EXPECT_EQ(contents.header.base, Header().base);
    EXPECT_EQ(contents.header.createdMs, Header().createdMs);
    ASSERT_EQ(contents.records.size(), kinds);
    for (size_t i = 0; i < kinds; ++i)
        ExpectSameRecord(contents.records[i], Records()[i]);
    EXPECT_EQ(contents.validLength, Journal(kinds).size());
    // Every byte written is read back the same.
    for (size_t i = 0; i < kinds; ++i)
        EXPECT_EQ(EncodeJournalRecord(contents.records[i]), EncodeJournalRecord(Records()[i]));
}

// A count that its record cannot hold, or bytes left after the fields, are
// damage, for the new kinds as for the old.
TEST(RecoveryJournal, NewKindsWithCountsPastTheirBytesAreDamaged) {
    for (const JournalRecord& record : Records()) {
        if (record.edit.kind < EditKind::SetPoints)
            continue;
        SCOPED_TRACE(static_cast<int>(record.edit.kind));
        // The payload sits between the 8 bytes of lengths and the checksum.
        const std::string framed = EncodeJournalRecord(record);
        std::string payload = framed.substr(8, framed.size() - 16);
        const auto reframed = [](const std::string& bytes) {
            return EncodeJournalHeader(Header()) + Framed(bytes) +
                   EncodeJournalRecord(Records()[0]);
        };
        EXPECT_EQ(ParseJournal(reframed(payload)).records.size(), 2u);
        EXPECT_THROW(ParseJournal(reframed(payload + "x")), JournalError);
        // The count after the frame index: 1 op + 8 id + 8 time + 1 kind +
        // 4 selection size + its bytes + 4 frame.
        const size_t countAt = 26 + (record.edit.selection.size() + 7) / 8;
        if (record.edit.kind != EditKind::MoveFrame) {
            std::string big = payload;
            big[countAt + 3] = '\x7f';
            EXPECT_THROW(ParseJournal(reframed(big)), JournalError);
        }
    }
}

// A crash can stop the journal at any byte: every prefix reads as the whole
// steps it holds, and a prefix that ends inside the header holds none.
TEST(RecoveryJournal, AJournalCutAtAnyByteGivesItsWholeStepsOnly) {
    std::vector<size_t> ends;
    const std::string whole = Journal(6, &ends);
    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const JournalContents contents = ParseJournal(std::string_view(whole).substr(0, length));
        size_t whole_steps = 0;
        while (whole_steps + 1 < ends.size() && ends[whole_steps + 1] <= length)
            ++whole_steps;
        EXPECT_EQ(contents.hasHeader, length >= ends[0]);
        EXPECT_EQ(contents.records.size(), length >= ends[0] ? whole_steps : 0);
        EXPECT_EQ(contents.validLength, length >= ends[0] ? ends[whole_steps] : 0);
        // A torn last step is not passed over in silence.
        EXPECT_EQ(contents.lostSteps, length > ends[0] && length > ends[whole_steps] ? 1u : 0u);
        EXPECT_FALSE(contents.lostAtLeast);
    }
}

// Damage after whole steps gives those steps and says how many came after
// them; damage before the first step, or more bytes than a step can hold,
// refuses the journal with its reason.
TEST(RecoveryJournal, DamageGivesTheWholeStepsBeforeItAndCountsThoseLost) {
    std::vector<size_t> ends;
    const std::string whole = Journal(4, &ends);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem; // nullptr: read, with `steps` steps
        size_t steps;
        uint64_t lost;
        bool atLeast;
    };
    const auto flipped = [&](size_t at) {
        std::string bytes = whole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    const Case cases[] = {
        {"another file", "PK\x03\x04 not a journal at all", "it is not a recovery journal", 0, 0,
         false},
        {"header damaged", flipped(20), "its header is damaged", 0, 0, false},
        {"first step damaged", flipped(ends[0] + 10), "step 1 is damaged", 0, 0, false},
        {"first step's length damaged", flipped(ends[0] + 1), "step 1 is damaged", 0, 0, false},
        {"second step damaged: the two after it are counted", flipped(ends[1] + 10), nullptr, 1, 3,
         false},
        {"second step's length damaged: no count after it", flipped(ends[1] + 1), nullptr, 1, 1,
         true},
        {"last step damaged", flipped(ends[3] + 10), nullptr, 3, 1, false},
        {"eight stray bytes after the last step", whole + "\x01\x02\x03\x04\x05\x06\x07\x08",
         nullptr, 4, 1, true},
        {"zeros after the last step: a torn step", whole + std::string(300, '\0'), nullptr, 4, 1,
         false},
        {"zeros over the last step",
         whole.substr(0, ends[3]) + std::string(whole.size() - ends[3], '\0'), nullptr, 3, 1,
         false},
        {"a torn piece after the last step", whole + "\x05\x00\x00", nullptr, 4, 1, false},
        {"a whole journal", whole, nullptr, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.problem) {
            try {
                ParseJournal(c.bytes);
                ADD_FAILURE() << "read a damaged journal";
            } catch (const JournalError& error) {
                EXPECT_EQ(error.text(), c.problem);
            }
        } else {
            const JournalContents contents = ParseJournal(c.bytes);
            EXPECT_EQ(contents.records.size(), c.steps);
            EXPECT_EQ(contents.validLength, ends[c.steps]);
            EXPECT_EQ(contents.lostSteps, c.lost);
            EXPECT_EQ(contents.lostAtLeast, c.atLeast);
        }
    }
}

#ifndef _WIN32
// The reader takes a file a piece at a time: two gigabytes that belong to no
// step (a hole in a sparse file) are refused without being read into memory.
TEST(RecoveryJournal, AHugeTailIsRefusedWithoutReadingItWhole) {
    TempDir dir;
    const std::string whole = Journal(2);
    for (const bool journalFirst : {true, false}) {
        SCOPED_TRACE(journalFirst ? "after two steps" : "nothing but the hole");
        const std::string path = dir.path(journalFirst ? "huge.qfj" : "hole.qfj");
        {
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (journalFirst)
                file.write(whole.data(), static_cast<qint64>(whole.size()));
            ASSERT_TRUE(file.resize(qint64{2} << 30)); // sparse: no real writes
        }
        const uint64_t tail = (uint64_t{2} << 30) - (journalFirst ? whole.size() : 0);
        // Run in a child, where the memory it took can be measured alone.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            int code = 0;
            try {
                ReadJournal(path);
                code = 3;
            } catch (const JournalError& error) {
                const std::string expected =
                    journalFirst ? std::to_string(tail) +
                                       " bytes at its end belong to no step, more than one step "
                                       "holds"
                                 : "it is not a recovery journal";
                code = error.text().ends_with(expected) ? 0 : 4;
            } catch (...) {
                code = 5;
            }
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            // ru_maxrss is in kilobytes: a whole read would take 2 GB.
            if (code == 0 && after.ru_maxrss - before.ru_maxrss > 64 * 1024)
                code = 6;
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: read, 4: another reason, 5: another error, "
                                             "6: memory grew";
    }
}
#endif

// An animation imported from a motion capture has no file to start from: its
// journal's header says so, and its first record holds the frames.
TEST(RecoveryJournal, AnImportedAnimationsJournalStartsFromItsFrames) {
    JournalHeader header;
    header.documentPath = "/home/me/captures/walk.qfa"; // the name proposed for it
    header.createdMs = 1765958400123;
    header.newDocument = true;
    JournalRecord imported{JournalOp::Do, 1, 1765958401000, {}};
    imported.edit.kind = EditKind::Imported;
    imported.edit.inserted = {{{0.1f, -0.28f, 5.32f, 0.1f, -0.28f, 5.32f}},
                              {{1e-40f, 2, -0.0f, 1e-40f, 2, -0.0f}, {3, 4, 5, 3, 4, 5}}};
    const std::string bytes = EncodeJournalHeader(header) + EncodeJournalRecord(imported) +
                              EncodeJournalRecord(Records()[0]);
    const JournalContents contents = ParseJournal(bytes);
    EXPECT_TRUE(contents.header.newDocument);
    EXPECT_EQ(contents.header.documentPath, header.documentPath);
    EXPECT_EQ(contents.header.base, ContentId{});
    ASSERT_EQ(contents.records.size(), 2u);
    ExpectSameRecord(contents.records[0], imported);
    ExpectSameRecord(contents.records[1], Records()[0]);
    EXPECT_EQ(EncodeJournalRecord(contents.records[0]), EncodeJournalRecord(imported));

    // A journal of a file reads as before, byte for byte what it always was.
    EXPECT_FALSE(ParseJournal(Journal(1)).header.newDocument);
    EXPECT_EQ(EncodeJournalHeader(Header()).size(),
              8 + 8 + 4 + Header().documentPath.size() + 8 + 16 + 8 + 8);
    // The mark is one byte of 1, and a new document has no file to name.
    const auto reframedHeader = [](const std::string& payload) {
        return "QFAJRNL1" + Framed(payload);
    };
    const std::string framed = EncodeJournalHeader(header);
    const std::string payload = framed.substr(16, framed.size() - 24);
    EXPECT_TRUE(ParseJournal(reframedHeader(payload)).header.newDocument);
    std::string two = payload;
    two.back() = 2;
    EXPECT_THROW(ParseJournal(reframedHeader(two)), JournalError);
    JournalHeader based = header;
    based.base.size = 5;
    EXPECT_THROW(ParseJournal(EncodeJournalHeader(based)), JournalError);

    Document any;
    any.frames.assign(2, Frame(20));
    EXPECT_FALSE(EditFits(any, imported.edit, true)) << "never a step of the history";
    EXPECT_FALSE(EditFits(any, imported.edit, false));
}

// A move in the front or top view changes y: its step holds x, y and z of
// each point, values a text round trip would lose among them.
JournalRecord DepthMove() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    JournalRecord record{JournalOp::Pending, 77, 1765958409000, {}};
    record.edit.kind = EditKind::MovePointsXYZ;
    record.edit.selection = {false, true, true};
    record.edit.moves = {{2,
                          {{1, {0.1f, 0.28f, -0.0f}, {0.1f, -0.32f, 5.12f}},
                           {2, {nan, -0.28f, 1e-40f}, {nan, -0.0f, 1e-40f}}}},
                         {0, {{1, {1, 2, 3}, {1, 2.04f, 3}}}}};
    return record;
}

TEST(RecoveryJournal, AMoveThatChangedYReadsBackBitForBitWithItsY) {
    const JournalRecord depth = DepthMove();
    const std::string bytes =
        Journal(1) + EncodeJournalRecord(depth) + Journal(2).substr(Journal(1).size());
    const JournalContents contents = ParseJournal(bytes);
    ASSERT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.records[1].edit.kind, EditKind::MovePointsXYZ);
    ExpectSameRecord(contents.records[1], depth);
    EXPECT_EQ(EncodeJournalRecord(contents.records[1]), EncodeJournalRecord(depth));
    ExpectSameRecord(contents.records[2], Records()[1]);
    // Three floats before and three after: 12 bytes a point more than x and z.
    JournalRecord flat = depth;
    flat.edit.kind = EditKind::MovePoints;
    EXPECT_EQ(EncodeJournalRecord(depth).size(), EncodeJournalRecord(flat).size() + 3 * 8);
}

// A step keeps y only where some point's y changed, bit for bit: every other
// move step is written as it always was.
TEST(RecoveryJournal, OnlyAStepThatChangedYIsWrittenWithY) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Point3 before, after;
        EditKind kind;
    };
    const Case cases[] = {
        {"x and z moved", {1, 0.28f, 2}, {1.04f, 0.28f, 1.96f}, EditKind::MovePoints},
        {"y moved", {1, 0.28f, 2}, {1, 0.32f, 2}, EditKind::MovePointsXYZ},
        {"0 to -0 in y", {1, 0, 2}, {1, -0.0f, 2}, EditKind::MovePointsXYZ},
        {"NaN in y, kept", {1, nan, 2}, {3, nan, 2}, EditKind::MovePoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FrameMoves> moves = {{0, {{4, {1, 1, 1}, {2, 1, 1}}}},
                                               {1, {{0, c.before, c.after}}}};
        EXPECT_EQ(MoveKindOf(moves), c.kind);
    }
}

// A y step damaged in any of its fields is refused as the other kinds are,
// and one read with the layout of x and z alone does not fit.
TEST(RecoveryJournal, ADamagedMoveWithYIsDamage) {
    const std::string framed = EncodeJournalRecord(DepthMove());
    const std::string payload = framed.substr(8, framed.size() - 16);
    const auto journal = [](const std::string& bytes) { return Journal(1) + Framed(bytes); };
    // 1 op + 8 id + 8 time, then the kind; 4 selection size and one byte of
    // bits, then the count of frames and the first frame's index and count.
    const size_t kindAt = 17;
    const size_t pointsAt = kindAt + 1 + 4 + 1 + 4 + 4;
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"a byte left over", [](std::string& p) { p += 'x'; }},
        {"a byte short", [](std::string& p) { p.pop_back(); }},
        {"read as x and z only",
         [&](std::string& p) { p[kindAt] = static_cast<char>(EditKind::MovePoints); }},
        {"more points than it holds", [&](std::string& p) { p[pointsAt + 3] = 0x7f; }},
        {"an unknown kind", [&](std::string& p) { p[kindAt] = 10; }},
    };
    EXPECT_EQ(ParseJournal(journal(payload)).records.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = payload;
        c.damage(damaged);
        const JournalContents contents = ParseJournal(journal(damaged));
        EXPECT_EQ(contents.records.size(), 1u);
        EXPECT_EQ(contents.lostSteps, 1u);
    }
    // A flipped bit of y itself fails the checksum: the step is lost, the one
    // before stays.
    std::string flipped = Journal(1) + framed;
    flipped[Journal(1).size() + 8 + pointsAt + 4 + 4 + 4] ^= 0x01; // the first point's y
    const JournalContents contents = ParseJournal(flipped);
    EXPECT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.lostSteps, 1u);

    Document three;
    three.frames.assign(3, Frame(3));
    EditRecord beyond = DepthMove().edit;
    EXPECT_TRUE(EditFits(three, beyond, true));
    beyond.moves[1].frame = 3;
    EXPECT_FALSE(EditFits(three, beyond, false));
}

// A journal written before moves kept y: a drag and a nudge in progress, as
// that editor wrote them, byte for byte. It is read as it was, and written
// again it gives the same bytes.
TEST(RecoveryJournal, AJournalFromBeforeYMovesIsReadAsItWas) {
    const std::string hex = "5146414a524e4c312c000000d3ffffff0800000077616c6b2e71666107000000"
                            "000000000000000000000000000000000000000000b8522b9b010000502a9adc"
                            "d159b51d4b000000b4ffffff010100000000000000e8bb522b9b010000010300"
                            "000006010000000000000002000000010000000000003f00000040713d0a3f00"
                            "000040020000000000a0bf0000000048e19abf00000080d4057fe43d86b5d837"
                            "000000c8ffffff040200000000000000d0bf522b9b0100000103000000010100"
                            "00000100000001000000000000000000803f0000803fb81e853f0000803f3a6d"
                            "4c48924feac6";
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const JournalContents contents = ParseJournal(bytes);
    ASSERT_TRUE(contents.hasHeader);
    EXPECT_EQ(contents.header.documentPath, "walk.qfa");
    EXPECT_EQ(contents.lostSteps, 0u);
    ASSERT_EQ(contents.records.size(), 2u);
    const EditRecord& drag = contents.records[0].edit;
    EXPECT_EQ(drag.kind, EditKind::MovePoints);
    EXPECT_EQ(drag.selection, (std::vector<bool>{false, true, true}));
    ASSERT_EQ(drag.moves.size(), 1u);
    ASSERT_EQ(drag.moves[0].points.size(), 2u);
    const PointMove& second = drag.moves[0].points[1];
    EXPECT_EQ(second.index, 2u);
    EXPECT_EQ(second.before.x, -1.25f);
    EXPECT_EQ(second.after.x, -1.21f);
    EXPECT_TRUE(SameFloat(second.after.z, -0.0f));
    EXPECT_EQ(contents.records[1].op, JournalOp::Pending);
    EXPECT_EQ(contents.records[1].edit.kind, EditKind::MovePoints);
    EXPECT_EQ(contents.records[1].edit.moves[0].points[0].after.x, 1.04f);
    std::string again = EncodeJournalHeader(contents.header);
    for (const JournalRecord& record : contents.records)
        again += EncodeJournalRecord(record);
    EXPECT_EQ(again, bytes);
}

TEST(RecoveryJournal, ReadJournalNamesTheFileItCannotRead) {
    TempDir dir;
    const std::string path = dir.write("bad.qfj", "QFAJRNL1 and then nonsense of some length");
    try {
        ReadJournal(path);
        ADD_FAILURE() << "read a damaged journal";
    } catch (const JournalError& error) {
        EXPECT_EQ(error.text(),
                  "The recovery journal '" + path + "' cannot be read: its header is damaged");
    }
    EXPECT_THROW(ReadJournal(dir.path("missing.qfj")), FileError);
}

TEST(JournalWriter, WritesNothingBeforeTheFirstStepAndRemovesWhatItWrote) {
    TempDir dir;
    const std::string path = dir.path("j.qfj");
    JournalWriter writer;
    writer.start(path, Header());
    EXPECT_TRUE(writer.started());
    EXPECT_FALSE(test::Exists(path));
    const std::vector<JournalRecord> records = Records();
    writer.append(records[0]);
    writer.append(records[1]);
    EXPECT_EQ(ReadFile(path), EncodeJournalHeader(Header()) + EncodeJournalRecord(records[0]) +
                                  EncodeJournalRecord(records[1]));
    writer.discard();
    EXPECT_FALSE(test::Exists(path));
    EXPECT_FALSE(writer.started());
    writer.append(records[2]); // not started: nothing
    EXPECT_FALSE(test::Exists(path));
}

TEST(JournalWriter, AStartReplacesAnOlderJournalAtTheSamePath) {
    TempDir dir;
    const std::string path = dir.write("j.qfj", Journal(3));
    JournalWriter writer;
    writer.start(path, Header());
    writer.append(Records()[3]);
    EXPECT_EQ(ReadFile(path), EncodeJournalHeader(Header()) + EncodeJournalRecord(Records()[3]));
}

TEST(JournalWriter, AnAdoptedJournalDropsItsTornStepAndGoesOn) {
    TempDir dir;
    std::vector<size_t> ends;
    const std::string whole = Journal(3, &ends);
    const std::string path = dir.write("j.qfj", whole.substr(0, ends[3] - 5)); // third step torn
    const JournalContents contents = ReadJournal(path);
    ASSERT_EQ(contents.records.size(), 2u);
    JournalWriter writer;
    writer.adopt(path, contents.header, contents.validLength);
    writer.append(Records()[3]);
    const JournalContents after = ReadJournal(path);
    ASSERT_EQ(after.records.size(), 3u);
    ExpectSameRecord(after.records[2], Records()[3]);
    EXPECT_EQ(after.validLength, test::ReadFile(path).size());
}

TEST(JournalWriter, AFolderItCannotWriteInIsAFileError) {
    TempDir dir;
    JournalWriter writer;
    writer.start(dir.path("no such folder") + "/j.qfj", Header());
    EXPECT_THROW(writer.append(Records()[0]), FileError);
}

// A lock file as this machine's locks write it (with the host's name as the
// platform gives it), naming a process that does not run.
QByteArray LockOfNoProcess(const TempDir& dir, const QByteArray& pid) {
    const QString probePath = ToFsPath(dir.path("probe.lock"));
    QLockFile probe(probePath);
    if (!probe.tryLock())
        return {};
    QFile written(probePath);
    QByteArray content;
    if (written.open(QIODevice::ReadOnly))
        content = written.readAll();
    written.close();
    probe.unlock();
    return pid + content.mid(content.indexOf('\n'));
}

TEST(RecoverySession, EditorsNeverClaimEachOthersJournalsButDoClaimAnOrphan) {
    TempDir dir;
    const std::string folder = dir.path("recovery");
    RecoverySession first(folder);
    RecoverySession second(folder);
    EXPECT_NE(first.journalPath(), second.journalPath());
    JournalWriter writer;
    writer.start(first.journalPath(), Header());
    writer.append(Records()[0]);
    EXPECT_TRUE(second.claimOrphans().empty()) << "the first editor is running";

    // An editor that was killed leaves its lock file behind, naming a process
    // that no longer runs.
    const std::string orphan = dir.write("recovery/20260101-000000-000-1.qfj", Journal(1));
    {
        QFile lock(ToFsPath(folder + "/20260101-000000-000-1.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(LockOfNoProcess(dir, "999999999"));
    }
    std::vector<OrphanJournal> claimed = second.claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].path, orphan);
    EXPECT_TRUE(first.claimOrphans().empty()) << "claimed by the second editor";
    RecoverySession::release(claimed[0]);
    EXPECT_EQ(first.claimOrphans().size(), 1u) << "released";

    // A lock left without a journal by an editor that did not unlock it is
    // removed; the running editors' locks stay.
    const QString leftLock = ToFsPath(folder + "/20260101-000000-000-2.lock");
    {
        QFile lock(leftLock);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(LockOfNoProcess(dir, "999999998"));
    }
    first.claimOrphans();
    EXPECT_FALSE(QFile::exists(leftLock));
    EXPECT_EQ(QDir(ToFsPath(folder)).entryList({"*.lock"}, QDir::Files).size(), 2)
        << "the two running editors' own";
}

// A lock file as this process writes them: its id, its program and this
// machine. An editor that crashed leaves one that reads the same when the next
// editor is given its process id again.
QByteArray LockOfThisProcess(const TempDir& dir) {
    return LockOfNoProcess(dir, QByteArray::number(QCoreApplication::applicationPid()));
}

void WriteLock(const std::string& path, const QByteArray& content) {
    QFile lock(ToFsPath(path));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
}

TEST(RecoverySession, ALockNamingThisProcessThatItDidNotTakeWasLeftByACrashedEditor) {
    // Line 3 of a lock is its machine's name, line 4 the machine's id.
    const auto onMachine = [](QByteArray lock, const QByteArray& host) {
        QByteArrayList lines = lock.split('\n');
        lines[2] = host;
        lines[3] = host + "-id";
        return lines.join('\n');
    };
    struct Case {
        const char* name;
        bool otherMachine;
        bool claimed;
    };
    const Case cases[] = {
        {"this machine: the editor that wrote it is gone", false, true},
        {"another machine: its process id says nothing here", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.path("recovery");
        RecoverySession editor(folder);
        const QByteArray own = LockOfThisProcess(dir);
        ASSERT_FALSE(own.isEmpty());
        const QByteArray left = c.otherMachine ? onMachine(own, "elsewhere") : own;
        const std::string journal = dir.write("recovery/20260101-000000-000-32-0.qfj", Journal(1));
        WriteLock(folder + "/20260101-000000-000-32-0.lock", left);
        // and one without a journal, which is removed when it is stale
        const std::string lone = folder + "/20260101-000000-000-32-1.lock";
        WriteLock(lone, left);

        std::vector<OrphanJournal> claimed = editor.claimOrphans();
        ASSERT_EQ(claimed.size(), c.claimed ? 1u : 0u);
        EXPECT_EQ(Exists(lone), !c.claimed);
        if (!c.claimed)
            continue;
        EXPECT_EQ(claimed[0].path, journal);
        // Claimed now by this process: another editor in it does not take it.
        RecoverySession other(folder);
        EXPECT_TRUE(other.claimOrphans().empty());
        RecoverySession::release(claimed[0]);
        EXPECT_EQ(other.claimOrphans().size(), 1u) << "released";
    }
}

TEST(RecoverySession, JournalsLeftInAnOlderFolderMoveOnceTheirEditorsAreGone) {
    TempDir dir;
    const std::string older = dir.path("qfaeditor/recovery");
    const std::string folder = dir.path("QFA editor/recovery");
    MoveOrphanJournals(older, folder);
    EXPECT_FALSE(Exists(older)) << "nothing is made where there was nothing";

    // An editor of the older version still at work, one that crashed, and a
    // damaged journal kept aside under another name.
    auto running = std::make_unique<RecoverySession>(older);
    std::string runningJournal;
    {
        JournalWriter writer;
        writer.start(running->journalPath(), Header());
        writer.append(Records()[0]);
        runningJournal = ReadFile(running->journalPath());
    }
    const std::string crashed =
        dir.write("qfaeditor/recovery/20260101-000000-000-1.qfj", Journal(1));
    WriteLock(older + "/20260101-000000-000-1.lock", LockOfNoProcess(dir, "999999999"));
    const std::string kept = dir.write("qfaeditor/recovery/x.qfj.damaged", "kept");
    MoveOrphanJournals(older, folder);
    EXPECT_FALSE(Exists(crashed));
    EXPECT_TRUE(Exists(running->journalPath())) << "its editor is still at work";
    EXPECT_TRUE(Exists(kept));
    RecoverySession editor(folder);
    std::vector<OrphanJournal> claimed = editor.claimOrphans();
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(ToNativeSeparators(claimed[0].path),
              ToNativeSeparators(folder + "/20260101-000000-000-1.qfj"));
    EXPECT_EQ(ReadFile(claimed[0].path), Journal(1));
    RecoverySession::release(claimed[0]);

    // That editor gone too, the next start moves its journal; the folder stays
    // while anything is left in it.
    running.reset();
    MoveOrphanJournals(older, folder);
    claimed = editor.claimOrphans();
    ASSERT_EQ(claimed.size(), 2u);
    EXPECT_EQ(ReadFile(claimed[0].path) == runningJournal ||
                  ReadFile(claimed[1].path) == runningJournal,
              true);
    EXPECT_TRUE(Exists(kept));
    QFile::remove(ToFsPath(kept));
    MoveOrphanJournals(older, folder);
    EXPECT_FALSE(Exists(older));
}

TEST(ContentHash, AFileReadThroughTheLineReaderHashesAsItsBytes) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; bytes.size() < (3u << 20) / 2; ++i) // past the reader's 1 MB block
        bytes += std::to_string(i * 7) + " 0.5 1.25\r\n";
    const std::string path = dir.write("big.qfa", bytes);
    LineReader reader;
    ASSERT_TRUE(reader.open(path));
    ContentHasher hasher;
    reader.hashBytesInto(&hasher);
    std::string_view line;
    bool tooLong = false;
    while (reader.next(line, tooLong)) {
    }
    EXPECT_EQ(hasher.result(), IdentifyBytes(bytes));
    EXPECT_EQ(IdentifyFile(path), IdentifyBytes(bytes));
    EXPECT_EQ(IdentifyFile(path).size, bytes.size());
    EXPECT_NE(IdentifyBytes(bytes), IdentifyBytes(bytes.substr(1)));
    EXPECT_THROW(IdentifyFile(dir.path("missing")), FileError);
}

TEST(EditFits, FrameCommandsNeverReachPastTheFramesOrLeaveNone) {
    Document three;
    three.frames.assign(3, Frame(2));
    Document one;
    struct Case {
        EditKind kind;
        int32_t frame;
        bool forward;
        const Document& document;
        bool fits;
    };
    const Case cases[] = {
        {EditKind::AddFrame, 0, true, one, true},
        {EditKind::AddFrame, 0, false, one, false},
        {EditKind::AddFrame, 2, false, three, true},
        {EditKind::InsertFrame, 2, true, three, true},
        {EditKind::InsertFrame, 3, true, three, false},
        {EditKind::InsertFrame, 2, false, three, false},
        {EditKind::InsertFrame, 1, false, three, true},
        {EditKind::DeleteFrame, 2, true, three, true},
        {EditKind::DeleteFrame, 0, true, one, false},
        {EditKind::DeleteFrame, 3, false, three, true},
        {EditKind::DeleteFrame, 4, false, three, false},
        {EditKind::DeleteFrame, -1, false, three, false},
    };
    for (const Case& c : cases) {
        EditRecord edit;
        edit.kind = c.kind;
        edit.frame = c.frame;
        EXPECT_EQ(EditFits(c.document, edit, c.forward), c.fits)
            << static_cast<int>(c.kind) << " " << c.frame << " " << c.forward;
    }
    EditRecord move;
    move.moves = {{2, {}}};
    EXPECT_TRUE(EditFits(three, move, true));
    move.moves = {{3, {}}};
    EXPECT_FALSE(EditFits(three, move, false));
}

TEST(EditFits, NewKindsNeverReachPastTheFramesOrPointsOrLeaveNoFrame) {
    Document three;
    three.frames.assign(3, Frame(2));
    struct Case {
        const char* name;
        EditKind kind;
        int32_t frame;
        int32_t target;      // MoveFrame
        uint32_t pointIndex; // SetPoints
        size_t framesPut;    // InsertFrames, ReplaceFrames
        size_t framesTaken;  // ReplaceFrames
        bool forward;
        bool fits;
    };
    const Case cases[] = {
        {"set a point", EditKind::SetPoints, 2, 0, 1, 0, 0, true, true},
        {"set a point past the frame's", EditKind::SetPoints, 2, 0, 2, 0, 0, true, false},
        {"set on a frame past the last", EditKind::SetPoints, 3, 0, 0, 0, 0, false, false},
        {"insert after the last", EditKind::InsertFrames, 3, 0, 0, 2, 0, true, true},
        {"insert past the end", EditKind::InsertFrames, 4, 0, 0, 1, 0, true, false},
        {"insert nothing", EditKind::InsertFrames, 0, 0, 0, 0, 0, true, false},
        {"take back two of three", EditKind::InsertFrames, 1, 0, 0, 2, 0, false, true},
        {"take back all three", EditKind::InsertFrames, 0, 0, 0, 3, 0, false, false},
        {"take back past the end", EditKind::InsertFrames, 2, 0, 0, 2, 0, false, false},
        {"move a frame", EditKind::MoveFrame, 2, 1, 0, 0, 0, false, true},
        {"move past the end", EditKind::MoveFrame, 2, 3, 0, 0, 0, true, false},
        {"move from before the start", EditKind::MoveFrame, -1, 0, 0, 0, 0, true, false},
        {"replace two frames by one", EditKind::ReplaceFrames, 1, 0, 0, 1, 2, true, true},
        {"replace the last frame by two", EditKind::ReplaceFrames, 2, 0, 0, 2, 1, true, true},
        {"take out frames past the end", EditKind::ReplaceFrames, 2, 0, 0, 1, 2, true, false},
        {"take back frames past the end", EditKind::ReplaceFrames, 2, 0, 0, 2, 1, false, false},
        {"take out every frame for none", EditKind::ReplaceFrames, 0, 0, 0, 0, 3, true, false},
        {"take back every frame, putting none", EditKind::ReplaceFrames, 0, 0, 0, 3, 0, false,
         false},
        {"put frames in, taking none out", EditKind::ReplaceFrames, 3, 0, 0, 2, 0, true, true},
        {"replace nothing by nothing", EditKind::ReplaceFrames, 1, 0, 0, 0, 0, true, false},
        {"replace from before the start", EditKind::ReplaceFrames, -1, 0, 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditRecord edit;
        edit.kind = c.kind;
        edit.frame = c.frame;
        edit.target = c.target;
        if (c.kind == EditKind::SetPoints)
            edit.changes = {{c.pointIndex, {}, {}}};
        edit.inserted.assign(c.framesPut, Frame(2));
        edit.removed.assign(c.framesTaken, Frame(2));
        EXPECT_EQ(EditFits(three, edit, c.forward), c.fits);
    }
}

} // namespace
} // namespace qfa
