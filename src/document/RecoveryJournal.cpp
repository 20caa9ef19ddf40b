#include "document/RecoveryJournal.h"

#include "platform/LittleEndian.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <set>

namespace qfa {

namespace {

constexpr std::string_view kMagic = "QFAJRNL1";
// No header or record of a sane journal comes near this: a deleted frame of a
// million points is 12 MB.
constexpr uint32_t kMaxPiece = 256u << 20;

void AppendU64LE(std::string& out, uint64_t value) {
    AppendU32LE(out, static_cast<uint32_t>(value & 0xFFFFFFFFu));
    AppendU32LE(out, static_cast<uint32_t>(value >> 32));
}

uint64_t LoadU64LE(const char* at) {
    return static_cast<uint64_t>(LoadU32LE(at)) | static_cast<uint64_t>(LoadU32LE(at + 4)) << 32;
}

// A piece: its length twice (the second time inverted, so that a damaged
// length is told from a torn piece), its bytes, and the checksum of all.
// The bytes are written in place after kPieceStart, the room for the two
// length words, which SealPiece fills in once their size is known: a step of
// megabytes is never copied to be framed.
constexpr size_t kPieceStart = 8;

std::string PieceRoom() {
    return std::string(kPieceStart, '\0');
}

void SealPiece(std::string& piece) {
    const auto size = static_cast<uint32_t>(piece.size() - kPieceStart);
    std::string words;
    AppendU32LE(words, size);
    AppendU32LE(words, ~size);
    piece.replace(0, kPieceStart, words);
    AppendU64LE(piece, Checksum64(piece));
}

// Reads fields off a payload; any read past its end, or bytes left over,
// make it damaged.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    bool take(size_t n, std::string_view& out) {
        if (bytes_.size() < n)
            return ok_ = false;
        out = bytes_.substr(0, n);
        bytes_.remove_prefix(n);
        return true;
    }
    uint8_t u8() {
        std::string_view b;
        return take(1, b) ? static_cast<uint8_t>(b[0]) : 0;
    }
    uint32_t u32() {
        std::string_view b;
        return take(4, b) ? LoadU32LE(b.data()) : 0;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() {
        std::string_view b;
        return take(8, b) ? LoadU64LE(b.data()) : 0;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    // A count of items of at least `itemSize` bytes each that the rest can hold.
    uint32_t count(size_t itemSize) {
        const uint32_t n = u32();
        if (itemSize > 0 && n > bytes_.size() / itemSize)
            ok_ = false;
        return ok_ ? n : 0;
    }
    bool finished() const { return ok_ && bytes_.empty(); }
    bool ok() const { return ok_; }

private:
    std::string_view bytes_;
    bool ok_ = true;
};

void EncodeFrames(std::string& out, const std::vector<Frame>& frames) {
    // Sized once and written in place: a run of frames can be megabytes.
    size_t bytes = 4;
    for (const Frame& frame : frames)
        bytes += 4 + 12 * frame.size();
    const size_t start = out.size();
    out.resize(start + bytes);
    char* at = out.data() + start;
    StoreU32LE(at, static_cast<uint32_t>(frames.size()));
    at += 4;
    for (const Frame& frame : frames) {
        StoreU32LE(at, static_cast<uint32_t>(frame.size()));
        at += 4;
        for (const threeval& p : frame)
            for (float v : {p.x, p.y, p.z}) {
                StoreU32LE(at, std::bit_cast<uint32_t>(v));
                at += 4;
            }
    }
}

void DecodeFrames(Fields& in, std::vector<Frame>& frames) {
    frames.resize(in.count(4));
    for (Frame& frame : frames) {
        frame.resize(in.count(12));
        for (threeval& p : frame) {
            p.x = p.originX = in.f32();
            p.y = p.originY = in.f32();
            p.z = p.originZ = in.f32();
        }
    }
}

void EncodeEdit(std::string& out, const EditRecord& edit) {
    out.push_back(static_cast<char>(edit.kind));
    AppendU32LE(out, static_cast<uint32_t>(edit.selection.size()));
    for (size_t i = 0; i < edit.selection.size(); i += 8) {
        unsigned char bits = 0;
        for (size_t b = 0; b < 8 && i + b < edit.selection.size(); ++b)
            if (edit.selection[i + b])
                bits |= static_cast<unsigned char>(1u << b);
        out.push_back(static_cast<char>(bits));
    }
    switch (edit.kind) {
    case EditKind::MovePoints:
    case EditKind::MovePointsXYZ: {
        // y only where the step changed some y; the older kind has none.
        const bool withY = edit.kind == EditKind::MovePointsXYZ;
        AppendU32LE(out, static_cast<uint32_t>(edit.moves.size()));
        for (const FrameMoves& moves : edit.moves) {
            AppendI32LE(out, moves.frame);
            AppendU32LE(out, static_cast<uint32_t>(moves.points.size()));
            for (const PointMove& p : moves.points) {
                AppendU32LE(out, p.index);
                AppendF32LE(out, p.before.x);
                if (withY)
                    AppendF32LE(out, p.before.y);
                AppendF32LE(out, p.before.z);
                AppendF32LE(out, p.after.x);
                if (withY)
                    AppendF32LE(out, p.after.y);
                AppendF32LE(out, p.after.z);
            }
        }
        break;
    }
    case EditKind::AddFrame:
    case EditKind::InsertFrame:
        AppendI32LE(out, edit.frame);
        break;
    case EditKind::DeleteFrame:
        AppendI32LE(out, edit.frame);
        AppendU32LE(out, static_cast<uint32_t>(edit.deleted.size()));
        for (const threeval& p : edit.deleted)
            for (float v : {p.x, p.y, p.z})
                AppendF32LE(out, v);
        break;
    case EditKind::SetPoints:
        AppendI32LE(out, edit.frame);
        AppendU32LE(out, static_cast<uint32_t>(edit.changes.size()));
        for (const PointChange& c : edit.changes) {
            AppendU32LE(out, c.index);
            for (float v : {c.before.x, c.before.y, c.before.z, c.after.x, c.after.y, c.after.z})
                AppendF32LE(out, v);
        }
        break;
    case EditKind::InsertFrames:
    case EditKind::Imported:
        AppendI32LE(out, edit.frame);
        EncodeFrames(out, edit.inserted);
        break;
    case EditKind::ReplaceFrames:
        AppendI32LE(out, edit.frame);
        EncodeFrames(out, edit.removed);
        EncodeFrames(out, edit.inserted);
        break;
    case EditKind::MoveFrame:
        AppendI32LE(out, edit.frame);
        AppendI32LE(out, edit.target);
        break;
    }
}

bool DecodeEdit(Fields& in, EditRecord& edit) {
    const uint8_t kind = in.u8();
    if (kind < 1 || (kind > static_cast<uint8_t>(EditKind::MovePointsXYZ) &&
                     kind != static_cast<uint8_t>(EditKind::Imported)))
        return false;
    edit.kind = static_cast<EditKind>(kind);
    const uint32_t selected = in.u32();
    std::string_view bits;
    if (!in.take((static_cast<size_t>(selected) + 7) / 8, bits))
        return false;
    // Bits past the selection's end are never written: set, they mean damage.
    if (selected % 8 != 0 && (static_cast<unsigned char>(bits.back()) >> (selected % 8)) != 0)
        return false;
    edit.selection.resize(selected);
    for (size_t i = 0; i < selected; ++i)
        edit.selection[i] = (static_cast<unsigned char>(bits[i / 8]) >> (i % 8)) & 1u;
    switch (edit.kind) {
    case EditKind::MovePoints:
    case EditKind::MovePointsXYZ: {
        const bool withY = edit.kind == EditKind::MovePointsXYZ;
        const uint32_t frames = in.count(8);
        edit.moves.resize(frames);
        for (FrameMoves& moves : edit.moves) {
            moves.frame = in.i32();
            moves.points.resize(in.count(withY ? 28 : 20));
            for (PointMove& p : moves.points) {
                p.index = in.u32();
                p.before.x = in.f32();
                if (withY)
                    p.before.y = in.f32();
                p.before.z = in.f32();
                p.after.x = in.f32();
                if (withY)
                    p.after.y = in.f32();
                p.after.z = in.f32();
            }
        }
        break;
    }
    case EditKind::AddFrame:
    case EditKind::InsertFrame:
        edit.frame = in.i32();
        break;
    case EditKind::DeleteFrame:
        edit.frame = in.i32();
        edit.deleted.resize(in.count(12));
        for (threeval& p : edit.deleted) {
            p.x = in.f32();
            p.y = in.f32();
            p.z = in.f32();
        }
        break;
    case EditKind::SetPoints:
        edit.frame = in.i32();
        edit.changes.resize(in.count(28));
        for (PointChange& c : edit.changes) {
            c.index = in.u32();
            for (float* v :
                 {&c.before.x, &c.before.y, &c.before.z, &c.after.x, &c.after.y, &c.after.z})
                *v = in.f32();
        }
        break;
    case EditKind::InsertFrames:
    case EditKind::Imported:
        edit.frame = in.i32();
        DecodeFrames(in, edit.inserted);
        break;
    case EditKind::ReplaceFrames:
        edit.frame = in.i32();
        DecodeFrames(in, edit.removed);
        DecodeFrames(in, edit.inserted);
        break;
    case EditKind::MoveFrame:
        edit.frame = in.i32();
        edit.target = in.i32();
        break;
    }
    return in.finished();
}

// Where the journal's bytes come from: a buffer, or a file read piece by
// piece so that a huge file never sits in memory whole.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t size() const = 0;
    // The n bytes at `at` into out; false when they cannot all be read.
    virtual bool read(uint64_t at, size_t n, std::string& out) = 0;
};

class MemorySource : public Source {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t at, size_t n, std::string& out) override {
        if (at > bytes_.size() || bytes_.size() - at < n)
            return false;
        out.assign(bytes_.substr(static_cast<size_t>(at), n));
        return true;
    }

private:
    std::string_view bytes_;
};

class FileSource : public Source {
public:
    explicit FileSource(QFile& file) : file_(file), size_(static_cast<uint64_t>(file.size())) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t at, size_t n, std::string& out) override {
        out.resize(n);
        return file_.seek(static_cast<qint64>(at)) &&
               file_.read(out.data(), static_cast<qint64>(n)) == static_cast<qint64>(n);
    }

private:
    QFile& file_;
    uint64_t size_;
};

// The read could not go on although the file is there: not damage of the
// journal's own.
class SourceError : public std::exception {};

// The piece at `at`: Whole, Torn (it runs past the end of the file),
// Unframed (its lengths do not agree: garbage or zeros), or Damaged (framed,
// `length` known, but its checksum fails).
enum class Piece { Whole, Torn, Unframed, Damaged };

// Bytes past which a crash cannot have left anything: the largest piece.
constexpr uint64_t kMaxTail = uint64_t{kMaxPiece} + 16;

Piece ReadPiece(Source& source, uint64_t at, std::string& piece, uint64_t& length,
                bool framingOnly = false) {
    const uint64_t left = source.size() - at;
    if (left < 8)
        return Piece::Torn;
    if (!source.read(at, 8, piece))
        throw SourceError();
    const uint32_t n = LoadU32LE(piece.data());
    if (n != ~LoadU32LE(piece.data() + 4) || n > kMaxPiece)
        return Piece::Unframed;
    length = uint64_t{n} + 16;
    if (left < length)
        return Piece::Torn;
    if (framingOnly)
        return Piece::Whole;
    if (!source.read(at, static_cast<size_t>(length), piece))
        throw SourceError();
    return LoadU64LE(piece.data() + 8 + n) == Checksum64(std::string_view(piece).substr(0, n + 8))
               ? Piece::Whole
               : Piece::Damaged;
}

// Whether the bytes from `at` to the end are all zeros (no more than kMaxTail).
bool ZerosToTheEnd(Source& source, uint64_t at) {
    std::string chunk;
    while (at < source.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(source.size() - at, 64 << 10));
        if (!source.read(at, n, chunk))
            throw SourceError();
        if (!std::all_of(chunk.begin(), chunk.end(), [](char c) { return c == 0; }))
            return false;
        at += n;
    }
    return true;
}

std::string NoStep(uint64_t bytes) {
    return std::to_string(bytes) + " bytes at its end belong to no step, more than one step holds";
}

} // namespace

std::string EncodeJournalHeader(const JournalHeader& header) {
    std::string piece = PieceRoom();
    AppendU32LE(piece, static_cast<uint32_t>(header.documentPath.size()));
    piece += header.documentPath;
    AppendU64LE(piece, header.base.size);
    piece.append(reinterpret_cast<const char*>(header.base.hash.data()), header.base.hash.size());
    AppendU64LE(piece, static_cast<uint64_t>(header.createdMs));
    if (header.newDocument) // older journals end here, and are read as they were
        piece.push_back(1);
    SealPiece(piece);
    return std::string(kMagic) + piece;
}

std::string EncodeJournalRecord(const JournalRecord& record) {
    return EncodeJournalRecord(record.op, record.id, record.timeMs, record.edit);
}

std::string EncodeJournalRecord(JournalOp op, uint64_t id, int64_t timeMs, const EditRecord& edit) {
    std::string piece = PieceRoom();
    piece.push_back(static_cast<char>(op));
    AppendU64LE(piece, id);
    AppendU64LE(piece, static_cast<uint64_t>(timeMs));
    EncodeEdit(piece, edit);
    SealPiece(piece);
    return piece;
}

namespace {

bool DecodeRecord(std::string_view payload, JournalRecord& record) {
    Fields in(payload);
    const uint8_t op = in.u8();
    record.id = in.u64();
    record.timeMs = static_cast<int64_t>(in.u64());
    if (op < 1 || op > 4 || !in.ok() || !DecodeEdit(in, record.edit))
        return false;
    record.op = static_cast<JournalOp>(op);
    return true;
}

// The steps lost from `at` on, where the first piece is not whole: a piece
// that a crash tore (one step), or damage, after which the framed pieces are
// counted as far as they go.
void CountLost(Source& source, uint64_t at, Piece first, uint64_t length,
               JournalContents& contents) {
    const uint64_t left = source.size() - at;
    std::string piece;
    if (first == Piece::Torn) {
        contents.lostSteps = 1;
        return;
    }
    if (first == Piece::Unframed) {
        if (left > kMaxTail)
            throw JournalError(NoStep(left));
        // A crash can leave zeros where the step being written was to go.
        contents.lostSteps = 1;
        contents.lostAtLeast = !ZerosToTheEnd(source, at);
        return;
    }
    // Damaged: its length is known, so the pieces after it can be counted.
    contents.lostSteps = 1;
    at += length;
    while (at < source.size()) {
        const Piece next = ReadPiece(source, at, piece, length, true);
        if (next != Piece::Whole) {
            const uint64_t rest = source.size() - at;
            if (next == Piece::Unframed && rest > kMaxTail)
                throw JournalError(NoStep(rest));
            if (next == Piece::Torn || !ZerosToTheEnd(source, at)) {
                ++contents.lostSteps;
                contents.lostAtLeast = next != Piece::Torn;
            }
            return;
        }
        ++contents.lostSteps;
        at += length;
    }
}

JournalContents Parse(Source& source) {
    JournalContents contents;
    const uint64_t size = source.size();
    std::string piece;
    const size_t magic = static_cast<size_t>(std::min<uint64_t>(size, kMagic.size()));
    if (!source.read(0, magic, piece))
        throw SourceError();
    if (piece != kMagic.substr(0, magic))
        throw JournalError("it is not a recovery journal");
    if (size <= kMagic.size())
        return contents; // torn before its first step was written
    uint64_t at = kMagic.size();
    uint64_t length = 0;
    switch (ReadPiece(source, at, piece, length)) {
    case Piece::Torn:
        return contents;
    case Piece::Unframed:
        if (size - at > kMaxTail)
            throw JournalError(NoStep(size - at));
        if (ZerosToTheEnd(source, at))
            return contents; // a torn append leaves zeros only at the very end
        throw JournalError("its header is damaged");
    case Piece::Damaged:
        if (at + length == size || ZerosToTheEnd(source, at + length))
            return contents;
        throw JournalError("its header is damaged");
    case Piece::Whole:
        break;
    }
    {
        Fields in(std::string_view(piece).substr(8, length - 16));
        std::string_view path;
        const uint32_t pathLength = in.u32();
        in.take(pathLength, path);
        contents.header.documentPath = std::string(path);
        contents.header.base.size = in.u64();
        std::string_view hash;
        if (in.take(contents.header.base.hash.size(), hash))
            std::copy(hash.begin(), hash.end(), contents.header.base.hash.begin());
        contents.header.createdMs = static_cast<int64_t>(in.u64());
        const bool flagged = in.ok() && !in.finished();
        if (flagged)
            contents.header.newDocument = in.u8() == 1;
        if (!in.finished() || contents.header.documentPath.empty() ||
            flagged != contents.header.newDocument ||
            (contents.header.newDocument && contents.header.base != ContentId{}))
            throw JournalError("its header is damaged");
    }
    contents.hasHeader = true;
    at += length;
    contents.validLength = at;
    while (at < size) {
        Piece read = ReadPiece(source, at, piece, length);
        JournalRecord record;
        if (read == Piece::Whole &&
            !DecodeRecord(std::string_view(piece).substr(8, length - 16), record))
            read = Piece::Damaged;
        if (read != Piece::Whole) {
            CountLost(source, at, read, length, contents);
            // With no whole step before it, damage leaves nothing to offer.
            if (contents.records.empty() && read != Piece::Torn &&
                !(read == Piece::Unframed && !contents.lostAtLeast) &&
                !(read == Piece::Damaged && contents.lostSteps == 1 && !contents.lostAtLeast))
                throw JournalError("step 1 is damaged");
            break;
        }
        contents.records.push_back(std::move(record));
        at += length;
        contents.validLength = at;
    }
    return contents;
}

} // namespace

JournalContents ParseJournal(std::string_view bytes) {
    MemorySource source(bytes);
    return Parse(source);
}

JournalContents ReadJournal(std::string_view path) {
    QFile file(ToFsPath(path));
    const auto cannotRead = [&](const std::string& reason) {
        return FileError("Could not read '" + ToNativeSeparators(path) + "': " + reason);
    };
    if (!IsRegularFile(path) || !file.open(QIODevice::ReadOnly))
        throw cannotRead(file.exists() && !IsRegularFile(path) ? std::string("not a regular file")
                                                               : EncodeText(file.errorString()));
    try {
        FileSource source(file);
        return Parse(source);
    } catch (const SourceError&) {
        throw cannotRead(EncodeText(file.errorString()));
    } catch (const JournalError& error) {
        throw JournalError("The recovery journal '" + ToNativeSeparators(path) +
                           "' cannot be read: " + error.text());
    }
}

JournalWriter::JournalWriter() = default;
JournalWriter::~JournalWriter() = default;

void JournalWriter::start(std::string path, JournalHeader header) {
    file_.reset();
    path_ = std::move(path);
    header_ = std::move(header);
    adopting_ = false;
}

void JournalWriter::adopt(std::string path, const JournalHeader& header, uint64_t validLength) {
    start(std::move(path), header);
    adopting_ = true;
    adoptLength_ = validLength;
}

void JournalWriter::append(const JournalRecord& record) {
    append(record.op, record.id, record.timeMs, record.edit);
}

void JournalWriter::append(JournalOp op, uint64_t id, int64_t timeMs, const EditRecord& edit) {
    if (!header_)
        return;
    const std::string step = EncodeJournalRecord(op, id, timeMs, edit);
    // The reader takes a piece this large for damage: better no journal than
    // one that recovers nothing.
    if (step.size() > size_t{kMaxPiece} + 16)
        throw FileError("Could not write '" + ToNativeSeparators(path_) +
                        "': the step is too large for the recovery journal");
    std::string bytes;
    if (!file_) {
        if (adopting_) {
            file_ = std::make_unique<AppendFile>(path_);
            file_->truncate(adoptLength_); // a torn step goes before the next one
        } else {
            QFile::remove(ToFsPath(path_));
            file_ = std::make_unique<AppendFile>(path_);
            bytes = EncodeJournalHeader(*header_);
        }
    }
    if (bytes.empty()) {
        file_->append(step); // no header before it: no copy
        return;
    }
    bytes += step;
    file_->append(bytes);
}

void JournalWriter::discard() {
    const bool wrote = file_ || adopting_;
    // Closed first: Windows deletes no file that is still open.
    file_.reset();
    if (wrote)
        QFile::remove(ToFsPath(path_));
    header_.reset();
    adopting_ = false;
}

namespace {

constexpr const char* kJournalSuffix = ".qfj";
constexpr const char* kLockSuffix = ".lock";

// The lock files this process holds: its editors' own and the orphans they
// claimed. Kept for the process as a whole, as a lock names its process.
std::mutex heldMutex;
std::set<QString> heldLocks;

void Hold(const QString& lockPath) {
    const std::lock_guard guard(heldMutex);
    heldLocks.insert(QFileInfo(lockPath).absoluteFilePath());
}

void Forget(const QString& lockPath) {
    const std::lock_guard guard(heldMutex);
    heldLocks.erase(QFileInfo(lockPath).absoluteFilePath());
}

bool HeldHere(const QString& lockPath) {
    const std::lock_guard guard(heldMutex);
    return heldLocks.contains(QFileInfo(lockPath).absoluteFilePath());
}

// The first lines of a lock file as QLockFile writes them: process id,
// program, host name and the machine's id.
QByteArrayList LockLines(const QString& lockPath) {
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = file.read(4096).split('\n');
    lines.resize(4);
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

// A lock that names this very process, on this machine, but that this process
// did not take was left by an earlier process that had the same id: process
// ids are used again (Wine often gives every start the same one), and
// QLockFile, which sees its process running under the same program name, takes
// such a lock for held for as long as this editor runs. `ownLock` is a lock
// this process holds, written the way this machine writes them.
bool LeftByAnEarlierProcess(const QString& lockPath, const QString& ownLock) {
    if (HeldHere(lockPath))
        return false;
    const QByteArrayList lines = LockLines(lockPath);
    const QByteArrayList own = LockLines(ownLock);
    return !lines.isEmpty() && !own.isEmpty() &&
           lines[0] == QByteArray::number(QCoreApplication::applicationPid()) &&
           lines[2] == own[2] && lines[3] == own[3];
}

// Takes the lock unless a running editor holds it.
bool Claim(QLockFile& lock, const QString& ownLock) {
    if (lock.tryLock(0))
        return true;
    // The removal fails where the platform sees the file still locked by
    // anyone, this process included (flock on Linux, an open handle on Windows).
    return lock.error() == QLockFile::LockFailedError &&
           LeftByAnEarlierProcess(lock.fileName(), ownLock) && lock.removeStaleLockFile() &&
           lock.tryLock(0);
}

std::unique_ptr<QLockFile> LockFor(const QString& lockPath) {
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // stale only when its editor no longer runs
    return lock;
}

// A claimed orphan's lock: known to be held here for as long as it lives.
std::shared_ptr<QLockFile> HeldOrphanLock(std::unique_ptr<QLockFile> lock) {
    Hold(lock->fileName());
    return std::shared_ptr<QLockFile>(lock.release(), [](QLockFile* held) {
        const QString path = held->fileName();
        delete held; // unlocks it
        Forget(path);
    });
}

} // namespace

RecoverySession::RecoverySession(std::string folder) : folder_(std::move(folder)) {
    if (!QDir().mkpath(ToFsPath(folder_)))
        throw FileError("Could not create the recovery folder '" + ToNativeSeparators(folder_) +
                        "'");
    if (!folder_.empty() && !IsPathSeparator(folder_.back()))
        folder_ += kPathSeparator;
    // Unique among running editors by the process; a counter keeps two sessions
    // of one process apart (an editor restarted within the same millisecond).
    static std::atomic<unsigned> sessions{0};
    name_ = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz").toStdString() + "-" +
            std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(sessions++);
    lock_ = LockFor(ToFsPath(folder_ + name_ + kLockSuffix));
    if (!lock_->tryLock(0))
        throw FileError("Could not lock the recovery folder '" + ToNativeSeparators(folder_) + "'");
    Hold(lock_->fileName());
}

RecoverySession::~RecoverySession() {
    const QString path = lock_->fileName();
    lock_.reset(); // unlocks it
    Forget(path);
}

std::string RecoverySession::journalPath() const {
    return folder_ + name_ + kJournalSuffix;
}

std::vector<OrphanJournal> RecoverySession::claimOrphans() const {
    QDir dir(ToFsPath(folder_));
    const QFileInfoList journals =
        dir.entryInfoList({QString("*") + kJournalSuffix}, QDir::Files, QDir::Time);
    std::vector<OrphanJournal> orphans;
    for (const QFileInfo& journal : journals) {
        const std::string path = FromFsPath(journal.absoluteFilePath());
        if (path == journalPath())
            continue;
        const QString lockPath =
            journal.absolutePath() + "/" + journal.completeBaseName() + kLockSuffix;
        std::unique_ptr<QLockFile> lock = LockFor(lockPath);
        if (Claim(*lock, lock_->fileName()))
            orphans.push_back({path, HeldOrphanLock(std::move(lock))});
    }
    // Locks left by editors that ended without unlocking and had no journal.
    for (const QFileInfo& left : dir.entryInfoList({QString("*") + kLockSuffix}, QDir::Files)) {
        const QString journal =
            left.absolutePath() + "/" + left.completeBaseName() + kJournalSuffix;
        if (!QFileInfo::exists(journal) &&
            FromFsPath(left.absoluteFilePath()) != folder_ + name_ + kLockSuffix) {
            const std::unique_ptr<QLockFile> stale = LockFor(left.absoluteFilePath());
            if (Claim(*stale, lock_->fileName()))
                stale->unlock(); // removes it
        }
    }
    return orphans;
}

void RecoverySession::release(OrphanJournal& orphan) {
    if (orphan.lock)
        orphan.lock->unlock(); // removes its lock file
    orphan.lock.reset();
}

void MoveOrphanJournals(std::string_view olderFolder, std::string_view folder) {
    const QString older = ToFsPath(olderFolder);
    if (!QFileInfo(older).isDir() || !QDir().mkpath(ToFsPath(folder)))
        return;
    const QDir target(ToFsPath(folder));
    try {
        const RecoverySession mover{std::string(olderFolder)};
        for (OrphanJournal& orphan : mover.claimOrphans()) {
            const QFileInfo journal(ToFsPath(orphan.path));
            const QString moved = target.filePath(journal.fileName());
            if (!QFileInfo::exists(moved))
                QFile::rename(journal.absoluteFilePath(), moved);
            RecoverySession::release(orphan);
        }
    } catch (const FileError&) {
        return; // the older folder cannot be worked in: left as it is
    }
    QDir().rmdir(older); // only when empty
}

} // namespace qfa
