/*
 * Turns a frame into a PNG file in three steps: the installed FrameGrabber fills a Picture, libpng
 * encodes it in memory, and the bytes go to a temporary file that is renamed over the target.
 * Encoding is finished before the file system is touched, so a failed grab or encode leaves no
 * file behind. The grabber lives in one process-wide slot, which UseGrabber refills with the test
 * pattern when given null, so Grabber() has an object to return.
 */
#include "platform/media/ScreenCapture.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace engine {
namespace {
// The holder is never deleted, so no destructor runs for the grabber at process exit.
std::unique_ptr<FrameGrabber>& Slot() {
    static auto* g = new std::unique_ptr<FrameGrabber>(std::make_unique<TestPatternGrabber>());
    return *g;
}

// libpng reports errors by long-jumping out of its callbacks; keep C++ objects out of that path.
thread_local char pngError[256];

// libpng requires an error handler not to return. The message is copied into pngError before the
// jump; the buffer is thread_local, so encoders on different threads do not mix their messages.
void OnPngError(png_structp png, png_const_charp msg) {
    std::snprintf(pngError, sizeof pngError, "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

void WriteToVector(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void FlushNothing(png_structp) {}

// Takes bare pointers and creates no object with a destructor, because the jump would skip it;
// EncodeToPNG owns the vectors.
bool Encode(const Picture& img, std::vector<uint8_t>* out, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below comes back here with a nonzero value. png and info were
    // set before setjmp and are not changed until they are destroyed, so both can still be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteToVector, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

Picture TestPatternGrabber::Pattern() {
    Picture img;
    img.width = 64;
    img.height = 36;
    img.rgb.resize(static_cast<size_t>(img.width * img.height * 3));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Pixel (32, 18) starts at byte (18 * 64 + 32) * 3 = 3552 and gets red 32 * 255 / 63 =
            // 129, green 18 * 255 / 35 = 131 and blue 96.
            uint8_t* p = &img.rgb[static_cast<size_t>((y * img.width + x) * 3)];
            bool border = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
            p[0] = border ? 255 : static_cast<uint8_t>(x * 255 / (img.width - 1));
            p[1] = border ? 255 : static_cast<uint8_t>(y * 255 / (img.height - 1));
            p[2] = border ? 255 : 96;
        }
    return img;
}

bool TestPatternGrabber::Grab(Picture& out, std::string&) {
    out = Pattern();
    return true;
}

FrameGrabber& ScreenCapture::Grabber() { return *Slot(); }
void ScreenCapture::UseGrabber(std::unique_ptr<FrameGrabber> g) {
    Slot() = g ? std::move(g) : std::make_unique<TestPatternGrabber>();
}

std::vector<uint8_t> ScreenCapture::EncodeToPNG(const Picture& img) {
    std::vector<uint8_t> out;
    if (!img.valid() || img.width > 16384 || img.height > 16384) return out;
    std::vector<png_bytep> rows(static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&img.rgb[static_cast<size_t>(y) * img.width * 3]);
    // Encode can fail without OnPngError being called, and an older message must not be reported
    // then.
    pngError[0] = 0;
    if (!Encode(img, &out, rows.data())) {
        Log::Error(std::string("PNG encoding failed: ") + pngError);
        out.clear();
    }
    return out;
}

bool ScreenCapture::WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                        std::string& error) {
    namespace fs = std::filesystem;
    // The temporary file sits beside the target, so the rename stays within one directory; the
    // process id keeps two processes from sharing it.
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot write " + tmp;
            return false;
        }
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows up in the test below.
        f.close();
        if (!f) {
            error = "writing " + tmp + " failed";
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is built before remove reuses ec.
        error = "cannot replace " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool ScreenCapture::CaptureScreenshotAsImage(Picture& out) {
    std::string error;
    if (!Grabber().Grab(out, error) || !out.valid()) {
        Log::Error("screen capture failed: " + (error.empty() ? std::string("no picture") : error));
        return false;
    }
    return true;
}

bool ScreenCapture::CaptureScreenshotAsPNG(const std::string& path) {
    Picture img;
    if (!CaptureScreenshotAsImage(img)) return false;
    std::vector<uint8_t> png = EncodeToPNG(img);
    if (png.empty()) return false;
    std::string error;
    if (!WriteFileAtomically(path, png, error)) {
        Log::Error("screenshot not saved: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
