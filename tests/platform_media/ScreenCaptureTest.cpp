/*
 * Checks that a screenshot call ends in a readable PNG on disk, and that a failing call leaves the
 * earlier file as it was. Frames come from the grabber last handed to ScreenCapture, so each test
 * installs its own before it captures. The result is judged from the file itself: its bytes are
 * read back, header fields are compared by offset, and libpng decodes the pixels again.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "MediaTestUtil.h"
#include "platform/core/Log.h"
#include "platform/media/ScreenCapture.h"

using namespace engine;

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its integers with the highest byte first, so 0, 0, 0, 13 reads as 13. The first byte
// is widened before the shift because a plain int would overflow for values of 128 and up.
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Decodes with libpng's simplified reader into 8-bit RGB.
bool Decode(const std::vector<uint8_t>& bytes, Picture& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it:
    // 64 x 36 in RGB needs 6912 bytes.
    img.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgb.resize(PNG_IMAGE_SIZE(img));
    bool ok = png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

class FailingGrabber : public FrameGrabber {
public:
    bool Grab(Picture&, std::string& error) override {
        error = "no window";
        return false;
    }
};

class SolidGrabber : public FrameGrabber {
public:
    uint8_t value;
    explicit SolidGrabber(uint8_t v) : value(v) {}
    bool Grab(Picture& out, std::string&) override {
        out.width = 3;
        out.height = 2;
        // 3 x 2 pixels of 3 bytes make 18, so this number must change with the size.
        out.rgb.assign(18, value);
        return true;
    }
};

TEST(ScreenCaptureTest, HeadlessCaptureWritesAValidPngOfTheTestPattern) {
    ScreenCapture::UseGrabber(nullptr);
    mediatest::ScratchDir dir;
    auto path = dir.path() / "2024-01-02-030405.png";
    ASSERT_TRUE(ScreenCapture::CaptureScreenshotAsPNG(path.string()));
    auto bytes = ReadAll(path);
    // 33 bytes are the 8-byte signature plus the IHDR chunk (4 length, 4 type, 13 data, 4 CRC),
    // which covers the fixed offsets read below.
    ASSERT_GT(bytes.size(), 33u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(bytes.data(), sig, 8), 0);
    EXPECT_EQ(Be32(&bytes[8]), 13u) << "IHDR comes first and is 13 bytes";
    EXPECT_EQ(std::memcmp(&bytes[12], "IHDR", 4), 0);
    EXPECT_EQ(Be32(&bytes[16]), 64u);
    EXPECT_EQ(Be32(&bytes[20]), 36u);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "truecolour RGB";
    // IEND carries no data, so its type sits 8 bytes from the end, followed only by the CRC.
    EXPECT_EQ(std::memcmp(&bytes[bytes.size() - 8], "IEND", 4), 0);
    Picture decoded;
    ASSERT_TRUE(Decode(bytes, decoded));
    EXPECT_EQ(decoded.rgb, TestPatternGrabber::Pattern().rgb) << "the pixels survive the round trip";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(ScreenCaptureTest, SecondCaptureReplacesTheFileAndFailuresKeepIt) {
    Log::StartCapture();
    mediatest::ScratchDir dir;
    auto path = (dir.path() / "shot.png").string();
    ScreenCapture::UseGrabber(std::make_unique<SolidGrabber>(10));
    ASSERT_TRUE(ScreenCapture::CaptureScreenshotAsPNG(path));
    ScreenCapture::UseGrabber(std::make_unique<SolidGrabber>(200));
    ASSERT_TRUE(ScreenCapture::CaptureScreenshotAsPNG(path));
    Picture img;
    ASSERT_TRUE(Decode(ReadAll(path), img));
    EXPECT_EQ(img.rgb[0], 200);
    auto before = ReadAll(path);

    ScreenCapture::UseGrabber(std::make_unique<FailingGrabber>());
    EXPECT_FALSE(ScreenCapture::CaptureScreenshotAsPNG(path));
    EXPECT_TRUE(Log::Contains("screen capture failed: no window"));
    EXPECT_EQ(ReadAll(path), before);

    ScreenCapture::UseGrabber(nullptr);
    EXPECT_FALSE(ScreenCapture::CaptureScreenshotAsPNG((dir.path() / "missing" / "x.png").string()));
    EXPECT_TRUE(Log::Contains("screenshot not saved"));

    // 4 x 4 RGB pixels need 48 bytes; a picture with only 5 must give an empty result.
    Picture bad;
    bad.width = 4;
    bad.height = 4;
    bad.rgb.resize(5);
    EXPECT_TRUE(ScreenCapture::EncodeToPNG(bad).empty());
    Log::StopCapture();
}

}  // namespace
