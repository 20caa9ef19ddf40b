#include "BackupTestSupport.h"

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "platform/LittleEndian.h"
#include "support/SystemWords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qfa {
namespace {

using test::Hex;
using test::NoSuchFileWords;
using test::P;
using test::WorkedArchive;

// A document that no record holds, to see that a failed read leaves it alone.
Document Sentinel() {
    Document d;
    d.frames = {{P(7, 7, 7)}, {P(8, 8, 8)}, {P(9, 9, 9)}};
    d.fileConstraints = {5, 6};
    return d;
}

std::string Text(const Document& d) {
    return ObjectText(d, false);
}

TEST(BackupReader, ReadsTheWorkedExample) {
    const BackupReader reader(WorkedArchive());
    EXPECT_EQ(reader.slotCount(), 2u);
    EXPECT_EQ(reader.tableProblem(), "");

    Document d = Sentinel();
    d.frames[0][0].originX = 42; // drag origins of points that stay are kept
    ASSERT_EQ(reader.read(0, d), "");
    EXPECT_EQ(Text(d), Text(test::WorkedDocument()));
    EXPECT_EQ(d.frames[0][0].originX, 42);
    EXPECT_EQ(d.frames[1][1].originX, 0);

    d = Sentinel();
    ASSERT_EQ(reader.read(1, d), "");
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_TRUE(d.frames[0].empty());
    EXPECT_TRUE(d.fileConstraints.empty());
    // Restored to an animation path, a missing file becomes just "ENDFILE".
    EXPECT_EQ(ObjectText(d, true), "ENDFILE");

    const BackupRecordInfo info = reader.describe(0);
    EXPECT_EQ(info.offset, 8);
    EXPECT_EQ(info.frames, 2);
    EXPECT_EQ(info.pointsPerFrame, 2);
    EXPECT_EQ(info.constraints, 0);
    EXPECT_EQ(info.size, 60u);
    EXPECT_TRUE(info.whole);
    EXPECT_EQ(reader.describe(1).offset, 68);
    EXPECT_EQ(reader.describe(1).size, 12u);
}

TEST(BackupReader, WhatTheWriterWritesReadsBack) {
    Document object;
    object.frames = {{P(1, 2, 3), P(-0.1f, 1e-30f, 3e38f)}};
    object.fileConstraints = {1, 2, -7, 2147483647};
    Document ragged; // comes back with the short frame padded by zero points
    ragged.frames = {{P(1, 1, 1)}, {P(2, 2, 2), P(3, 3, 3)}};
    Document padded;
    padded.frames = {{P(1, 1, 1), P(0, 0, 0)}, {P(2, 2, 2), P(3, 3, 3)}};
    struct Case {
        const Document& in;
        const Document& out;
    } cases[] = {
        {object, object}, {ragged, padded}, {test::WorkedDocument(), test::WorkedDocument()}};

    BackupWriter writer(std::size(cases));
    for (const Case& c : cases)
        writer.add(c.in);
    const BackupReader reader(writer.bytes());
    ASSERT_EQ(reader.slotCount(), std::size(cases));
    test::TempDir dir;
    const std::string path = dir.write("b.qfc", writer.bytes());
    for (size_t k = 0; k < std::size(cases); ++k) {
        Document d = Sentinel();
        ASSERT_EQ(reader.read(k, d), "") << k;
        EXPECT_EQ(Text(d), Text(cases[k].out)) << k;
        Document fromFile = Sentinel();
        ASSERT_EQ(ReadBackupRecord(path, k, fromFile), "") << k;
        EXPECT_EQ(Text(fromFile), Text(cases[k].out)) << k;
    }
}

// Both readers: the archive in memory, and one record read from the file.
TEST(BackupReader, TruncatedAtEveryByteRestoresOnlyWholeRecords) {
    test::TempDir dir;
    const std::string full = WorkedArchive();
    for (size_t length = 0; length <= full.size(); ++length) {
        const BackupReader reader(full.substr(0, length));
        const std::string path = dir.write("cut.qfc", full.substr(0, length));
        for (size_t k : {0u, 1u}) {
            const bool whole = k == 0 ? length >= 68 : length == 80;
            Document d = Sentinel();
            const std::string problem = reader.read(k, d);
            EXPECT_EQ(problem.empty(), whole) << "length " << length << ", record " << k;
            if (!whole) {
                EXPECT_EQ(Text(d), Text(Sentinel())) << "length " << length << ", record " << k;
            }
            Document fromFile = Sentinel();
            EXPECT_EQ(ReadBackupRecord(path, k, fromFile), problem)
                << "length " << length << ", record " << k;
            EXPECT_EQ(Text(fromFile), Text(d)) << "length " << length << ", record " << k;
        }
    }
}

TEST(BackupReader, SaysWhyARecordCannotBeRestored) {
    // Patches a 32-bit value into the worked example.
    const auto patched = [](std::vector<std::pair<size_t, int32_t>> values, size_t length = 80) {
        std::string bytes = WorkedArchive().substr(0, length);
        for (auto [at, value] : values)
            StoreU32LE(bytes.data() + at, static_cast<uint32_t>(value));
        return bytes;
    };
    const std::string damaged1 = "record 1 is damaged: ";
    struct Case {
        const char* name;
        std::string bytes;
        size_t record;
        std::string problem;
    } cases[] = {
        {"empty archive", "", 0, "the backup archive holds no record 0 (it has 0)"},
        {"no slot", WorkedArchive(), 2, "the backup archive holds no record 2 (it has 2)"},
        {"too short for a table", std::string("\x08\x00", 2), 0,
         "the backup archive is too short for its offset table (2 bytes)"},
        {"table past the end", patched({}, 6), 0,
         "the backup archive's offset table is damaged: its first offset (8) points past the "
         "end of the archive (6 bytes)"},
        {"first offset 0", patched({{0, 0}}), 1,
         "the backup archive's offset table is damaged: its first offset (0) is less than 4"},
        {"first offset negative", patched({{0, -8}}), 1,
         "the backup archive's offset table is damaged: its first offset (-8) is less than 4"},
        {"first offset odd", patched({{0, 6}}), 1,
         "the backup archive's offset table is damaged: its first offset (6) is not a multiple "
         "of 4"},
        {"offset negative", patched({{4, -4}}), 1,
         damaged1 + "it starts at -4, before the start of the archive"},
        {"offset in the table", patched({{4, 4}}), 1,
         damaged1 + "it starts at 4, inside the offset table (8 bytes)"},
        {"offset past the end", patched({{4, 2147483647}}), 1,
         damaged1 + "its 12-byte header at offset 2147483647 runs past the end of the archive "
                    "(80 bytes)"},
        {"header cut", patched({}, 75), 1,
         damaged1 + "its 12-byte header at offset 68 runs past the end of the archive (75 bytes)"},
        {"no frames", patched({{68, 0}}), 1, damaged1 + "its frame count (0) is less than 1"},
        {"negative frames", patched({{68, -1}}), 1,
         damaged1 + "its frame count (-1) is less than 1"},
        {"negative points", patched({{72, -2}}), 1,
         damaged1 + "its point count per frame (-2) is negative"},
        {"negative constraints", patched({{76, -2147483647 - 1}}), 1,
         damaged1 + "its constraint count (-2147483648) is negative"},
        {"one point too many", patched({{72, 1}}), 1,
         damaged1 +
             "its counts (frames 1, points per frame 1, constraints 0) need 24 bytes, but only 12 "
             "remain from offset 68"},
        {"huge counts", patched({{68, 2147483647}, {72, 2147483647}, {76, 2147483647}}), 1,
         damaged1 + "its counts (frames 2147483647, points per frame 2147483647, "
                    "constraints 2147483647) need more than 2^64 bytes, but only 12 remain from "
                    "offset 68"},
        {"huge constraint count", patched({{76, 2147483647}}), 1,
         damaged1 +
             "its counts (frames 1, points per frame 0, constraints 2147483647) need 8589934600 "
             "bytes, but only 12 remain from offset 68"},
        {"too many empty frames", patched({{68, 65537}}), 1,
         damaged1 + "its frame count (65537) is more than the 65536 frames without points a "
                    "record may hold"},
        {"record 0 overruns", patched({{12, 3}}), 0,
         "record 0 is damaged: its counts (frames 2, points per frame 3, constraints 0) need 84 "
         "bytes, "
         "but only 72 remain from offset 8"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const BackupReader reader(c.bytes);
        Document d = Sentinel();
        EXPECT_EQ(reader.read(c.record, d), c.problem) << c.name;
        EXPECT_EQ(Text(d), Text(Sentinel())) << c.name;
        EXPECT_FALSE(reader.describe(c.record).whole) << c.name;
        // Reading only the record from the file finds the same.
        Document fromFile = Sentinel();
        EXPECT_EQ(ReadBackupRecord(dir.write("damaged.qfc", c.bytes), c.record, fromFile),
                  c.problem)
            << c.name;
        EXPECT_EQ(Text(fromFile), Text(Sentinel())) << c.name;
    }
}

TEST(BackupReader, EmptyFramesUpToTheLimitAreRestored) {
    std::string bytes = WorkedArchive();
    StoreU32LE(bytes.data() + 68, 65536);
    Document d;
    ASSERT_EQ(BackupReader(bytes).read(1, d), "");
    EXPECT_EQ(d.frames.size(), 65536u);
}

TEST(BackupReader, FromFileReportsAnArchiveItCannotRead) {
    test::TempDir dir;
    dir.write("folder/x", "");
    const std::string missing = dir.path("backup.qfc");
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {missing, "Could not read '" + missing + "': " + NoSuchFileWords()},
        {dir.path("folder"), "Could not read '" + dir.path("folder") + "': it is a folder"},
    };
    for (const Case& c : cases) {
        try {
            BackupReader::FromFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        Document d;
        try {
            ReadBackupRecord(c.path, 0, d);
            ADD_FAILURE() << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    EXPECT_EQ(BackupReader::FromFile(dir.write("b.qfc", WorkedArchive())).slotCount(), 2u);
}

} // namespace
} // namespace qfa
