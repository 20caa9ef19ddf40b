#pragma once
// An animated GIF written frame by frame on the view's palette, through the
// atomic writer: frames stream to the encoder (only one is held at a time), and
// the file appears only when every frame was written.

#include "platform/AtomicFile.h"
#include "view/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct GifFileType;

namespace qfatool {

class AnimatedGif {
public:
    // Every frame is width x height and shows for delay hundredths of a second;
    // the animation loops forever. Throws qfa::FileError when path cannot be written.
    AnimatedGif(std::string_view path, int32_t width, int32_t height, int delay);
    // Without finish(), nothing replaces the file.

    AnimatedGif(const AnimatedGif&) = delete;
    AnimatedGif& operator=(const AnimatedGif&) = delete;

    // Appends a frame of the given size drawn only in the view's colours (black,
    // white, red, green, yellow, blue, fuchsia and the onion grey). Throws
    // qfa::Error on a write failure or a colour outside the palette.
    void addFrame(const qfa::Canvas& canvas);

    // Ends the file and puts it in place; throws qfa::Error on failure.
    void finish();

private:
    static int Output(GifFileType* gif, const unsigned char* bytes, int length);
    [[noreturn]] void fail(const std::string& what, int gifError);

    // Ends the encoder; what it writes then goes to a file not yet committed.
    struct Closer {
        void operator()(GifFileType* gif) const;
    };

    std::string path_;
    qfa::AtomicFile file_; // outlives the encoder, which writes into it
    std::unique_ptr<GifFileType, Closer> gif_;
    int32_t width_;
    int32_t height_;
    int delay_;
    std::string writeError_; // what the atomic writer said, kept for the message
};

} // namespace qfatool
