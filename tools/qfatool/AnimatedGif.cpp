/*
 * Writes canvases as frames of a looping animated GIF through giflib, with one global colour map
 * built from the eight colours the view paints with. The constructor opens the encoder and writes
 * the screen descriptor and the loop extension, addFrame appends one full-size frame per call, and
 * finish closes the encoder and commits the file, in that order. giflib hands its bytes to Output,
 * which writes them to file_; since no exception may pass through C, it stores the first write
 * error in writeError_ for addFrame, finish and fail to throw.
 */
#include "AnimatedGif.h"

#include "platform/Errors.h"
#include "platform/Paths.h"

#include <gif_lib.h>

#include <array>
#include <vector>

namespace qfatool {

namespace {

// The view's palette: everything the scene painter draws with.
constexpr std::array<qfa::Color, 8> kPalette = {
    qfa::clBlack,  qfa::clWhite, qfa::clRed,     qfa::clGreen,
    qfa::clYellow, qfa::clBlue,  qfa::clFuchsia, qfa::clOnion,
};

// Linear search of the eight colours; any other colour gives -1, which addFrame rejects.
int PaletteIndex(qfa::Color color) {
    for (size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i] == color)
            return static_cast<int>(i);
    return -1;
}

} // namespace

AnimatedGif::AnimatedGif(std::string_view path, int32_t width, int32_t height, int delay)
    : path_(qfa::ToNativeSeparators(path)), file_(path), width_(width), height_(height),
      delay_(delay) {
    int error = 0;
    // this becomes the handle's user data, which Output uses to find the object the bytes belong
    // to.
    gif_.reset(EGifOpen(this, &AnimatedGif::Output, &error));
    if (!gif_)
        fail("cannot start the GIF encoder", error);
    EGifSetGifVersion(gif_.get(), true); // delays and looping need GIF89a

    std::array<GifColorType, kPalette.size()> colors{};
    // Each colour is read as 0xRRGGBB: bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue.
    for (size_t i = 0; i < kPalette.size(); ++i)
        colors[i] = {static_cast<GifByteType>(kPalette[i] >> 16 & 0xFF),
                     static_cast<GifByteType>(kPalette[i] >> 8 & 0xFF),
                     static_cast<GifByteType>(kPalette[i] & 0xFF)};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    if (!map)
        fail("out of memory", E_GIF_ERR_NOT_ENOUGH_MEM);
    // Colour resolution 8 bits, and background index 1, which is white in kPalette.
    const int screen = EGifPutScreenDesc(gif_.get(), width_, height_, 8, 1, map); // copies the map
    GifFreeMapObject(map);
    if (screen == GIF_ERROR)
        fail("cannot write the GIF header", gif_->Error);

    // NETSCAPE2.0: loop count 0, forever.
    static const char kApplication[] = "NETSCAPE2.0";
    // The data block is sub-block id 1 followed by a 16-bit little-endian loop count; 11 is the
    // length of the application name without its terminator.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 11, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR)
        fail("cannot write the GIF loop extension", gif_->Error);
}

// Closes a handle that finish never released, as when an exception ends the writing early; the
// close error is dropped.
void AnimatedGif::Closer::operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
}

void AnimatedGif::addFrame(const qfa::Canvas& canvas) {
    if (canvas.width != width_ || canvas.height != height_)
        throw qfa::Error("Could not write '" + path_ + "': a frame is " +
                         std::to_string(canvas.width) + " x " + std::to_string(canvas.height) +
                         " pixels, the animation " + std::to_string(width_) + " x " +
                         std::to_string(height_));
    // Each frame covers the whole screen, is left in place when the next one is drawn, has no
    // transparent colour and shows for delay_ hundredths of a second.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(gif_.get(), 0, 0, width_, height_, false, nullptr) == GIF_ERROR)
        fail("cannot write a frame", gif_->Error);

    // One row buffer is reused for every line and holds palette indexes, not colours.
    std::vector<GifPixelType> row(static_cast<size_t>(width_));
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const int index = PaletteIndex(canvas.pixel(x, y));
            if (index < 0)
                throw qfa::Error("Could not write '" + path_ +
                                 "': the picture holds a colour outside the view's palette");
            row[static_cast<size_t>(x)] = static_cast<GifPixelType>(index);
        }
        if (EGifPutLine(gif_.get(), row.data(), width_) == GIF_ERROR)
            fail("cannot write a frame", gif_->Error);
    }
    if (!writeError_.empty()) // the encoder does not check every write
        throw qfa::FileError(writeError_);
}

void AnimatedGif::finish() {
    int error = 0;
    // release hands the handle to EGifCloseFile, so the Closer cannot close it a second time.
    if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR)
        fail("cannot end the GIF file", error);
    if (!writeError_.empty())
        throw qfa::FileError(writeError_);
    // The file is committed only after the close and every write have succeeded.
    file_.commit();
}

int AnimatedGif::Output(GifFileType* gif, const unsigned char* bytes, int length) {
    auto* self = static_cast<AnimatedGif*>(gif->UserData);
    try {
        self->file_.write(
            std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
    } catch (const qfa::Error& e) {
        // No exception may cross the C library; the caller reports it.
        if (self->writeError_.empty())
            self->writeError_ = e.text();
        // Returning 0 instead of length tells giflib the write fell short.
        return 0;
    }
    return length;
}

void AnimatedGif::fail(const std::string& what, int gifError) {
    // A stored write error is thrown first, since the giflib error that follows it comes from that
    // failed write.
    if (!writeError_.empty())
        throw qfa::FileError(writeError_);
    // A null reason falls back to a generic text.
    const char* reason = GifErrorString(gifError);
    throw qfa::FileError("Could not write '" + path_ + "': " + what + " (" +
                         (reason ? reason : "unknown GIF error") + ")");
}

} // namespace qfatool
