#include "TextFormat.h"

#include "platform/AtomicFile.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>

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

    void word(std::string_view w) {
        if (w == "NEXTFRAME") {
            // Frames usually share a size: reserve it so no frame holds spare room.
            const size_t previous = document_.frames.back().size();
            document_.frames.emplace_back().reserve(previous);
            step_ = 1;
        } else if (w == "CONSTRAINTS") {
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
                frame.back().x = StrToFloat(w);
                step_ = 3;
                break;
            case 3:
                frame.back().y = StrToFloat(w);
                step_ = 4;
                break;
            default:
                frame.back().z = StrToFloat(w);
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
    std::string_view line;
    bool tooLong = false;
    while (reader.next(line, tooLong)) {
        if (tooLong) {
            const std::string text = "line " + IntToStr(reader.lineNumber()) + " is longer than " +
                                     IntToStr(kMaxLineLength) + " characters";
            throw LoadError(text, reader.lineNumber());
        }
        line = TrimControl(line);
        if (line.empty() || line == "ENDFILE")
            continue;
        try {
            size_t i = 0;
            const size_t n = line.size();
            while (i < n) {
                while (i < n && line[i] == ' ')
                    ++i;
                const size_t start = i;
                while (i < n && line[i] != ' ')
                    ++i;
                if (i > start)
                    interpreter.word(line.substr(start, i - start));
            }
        } catch (const ConvertError& e) {
            throw LoadError(e.text(), reader.lineNumber());
        }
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

template <typename Sink>
void WriteObjectText(const Document& document, bool animation, Sink&& sink) {
    std::string out;
    out.reserve(1 << 16);
    const char* prefix = animation ? "" : "P";
    for (size_t f = 0; f < document.frames.size(); ++f) {
        const Frame& frame = document.frames[f];
        for (size_t j = 0; j < frame.size(); ++j) {
            out += prefix;
            AppendInt(out, static_cast<long long>(j + 1));
            out += "\r\n";
            AppendFloat(out, frame[j].x);
            out += "\r\n";
            AppendFloat(out, frame[j].y);
            out += "\r\n";
            AppendFloat(out, frame[j].z);
            out += "\r\n";
            if (out.size() >= (1 << 16) - 256) {
                sink(out);
                out.clear();
            }
        }
        if (f + 1 < document.frames.size())
            out += "NEXTFRAME\r\n";
    }
    if (!animation) {
        out += "CONSTRAINTS\r\n";
        for (int32_t c : document.fileConstraints) {
            out += 'P';
            AppendInt(out, c);
            out += "\r\n";
            if (out.size() >= (1 << 16) - 256) {
                sink(out);
                out.clear();
            }
        }
    }
    out += "ENDFILE";
    sink(out);
}

} // namespace

std::string ObjectText(const Document& document, bool animation) {
    std::string text;
    WriteObjectText(document, animation, [&](const std::string& chunk) { text += chunk; });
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
        WriteObjectText(document, animation, [&](const std::string& chunk) {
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
    WriteObjectText(document, IsAnimationPath(path),
                    [&](const std::string& chunk) { file.write(chunk); });
    file.commit();
}

} // namespace qfa
