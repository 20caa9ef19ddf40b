#pragma once
// The word rules of the .qf/.qfa text, in one place for every reader of it:
// the loader and the game check scan with this same scanner, so they cannot
// come to read a file differently.

#include "TextFormat.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace qfa {

// A coordinate word as the reader converts it: from_chars first, the careful
// conversion (and its message) only when it does not take the word whole.
inline float CoordinateWord(std::string_view w) {
    float value = 0;
    const auto [ptr, ec] =
        std::from_chars(w.data(), w.data() + w.size(), value, std::chars_format::general);
    if (ec == std::errc() && ptr == w.data() + w.size() && std::isfinite(value))
        return value;
    return StrToFloat(w);
}

// One line as the scanner hands it on.
struct ScannedLine {
    std::string_view raw; // the line without its LF (a CR before it stays)
    bool lf = false;      // ended by an LF; false for a last line without one
    // Only the head of a line whose blanks ran on past the limit: raw is its
    // text, the blanks after it are not held.
    bool padded = false;
    long long number = 0; // counted from 1
    // Its words: the line trimmed of blanks (codes 0 to 32) at both ends and
    // cut at spaces, so that a tab inside the text stays part of a word.
    const std::string_view* words = nullptr;
    size_t count = 0;
};

// Splits the text into lines and the lines into words straight out of a
// reader's blocks, and hands each line on once the whole of it is known. A
// line is too long when its text without trailing blanks is longer than
// kMaxLineLength; then LoadError is thrown before any of its words are handed
// on. A ConvertError thrown by the sink becomes a LoadError on the line.
// Sink: void line(const ScannedLine&).
template <typename Sink> class WordScanner {
public:
    explicit WordScanner(Sink& sink) : sink_(sink) {}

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
            lines(p, p + head_, q < end, true);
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

    long long lineNumber() const { return lineNumber_; }

private:
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

    static LoadError TooLong(long long line) {
        return LoadError("line " + IntToStr(line) + " is longer than " + IntToStr(kMaxLineLength) +
                             " characters",
                         line);
    }

    // Whole lines: each ends at an LF, except a last one that ends at `end`
    // (the head of a padded line: headLf tells whether an LF ended it).
    void lines(const char* p, const char* const end, bool headLf = false, bool padded = false) {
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
            ScannedLine line;
            line.raw = std::string_view(lineStart, static_cast<size_t>(p - lineStart));
            line.lf = p < end || headLf;
            line.padded = padded;
            line.number = lineNumber_;
            line.words = words_.data();
            line.count = count_;
            try {
                sink_.line(line);
            } catch (const ConvertError& e) {
                throw LoadError(e.text(), lineNumber_);
            }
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

    Sink& sink_;
    long long lineNumber_ = 0;
    bool padded_ = false;
    size_t head_ = 0;
    // A line within the limit holds at most one word per two characters.
    std::array<std::string_view, kMaxLineLength / 2 + 1> words_;
    size_t count_ = 0;
};

} // namespace qfa
