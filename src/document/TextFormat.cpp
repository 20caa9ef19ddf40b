#include "TextFormat.h"

#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

namespace qfa {

bool IsAnimationPath(std::string_view path) {
    return !path.empty() && path.back() == 'a';
}

void ResetForLoad(Document& document, LoadMode mode) {
    document.frames.assign(1, Frame{});
    if (mode == LoadMode::Document)
        document.fileConstraints.clear();
    else
        document.skeletonConstraints.clear();
}

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// A coordinate word; from_chars first, the careful conversion (and its
// message) only when it does not take the word whole.
float Coordinate(std::string_view w) {
    float value = 0;
    const auto [ptr, ec] =
        std::from_chars(w.data(), w.data() + w.size(), value, std::chars_format::general);
    if (ec == std::errc() && ptr == w.data() + w.size() && std::isfinite(value))
        return value;
    return StrToFloat(w);
}

// Walks the word sequence; the state carries over from line to line.
class WordInterpreter {
public:
    WordInterpreter(Document& document, LoadMode mode)
        : document_(document), mode_(mode),
          target_(mode == LoadMode::Document ? document.fileConstraints
                                             : document.skeletonConstraints) {}

    void word(std::string_view w) {
        // Numbers never start with a letter: one look at the first character
        // spares the keyword comparison for them.
        if (w.size() == 9 && w[0] == 'N' && w == "NEXTFRAME") {
            // Frames usually share a size: reserve it so no frame holds spare room.
            const size_t previous = document_.frames.back().size();
            document_.frames.emplace_back().reserve(previous);
            step_ = 1;
        } else if (w.size() == 11 && w[0] == 'C' && w == "CONSTRAINTS") {
            constraints_ = true;
        } else if (constraints_) {
            target_.push_back(StrToInt(w.substr(1)));
        } else if (mode_ == LoadMode::Document) {
            Frame& frame = document_.frames.back();
            switch (step_) {
            case 1:
                frame.emplace_back(); // the label itself is never examined
                step_ = 2;
                break;
            case 2:
                frame.back().x = Coordinate(w);
                step_ = 3;
                break;
            case 3:
                frame.back().y = Coordinate(w);
                step_ = 4;
                break;
            default:
                frame.back().z = Coordinate(w);
                step_ = 1;
                break;
            }
        }
    }

private:
    Document& document_;
    LoadMode mode_;
    std::vector<int32_t>& target_;
    bool constraints_ = false;
    int step_ = 1;
};

// Splits the text into lines and the lines into words straight out of the
// reader's blocks. A line is trimmed of blanks (codes 0 to 32) at both ends
// and cut into words at spaces; a line that is empty or exactly "ENDFILE"
// holds no words. A line is too long when its text without trailing blanks is
// longer than kMaxLineLength; then none of its words are taken. The words of
// a line are handed on only once the whole line is known.
class WordScanner {
public:
    explicit WordScanner(WordInterpreter& interpreter) : interpreter_(interpreter) {}

    // Scans a block: the bytes kept from the last call, then new ones. Returns
    // the bytes to keep for the next call (the start of a line cut by the end
    // of the block). `last`: no bytes follow, the last line ends here.
    std::string_view scan(std::string_view block, bool last) {
        const char* p = block.data();
        const char* const end = p + block.size();
        if (padded_) {
            // The head of a line whose blanks run on past the limit: any
            // further text in it makes it too long.
            const char* q = p + head_;
            while (q < end && *q != '\n' && IsBlank(*q))
                ++q;
            if (q == end && !last)
                return std::string_view(p, head_);
            if (q < end && *q != '\n')
                throw TooLong(lineNumber_ + 1);
            padded_ = false;
            lines(p, p + head_);
            p = q < end ? q + 1 : end;
        }
        const std::string_view rest(p, static_cast<size_t>(end - p));
        const size_t lf = rest.rfind('\n');
        const char* const whole = lf == std::string_view::npos ? p : p + lf + 1;
        lines(p, whole);
        if (last) {
            if (whole < end)
                lines(whole, end);
            return {};
        }
        // The start of a line that goes on in the next block.
        if (static_cast<size_t>(end - whole) <= kMaxLineLength + 1)
            return std::string_view(whole, static_cast<size_t>(end - whole));
        const char* text = end; // end of its text without trailing blanks
        while (text > whole && IsBlank(text[-1]))
            --text;
        if (static_cast<size_t>(text - whole) > kMaxLineLength)
            throw TooLong(lineNumber_ + 1);
        padded_ = true;
        head_ = static_cast<size_t>(text - whole);
        return std::string_view(whole, head_);
    }

private:
    static LoadError TooLong(long long line) {
        return LoadError("line " + IntToStr(line) + " is longer than " + IntToStr(kMaxLineLength) +
                             " characters",
                         line);
    }

    // Whole lines: each ends at an LF, except a last one that ends at `end`.
    void lines(const char* p, const char* const end) {
        while (p < end) {
            const char* const lineStart = p;
            ++lineNumber_;
            count_ = 0;
            while (p < end && *p != '\n' && IsBlank(*p))
                ++p;
            while (p < end && *p != '\n') {
                const char* const w = p;
                while (p < end && !IsBlank(*p))
                    ++p;
                if (p < end && *p != ' ' && *p != '\n' &&
                    !(*p == '\r' && p + 1 < end && p[1] == '\n')) {
                    p = rareRest(lineStart, w, end);
                    break;
                }
                add(lineStart, w, p);
                while (p < end && *p == ' ')
                    ++p;
                if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n') {
                    ++p;
                } else if (p < end && *p != '\n' && IsBlank(*p)) {
                    p = rareRest(lineStart, p, end);
                    break;
                }
            }
            interpret();
            if (p < end)
                ++p; // the LF
        }
    }

    // The rest of a line from `from` on, when it holds blanks other than
    // spaces and a line end: trimmed at its end and cut at spaces only, so
    // that a tab inside the text stays part of a word. Returns the line's end.
    const char* rareRest(const char* lineStart, const char* from, const char* end) {
        const void* lf = std::memchr(from, '\n', static_cast<size_t>(end - from));
        const char* const lineEnd = lf ? static_cast<const char*>(lf) : end;
        const char* text = lineEnd;
        while (text > from && IsBlank(text[-1]))
            --text;
        const char* p = from;
        while (p < text) {
            while (p < text && *p == ' ')
                ++p;
            const char* const w = p;
            while (p < text && *p != ' ')
                ++p;
            if (p > w)
                add(lineStart, w, p);
        }
        return lineEnd;
    }

    void add(const char* lineStart, const char* w, const char* wordEnd) {
        // A word ending past the limit means text past it: the line is too long.
        if (static_cast<size_t>(wordEnd - lineStart) > kMaxLineLength)
            throw TooLong(lineNumber_);
        words_[count_++] = std::string_view(w, static_cast<size_t>(wordEnd - w));
    }

    void interpret() {
        if (count_ == 1 && words_[0] == "ENDFILE")
            return;
        try {
            for (size_t i = 0; i < count_; ++i)
                interpreter_.word(words_[i]);
        } catch (const ConvertError& e) {
            throw LoadError(e.text(), lineNumber_);
        }
    }

    WordInterpreter& interpreter_;
    long long lineNumber_ = 0;
    bool padded_ = false;
    size_t head_ = 0;
    // A line within the limit holds at most one word per two characters.
    std::array<std::string_view, kMaxLineLength / 2 + 1> words_;
    size_t count_ = 0;
};

} // namespace

void ReadObjectText(LineReader& reader, Document& document, LoadMode mode) {
    WordInterpreter interpreter(document, mode);
    WordScanner scanner(interpreter);
    std::string_view block;
    std::string_view keep;
    bool more = true;
    while (more) {
        more = reader.nextBlock(keep, block);
        keep = scanner.scan(block, !more);
    }
}

bool ReadObjectFile(Document& document, std::string_view path, LoadMode mode) {
    ResetForLoad(document, mode);
    LineReader reader(kMaxLineLength);
    if (!reader.open(path))
        return false;
    ReadObjectText(reader, document, mode);
    return true;
}

namespace {

// Room for the longest step of the writer between two checks of the buffer:
// a point's label and coordinates, each with its line end.
constexpr size_t kItemRoom = 1 + kMaxIntText + 2 + 3 * (kMaxFloatText + 2);
constexpr size_t kChunkSize = 1 << 20;

// The writer's text in chunks of about a megabyte, each written through a
// pointer into one buffer and handed to sink. Throws FormatError, before the
// sink has seen the last chunk, on a coordinate that is not finite: such a
// number could not be read back.
template <typename Sink>
void WriteObjectText(const Document& document, bool animation, Sink&& sink) {
    std::vector<char> buffer(kChunkSize + 2 * kItemRoom);
    char* const begin = buffer.data();
    char* p = begin;
    const auto flushWhenFull = [&] {
        if (static_cast<size_t>(p - begin) >= kChunkSize) {
            sink(std::string_view(begin, static_cast<size_t>(p - begin)));
            p = begin;
        }
    };
    const auto line = [&](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
        *p++ = '\r';
        *p++ = '\n';
    };
    for (size_t f = 0; f < document.frames.size(); ++f) {
        const Frame& frame = document.frames[f];
        for (size_t j = 0; j < frame.size(); ++j) {
            const threeval& point = frame[j];
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
                throw FormatError("point " + IntToStr(static_cast<long long>(j + 1)) +
                                  " of frame " + IntToStr(static_cast<long long>(f + 1)) +
                                  " has a coordinate that is not a finite number");
            if (!animation)
                *p++ = 'P';
            p = WriteInt(p, static_cast<long long>(j + 1));
            *p++ = '\r';
            *p++ = '\n';
            for (const float c : {point.x, point.y, point.z}) {
                p = WriteFloat(p, c);
                *p++ = '\r';
                *p++ = '\n';
            }
            flushWhenFull();
        }
        if (f + 1 < document.frames.size()) {
            line("NEXTFRAME");
            flushWhenFull(); // frames without points add up too
        }
    }
    if (!animation) {
        line("CONSTRAINTS");
        for (int32_t c : document.fileConstraints) {
            *p++ = 'P';
            p = WriteInt(p, c);
            *p++ = '\r';
            *p++ = '\n';
            flushWhenFull();
        }
    }
    std::memcpy(p, "ENDFILE", 7);
    p += 7;
    sink(std::string_view(begin, static_cast<size_t>(p - begin)));
}

} // namespace

std::string ObjectText(const Document& document, bool animation) {
    std::string text;
    WriteObjectText(document, animation, [&](std::string_view chunk) { text += chunk; });
    return text;
}

namespace {
// Stops the writer at the first difference: the rest need not be made.
struct DifferenceFound {};
} // namespace

size_t FirstDifferenceFromObjectText(const Document& document, bool animation,
                                     std::string_view bytes) {
    size_t at = 0; // bytes matched so far
    try {
        WriteObjectText(document, animation, [&](std::string_view chunk) {
            const std::string_view rest = bytes.substr(at);
            const size_t n = std::min(rest.size(), chunk.size());
            if (n == chunk.size() && std::memcmp(chunk.data(), rest.data(), n) == 0) {
                at += n;
                return;
            }
            at += static_cast<size_t>(std::mismatch(chunk.begin(),
                                                    chunk.begin() + static_cast<ptrdiff_t>(n),
                                                    rest.begin())
                                          .first -
                                      chunk.begin());
            throw DifferenceFound{};
        });
    } catch (const DifferenceFound&) {
        return at;
    }
    return at == bytes.size() ? std::string_view::npos : at;
}

void SaveObjectFile(const Document& document, std::string_view path) {
    AtomicFile file(path);
    try {
        WriteObjectText(document, IsAnimationPath(path),
                        [&](std::string_view chunk) { file.write(chunk); });
    } catch (const FormatError& e) {
        // Nothing has replaced the file: the temporary one goes with `file`.
        throw FileError("Could not write '" + ToNativeSeparators(path) + "': " + e.text());
    }
    file.commit();
}

} // namespace qfa
