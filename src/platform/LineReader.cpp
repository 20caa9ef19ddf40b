/*
 * Reads a file through one buffer, handing out lines as views into it, or whole blocks to a caller
 * that splits the text itself. open() sizes the buffer, and fill() slides the unread bytes to the
 * front and appends the next read, passing each new byte to the optional copy and hasher. next()
 * searches for LF and hands each line to deliver(), which numbers and cuts it. A line that
 * outgrows the buffer keeps only its head in head_, while skipRestOfLine() drops the rest. The
 * flags eof_, finished_ and pendingEmptyLine_ together decide when reading stops and whether a
 * trailing empty line comes.
 */
#include "LineReader.h"

#include "ContentHash.h"

#include "Errors.h"
#include "Paths.h"
#include "Text.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace qfa {

namespace {
// One read takes at most this many bytes; the buffer adds room after it for the longest unfinished
// line carried over from the read before.
constexpr size_t kBlockSize = 1 << 20;
}

LineReader::LineReader(size_t maxLineLength) : maxLineLength_(maxLineLength) {}

bool LineReader::open(std::string_view path) {
    path_ = std::string(path);
    const QString fsPath = ToFsPath(path);
    const QFileInfo info(fsPath);
    if (info.isDir()) {
        error_ = "is a folder";
        return false;
    }
    if (info.exists() && !info.isFile()) {
        error_ = "not a regular file";
        notRegularFile_ = true;
        return false;
    }
    file_.setFileName(fsPath);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = EncodeText(file_.errorString());
        return false;
    }
    // A small file needs no full block.
    const qint64 size = file_.size();
    // A 100-byte file with the default limit of 255 gets a block of 101, so the buffer is 101 +
    // 257 = 358 bytes and the first read takes the whole file.
    const size_t block = size > 0 && size < static_cast<qint64>(kBlockSize)
                             ? static_cast<size_t>(size) + 1
                             : kBlockSize;
    buffer_.resize(block + maxLineLength_ + 2);
    return true;
}

void LineReader::copyBytesTo(std::string* into) {
    copy_ = into;
    if (copy_ && file_.isOpen())
        copy_->reserve(copy_->size() + static_cast<size_t>(std::max<qint64>(file_.size(), 0)));
}

bool LineReader::fill() {
    if (eof_)
        return false;
    // Moving the unread bytes to the front invalidates every view handed out before, which is why
    // a returned line lasts only until the next call.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const qint64 got =
        file_.read(buffer_.data() + end_, static_cast<qint64>(buffer_.size() - end_));
    if (got < 0)
        throw FileError("Could not read '" + path_ + "': " + EncodeText(file_.errorString()));
    if (got == 0) {
        eof_ = true;
        return false;
    }
    // Only the newly read bytes go to the copy and the hasher, so each byte of the file reaches
    // them once, in file order.
    if (copy_)
        copy_->append(buffer_.data() + end_, static_cast<size_t>(got));
    if (hasher_)
        hasher_->add({buffer_.data() + end_, static_cast<size_t>(got)});
    end_ += static_cast<size_t>(got);
    return true;
}

bool LineReader::next(std::string_view& line, bool& tooLong) {
    tooLong = false;
    if (finished_)
        return false;
    size_t scanned = 0; // bytes of the current line already searched for LF
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const size_t available = end_ - begin_;
        if (const void* lf = std::memchr(start + scanned, '\n', available - scanned)) {
            size_t length = static_cast<size_t>(static_cast<const char*>(lf) - start);
            begin_ += length + 1;
            // CR LF counts as one line end; a CR anywhere else stays in the line.
            if (length > 0 && start[length - 1] == '\r')
                --length;
            return deliver(std::string_view(start, length), line, tooLong);
        }
        scanned = available;
        // With no LF in sight, the line is already longer than the limit plus a CR. With a limit
        // of 255, 257 bytes without an LF can no longer end as 255 bytes followed by CR LF.
        if (available > maxLineLength_ + 1) {
            // Longer than any line may be: keep its head, skip to its end.
            head_.assign(start, maxLineLength_);
            skipRestOfLine();
            // head_ outlives the buffer, which skipRestOfLine() has just overwritten.
            line = head_;
            tooLong = true;
            ++lineNumber_;
            return true;
        }
        // At the end, the bytes after the last LF form a final line. With none left, an empty line
        // follows only after a line that ended in LF.
        if (!fill()) {
            finished_ = true;
            if (available > 0)
                return deliver(std::string_view(start, available), line, tooLong);
            if (pendingEmptyLine_) {
                ++lineNumber_;
                line = std::string_view();
                return true;
            }
            return false;
        }
    }
}

bool LineReader::nextBlock(std::string_view keep, std::string_view& block) {
    // keep lies inside buffer_, in the previous block, so source and destination may overlap;
    // memmove allows that.
    if (!keep.empty())
        std::memmove(buffer_.data(), keep.data(), keep.size());
    begin_ = 0;
    end_ = keep.size();
    const bool more = fill();
    // At the end of the file, block still holds the kept bytes and false is returned.
    block = std::string_view(buffer_.data(), end_);
    return more;
}

bool LineReader::deliver(std::string_view raw, std::string_view& line, bool& tooLong) {
    // Any delivered line may be followed by the empty line that a final LF implies. next() reaches
    // that case only when this line ended in LF.
    pendingEmptyLine_ = true;
    ++lineNumber_;
    if (raw.size() > maxLineLength_) {
        tooLong = true;
        raw = raw.substr(0, maxLineLength_);
    }
    line = raw;
    return true;
}

void LineReader::skipRestOfLine() {
    if (copy_) {
        copy_->clear();
        copy_ = nullptr;
    }
    // The buffered bytes can be dropped because next() has already searched all of them for LF.
    begin_ = end_ = 0;
    for (;;) {
        if (!fill()) {
            finished_ = true;
            // A too-long last line without an LF is followed by no empty line.
            pendingEmptyLine_ = false;
            return;
        }
        if (const void* lf = std::memchr(buffer_.data(), '\n', end_)) {
            begin_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
            pendingEmptyLine_ = true;
            return;
        }
        begin_ = end_ = 0;
    }
}

// Lines are appended to the vector, which is not cleared first; a read failure after opening
// escapes from next() as FileError.
bool ReadAllLines(std::string_view path, std::vector<std::string>& lines, size_t maxLineLength) {
    LineReader reader(maxLineLength);
    if (!reader.open(path))
        return false;
    std::string_view line;
    bool tooLong = false;
    while (reader.next(line, tooLong))
        lines.emplace_back(line);
    return true;
}

} // namespace qfa
