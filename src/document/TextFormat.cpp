#include "TextFormat.h"

#include "WordScanner.h"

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

// Walks the word sequence; the state carries over from line to line.
class WordInterpreter {
public:
    WordInterpreter(Document& document, LoadMode mode)
        : document_(document), mode_(mode),
          target_(mode == LoadMode::Document ? document.fileConstraints
                                             : document.skeletonConstraints) {}

    // The words of a line; a line holding only ENDFILE holds none.
    void line(const ScannedLine& line) {
        if (line.count == 1 && line.words[0] == "ENDFILE")
            return;
        for (size_t i = 0; i < line.count; ++i)
            word(line.words[i]);
    }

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
                frame.back().x = CoordinateWord(w);
                step_ = 3;
                break;
            case 3:
                frame.back().y = CoordinateWord(w);
                step_ = 4;
                break;
            default:
                frame.back().z = CoordinateWord(w);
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

} // namespace

void ReadObjectText(LineReader& reader, Document& document, LoadMode mode) {
    WordInterpreter interpreter(document, mode);
    WordScanner<WordInterpreter> scanner(interpreter);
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
