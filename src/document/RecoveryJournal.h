#pragma once
// The recovery journal: while a document has unsaved changes, every step of
// its history is appended to a small file of our own and synced, so that
// after a crash the next start can open the file again and replay the steps.
//
// Layout (little-endian throughout):
//   header  "QFAJRNL1", u32 n, u32 ~n, n bytes, u64 checksum of all before it
//           the n bytes: u32 path length, path, u64 size and 16-byte XXH3 hash
//           of the file the steps start from, i64 creation time (ms since 1970),
//           and for a document with no file to start from, u8 1 (the path
//           is then the name proposed for it, the size and hash 0, and the
//           first record holds its frames)
//   record  u32 n, u32 ~n, n bytes, u64 checksum of the three; repeated
//           the n bytes: u8 op (1 do, 2 undo, 3 redo, 4 pending), u64 step id, i64 time (ms since
//           1970), u8 kind, u32 selection size and its bits (LSB first), then by kind: MovePoints
//           u32 frames; each: i32 frame, u32 points; each point:
//                       u32 index, f32 x and z before, f32 x and z after
//           AddFrame    i32 frame that was current
//           InsertFrame i32 frame
//           DeleteFrame i32 frame, u32 points, each f32 x, y, z
//           SetPoints   i32 frame, u32 points; each point: u32 index,
//                       f32 x, y and z before, f32 x, y and z after
//           InsertFrames i32 first frame, u32 frames; each: u32 points, each
//                       f32 x, y, z
//           MoveFrame   i32 frame, i32 target
//           MovePointsXYZ as MovePoints, each point: u32 index, f32 x, y and z
//                       before, f32 x, y and z after
//           ReplaceFrames i32 first frame, then the frames taken out and the
//                       frames put in, each as InsertFrames holds its frames
//           Imported    as InsertFrames
// A crash can tear only the record being written, the last in the file. The
// reader gives the whole records before any damage and says how many steps
// came after them; a journal with more bytes after its last whole record than
// one record can hold is refused, as is one damaged before its first step.

#include "document/EditRecord.h"
#include "platform/AppendFile.h"
#include "platform/ContentHash.h"
#include "platform/Errors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLockFile;

namespace qfa {

// How a step changed the document: done (pushed), taken back, or done again.
// Undo applies the record's edit backwards, Do and Redo forwards.
// Pending: a step still in progress (a run of arrow-key nudges), the whole of
// it so far; the next record of the same step takes its place.
enum class JournalOp : uint8_t { Do = 1, Undo = 2, Redo = 3, Pending = 4 };

struct JournalHeader {
    std::string documentPath; // the open file, as the document names it
    ContentId base;           // that file as opened or last saved
    int64_t createdMs = 0;
    // No file to start from (an imported animation never saved): the first
    // record, an Imported one, holds the frames.
    bool newDocument = false;
};

struct JournalRecord {
    JournalOp op = JournalOp::Do;
    uint64_t id = 0;    // the step, so that an undo can find the step it takes back
    int64_t timeMs = 0; // when the step completed
    EditRecord edit;
};

struct JournalContents {
    bool hasHeader = false; // false: the journal was torn before its first step
    JournalHeader header;
    std::vector<JournalRecord> records;
    uint64_t validLength = 0; // bytes up to the end of the last whole record
    // Steps after the last whole record that cannot be read (a torn or damaged
    // record, and any after it); at least that many where more may be lost.
    uint64_t lostSteps = 0;
    bool lostAtLeast = false;
};

// A journal that is not one, or that is damaged so that no step can be read.
class JournalError : public Error {
public:
    using Error::Error;
};

std::string EncodeJournalHeader(const JournalHeader& header);
std::string EncodeJournalRecord(const JournalRecord& record);
// The same record from its parts, for a step whose edit stays where it is.
std::string EncodeJournalRecord(JournalOp op, uint64_t id, int64_t timeMs, const EditRecord& edit);
// Throws JournalError with the reason ("record 3 is damaged").
JournalContents ParseJournal(std::string_view bytes);
// Reads and parses the file a piece at a time, never holding more of it than
// one record; FileError when it cannot be read, JournalError naming the file
// when it is damaged.
JournalContents ReadJournal(std::string_view path);

// Writes one journal. Nothing is written until the first step: a document
// whose history is clean has no journal.
class JournalWriter {
public:
    JournalWriter();
    ~JournalWriter();

    // The journal to write for the document; an older one at `path` is removed
    // at the first append.
    void start(std::string path, JournalHeader header);
    // Goes on with an existing journal after its last whole record.
    void adopt(std::string path, const JournalHeader& header, uint64_t validLength);
    // Appends the step and syncs it; the header goes first into a new file.
    // Throws FileError.
    void append(const JournalRecord& record);
    // The same, the edit read where it is: a large step is not copied first.
    void append(JournalOp op, uint64_t id, int64_t timeMs, const EditRecord& edit);
    // Removes the file, if any, and forgets it. Quiet when there is nothing.
    void discard();
    // Stops writing but keeps the file for discard() to remove: an adopted
    // journal that can no longer be appended to still holds recovered steps.
    void close() { file_.reset(); }
    // Goes on with a journal that an earlier editor left (adopt()).
    bool adopted() const { return adopting_; }
    // start() or adopt() ran since the last discard().
    bool started() const { return header_.has_value(); }
    // The file exists: a step has been written.
    bool written() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<JournalHeader> header_;
    std::unique_ptr<AppendFile> file_;
    uint64_t adoptLength_ = 0;
    bool adopting_ = false;
};

// A journal left by an editor that is no longer running, and this editor's
// claim on it: while `lock` is held, no other editor takes it.
struct OrphanJournal {
    std::string path;
    std::shared_ptr<QLockFile> lock;
};

// This editor's place in the per-user recovery folder: a name of its own and a
// lock on it held while the editor runs, so that another editor never takes
// its journal for an orphan.
class RecoverySession {
public:
    // Creates the folder when missing; throws FileError when it cannot.
    explicit RecoverySession(std::string folder);
    ~RecoverySession();

    // Where this editor writes its journal.
    std::string journalPath() const;
    // Journals whose editor is no longer running, newest first, each claimed.
    // A lock that names this process but that this process did not take was
    // left by an earlier process with the same id: its journal is an orphan too.
    std::vector<OrphanJournal> claimOrphans() const;
    // Gives up a claimed orphan's lock and removes its lock file.
    static void release(OrphanJournal& orphan);

private:
    std::string folder_;
    std::string name_;
    std::unique_ptr<QLockFile> lock_;
};

// Moves the journals that editors no longer running left in olderFolder,
// where an earlier version kept them, into folder under their own names, and
// removes olderFolder once nothing is left in it. A journal whose editor still
// runs stays until a later start; one that cannot be moved stays where it is.
void MoveOrphanJournals(std::string_view olderFolder, std::string_view folder);

} // namespace qfa
