#pragma once
// Screenshots: a FrameGrabber reads the last drawn frame (the desktop renderer installs one that
// reads the GL back buffer); headless, a fixed test picture stands in. PNG encoding is libpng's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// 24-bit RGB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool valid() const {
        return width > 0 && height > 0 && rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    }
};

class FrameGrabber {
public:
    virtual ~FrameGrabber() = default;
    // Main thread, after the frame is drawn. False and a reason when no picture is available.
    virtual bool Grab(Picture& out, std::string& error) = 0;
};

// The fixed picture of headless runs: 64×36, a colour gradient inside a white border.
class TestPatternGrabber : public FrameGrabber {
public:
    bool Grab(Picture& out, std::string& error) override;
    static Picture Pattern();
};

class ScreenCapture {
public:
    // Grabs the frame and writes it as a PNG file (replacing one of the same name; a failed write
    // leaves the old file as it was). False, with a logged error, on failure.
    static bool CaptureScreenshotAsPNG(const std::string& path);
    static bool CaptureScreenshotAsImage(Picture& out);
    // Empty when the image is not valid.
    static std::vector<uint8_t> EncodeToPNG(const Picture& image);
    static bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

    static FrameGrabber& Grabber();  // the test pattern until the desktop installs its own
    static void UseGrabber(std::unique_ptr<FrameGrabber> g);  // nullptr: the test pattern
};

}  // namespace engine
