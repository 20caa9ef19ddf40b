// export: every frame of an animation drawn as render draws it, as one
// animated GIF or as one PNG picture a frame.

#include "AnimatedGif.h"
#include "Commands.h"
#include "Picture.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <optional>
#include <string>
#include <vector>

namespace qfatool {

namespace {

// The editor plays 20 frames a second.
constexpr int kFrameDelay = 5; // hundredths of a second

// A name with a frame number in it: before + the number, zero-padded to width
// digits, + after.
struct NumberedName {
    std::string before; // the whole name when it holds no frame number
    std::string after;
    int width = 0;
    bool numbered = false; // it holds %d or %0Nd
};

bool EndsInGif(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".gif";
}

std::string Quoted(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// OUT read the way printf would read it, but by us: OUT never reaches printf.
// At most one %d or %0Nd (N from 1 to 20) stands for the frame number and %%
// for a percent sign; any other % is refused, with the reason in `problem`.
std::optional<NumberedName> ParseNumberedName(const std::string& out, std::string& problem) {
    NumberedName name;
    bool field = false;
    std::string* text = &name.before;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '%') {
            *text += out[i];
            continue;
        }
        const size_t start = i++;
        if (i < out.size() && out[i] == '%') {
            *text += '%';
            continue;
        }
        int width = 0;
        if (i < out.size() && out[i] == '0') {
            size_t digits = 0;
            for (++i; i < out.size() && out[i] >= '0' && out[i] <= '9' && digits < 2; ++i, ++digits)
                width = width * 10 + (out[i] - '0');
            if (digits == 0 || width < 1 || width > 20) {
                problem = Quoted(out.substr(start, i - start + 1)) +
                          " is no frame number; the width N of %0Nd runs from 1 to 20";
                return std::nullopt;
            }
        }
        if (i >= out.size() || out[i] != 'd') {
            problem = Quoted(out.substr(start, i - start + 1)) +
                      " cannot stand in a file name; only %d or %0Nd (such as %04d) stands "
                      "for the frame number, and %% for a percent sign";
            return std::nullopt;
        }
        if (field) {
            problem = "it holds more than one frame number";
            return std::nullopt;
        }
        field = true;
        name.width = width;
        text = &name.after;
    }
    name.numbered = field;
    return name;
}

std::string NameOf(const NumberedName& name, size_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<size_t>(name.width))
        digits.insert(0, static_cast<size_t>(name.width) - digits.size(), '0');
    return name.before + digits + name.after;
}

// An older, longer sequence of the same name keeps its frames beyond the new
// last one; they are not removed (they may be someone's), but said.
void NoteOlderFrames(const NumberedName& name, size_t frames) {
    size_t last = frames;
    while (qfa::FileExists(NameOf(name, last + 1)))
        ++last;
    if (last == frames)
        return;
    const size_t left = last - frames;
    PrintError("qfatool export: note: " + std::to_string(left) + " older frame" +
               (left == 1 ? "" : "s") + " of the same name " + (left == 1 ? "is" : "are") +
               " left beyond the new last frame " + std::to_string(frames) + ": " +
               NameOf(name, frames + 1) + (left == 1 ? "" : " to " + NameOf(name, last)));
}

} // namespace

int Export(const Args& args) {
    PictureOptions options;
    std::vector<std::string> operands;
    if (!ParsePictureArgs(args, "export", false, options, operands))
        return 1;
    if (operands.size() != 2) {
        PrintError("qfatool export: expected ANIM OUT (see qfatool --help)");
        return 1;
    }
    const std::string& in = operands[0];
    const std::string& out = operands[1];

    // What OUT means is settled before anything is read or written.
    std::string problem;
    const std::optional<NumberedName> name = ParseNumberedName(out, problem);
    const bool gif = EndsInGif(out);
    if (!name) {
        PrintError("qfatool export: OUT '" + out + "': " + problem);
        return 1;
    }
    if (gif && name->numbered) {
        PrintError("qfatool export: OUT '" + out +
                   "': a .gif name makes one animated GIF and takes no frame number");
        return 1;
    }
    if (!gif && !name->numbered) {
        PrintError("qfatool export: OUT '" + out +
                   "': it must end in .gif (one animated GIF) or hold %d or %0Nd (one PNG "
                   "picture a frame, such as walk-%04d.png)");
        return 1;
    }
    const std::vector<Input> inputs = PictureInputs("ANIM", in, options);
    std::optional<Output> gifOut;
    if (gif && !(gifOut = ClaimOutput("export", "OUT", name->before, inputs)))
        return kOutputIsInput;

    qfa::Document document;
    if (!LoadPicture(in, options, document))
        return 1;
    if (!CheckSelection("export", in, options, document))
        return 1;
    const qfa::Selection selected = SelectionOf(options, qfa::MaxPointCount(document));
    const size_t frames = document.frames.size();
    std::vector<Output> pictureOuts;
    if (!gif)
        for (size_t k = 0; k < frames; ++k) {
            std::optional<Output> picture =
                ClaimOutput("export", "OUT", NameOf(*name, k + 1), inputs);
            if (!picture)
                return kOutputIsInput;
            pictureOuts.push_back(std::move(*picture));
        }

    qfa::ViewState view = PictureView(options);
    try {
        if (gif) {
            AnimatedGif animation(gifOut->path(), view.width, view.height, kFrameDelay);
            for (size_t k = 0; k < document.frames.size(); ++k) {
                DrawFrame(document, k, options, selected, view);
                animation.addFrame(view.sceneBitmap);
            }
            animation.finish();
        } else {
            // Every picture under a temporary name first, then all renamed: a
            // failure leaves the old sequence as it was and no new picture.
            qfa::AtomicFileSet pictures;
            for (size_t k = 0; k < frames; ++k) {
                DrawFrame(document, k, options, selected, view);
                const std::string png = PngBytes(view.sceneBitmap);
                if (png.empty()) {
                    PrintError("qfatool export: could not encode the PNG picture of frame " +
                               std::to_string(k + 1));
                    return 1;
                }
                pictures.add(pictureOuts[k].path(), png);
            }
            pictures.commit();
            NoteOlderFrames(*name, frames);
        }
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    return 0;
}

} // namespace qfatool
