// Framed output pictures pixel by pixel, regions cut from the frozen screen (shaped, off
// the screen, too large) and the cursor blended into it.
#include <gtest/gtest.h>
#include <wx/log.h>

#include "capture/CaptureController.h"
#include "capture/FramedBitmap.h"
#include "capture/ScreenGrab.h"
#include "platform/FakePlatform.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {

// Stroke and background differ in every channel from each other, so a pixel in the wrong place
// cannot pass as the other.
const wxColour background(250, 240, 230);
const wxColour stroke(200, 0, 100);

wxColour At(const Picture& picture, int x, int y) {
    return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
}

// size is the expected output size; contentOffset is the expected Margin(), which adds the extra
// width and the stroke width for whichever of them is on.
struct FrameCase {
    const char* name;
    bool margin;
    int extraWidth;
    bool strokeOn;
    int strokeWidth;
    wxSize size;
    wxRect strokeRect;  // S as the geometry defines it, for the record
    int contentOffset;
};

class FramedBitmapTest : public ::testing::TestWithParam<FrameCase> {};

// A 100 x 50 content area framed with margin m gives an output of 100 + 2m by 50 + 2m. The
// outermost strokeWidth pixels are stroke, and every other pixel, the content area included, is
// background. For example, stroke 4 with margin 3 gives m = 7 and a 114 x 64 output.
TEST_P(FramedBitmapTest, StrokeBandThenBackgroundAroundTheContent) {
    const FrameCase& c = GetParam();
    FrameStyle style;
    style.extraWidthApply = c.margin;
    style.extraWidth = c.extraWidth;
    style.strokeApply = c.strokeOn;
    style.strokeWidth = c.strokeWidth;
    style.strokeColor = stroke;
    style.backgroundColor = background;
    EXPECT_EQ(style.Margin(), c.contentOffset);

    Picture out;
    ASSERT_TRUE(CreateFramedBitmap(out, wxRect(40, 30, 100, 50), style));
    ASSERT_EQ(out.GetSize(), c.size);
    EXPECT_EQ(FrameStrokeRect(wxSize(100, 50), style), c.strokeRect);
    // The outline of S, carried out to the edges, is a band of sw pixels at the edge.
    const int band = c.strokeOn ? c.strokeWidth : 0;
    // Every mismatch is counted, but only the first four are reported, so one bad case cannot
    // flood the log.
    int wrong = 0;
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x) {
            const bool inBand =
                x < band || y < band || x >= out.GetWidth() - band || y >= out.GetHeight() - band;
            if (At(out, x, y) != (inBand ? stroke : background) && ++wrong < 5)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, FramedBitmapTest,
    ::testing::Values(
        FrameCase{"none", false, 3, false, 1, {100, 50}, {0, 0, 100, 50}, 0},
        FrameCase{"margin 3", true, 3, false, 1, {106, 56}, {0, 0, 106, 56}, 3},
        FrameCase{"stroke 1", false, 3, true, 1, {102, 52}, {0, 0, 102, 52}, 1},
        FrameCase{"stroke 4 margin 3", true, 3, true, 4, {114, 64}, {2, 2, 111, 61}, 7},
        FrameCase{"stroke 3 margin 2", true, 2, true, 3, {110, 60}, {1, 1, 108, 58}, 5}));

// The limit is 250 million pixels: 20000 x 12500 is allowed and one more row is refused. A zero
// side is refused too, and so are two sides of 2^40, whose product overflows 64 bits. A refused
// frame leaves the output not ok, even though it held a 4 x 4 picture before.
TEST(PictureLimitTest, OversizedPicturesAreRefused) {
    EXPECT_TRUE(PictureSizeAllowed(20000, 12500));  // 250 million exactly
    EXPECT_FALSE(PictureSizeAllowed(20000, 12501));
    EXPECT_FALSE(PictureSizeAllowed(100006, 100006));
    EXPECT_FALSE(PictureSizeAllowed(0, 10));
    EXPECT_FALSE(PictureSizeAllowed(1LL << 40, 1LL << 40));  // no overflow
    Picture out(4, 4);
    EXPECT_FALSE(CreateFramedBitmap(out, wxRect(0, 0, 100000, 100000), FrameStyle()));
    EXPECT_FALSE(out.IsOk());
    EXPECT_TRUE(PictureTooLargeMessage(100000, 100000).Contains("100000 x 100000"));
}

// Records error messages instead of printing them.
class ErrorRecorder : public wxLog {
public:
    wxArrayString errors;

protected:
    // Only error-level records are kept; all other levels are dropped.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error) errors.push_back(message);
    }
};

// Cuts from a scripted 64 x 48 screen whose every pixel has its own colour.
class CutRegionTest : public ::testing::Test {
protected:
    // Installs the fake platform and keeps the previous one. It paints each screen pixel as (4x,
    // 5y, 7) and sets the frame to a 2-pixel margin plus a 1-pixel stroke, so the content starts 3
    // pixels in. It then grabs the screen, which every test here cuts from.
    void SetUp() override {
        auto installed = std::make_unique<platform::FakePlatform>();
        fake = installed.get();
        previous = platform::Install(std::move(installed));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) fake->screenImage.SetRGB(x, y, x * 4, y * 5, 7);
        CaptureSettings& settings = Settings();
        settings.extraWidthApply = true;
        settings.extraWidth = 2;
        settings.strokeApply = true;
        settings.strokeWidth = 1;
        settings.strokeColor = stroke;
        settings.backgroundColor = background;
        settings.includeCursor = false;
        controller.GrabScreen();
        ASSERT_TRUE(controller.screen);
    }
    void TearDown() override { platform::Install(std::move(previous)); }

    // The same colour formula the fake screen was painted with, used to check where each output
    // pixel came from.
    static wxColour Screen(int x, int y) { return wxColour(x * 4, y * 5, 7); }

    CaptureController& controller = CaptureController::Get();
    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
    testsupport::SettingsRestorer restoreSettings;
};

// The L has a 20 x 20 box at (10, 10), so the output is 26 x 26. Relative to the box, pixels with
// x >= 5 and y >= 5 lie outside the L and stay background. The 1-pixel corners are stroke, and (1,
// 1) falls in the background margin.
TEST_F(CutRegionTest, ShapedRegionKeepsBackgroundOutsideTheShape) {
    wxRegion shape(wxRect(10, 10, 20, 5));  // an L: a bar and a leg
    shape.Union(wxRect(10, 15, 5, 15));
    Picture out;
    ASSERT_TRUE(controller.CutRegion(out, shape));
    ASSERT_EQ(out.GetSize(), wxSize(20 + 6, 20 + 6));
    const int m = 3;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inShape = y < 5 || x < 5;
            ASSERT_EQ(At(out, x + m, y + m), inShape ? Screen(x + 10, y + 10) : background)
                << x << "," << y;
        }
    EXPECT_EQ(At(out, 0, 0), stroke);
    EXPECT_EQ(At(out, 25, 25), stroke);
    EXPECT_EQ(At(out, 1, 1), background);
}

// The rectangle runs from x = -10 to 19 and from y = 40 to 59 on a 64 x 48 screen. Output pixels
// whose source lies off the screen (sx < 0 or sy >= 48) are background, and the picture keeps the
// full 30 x 20 plus the 6-pixel frame.
TEST_F(CutRegionTest, RegionPartlyOffTheScreenKeepsItsFullSize) {
    Picture out;
    ASSERT_TRUE(controller.CutRegion(out, wxRegion(wxRect(-10, 40, 30, 20))));
    ASSERT_EQ(out.GetSize(), wxSize(36, 26));
    const int m = 3;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const int sx = x - 10, sy = y + 40;
            const bool onScreen = sx >= 0 && sy < 48;
            ASSERT_EQ(At(out, x + m, y + m), onScreen ? Screen(sx, sy) : background)
                << x << "," << y;
        }
    // Wholly off the screen: a picture of background only.
    ASSERT_TRUE(controller.CutRegion(out, wxRegion(wxRect(100, 100, 4, 4))));
    // (4, 4) is content pixel (1, 1) after the 3-pixel offset.
    EXPECT_EQ(At(out, 4, 4), background);
}

// The oversized region is checked after framing, so the message names 100006 x 100006. It must
// come out as exactly one error.
TEST_F(CutRegionTest, EmptyAndOversizedRegionsDeliverNothing) {
    Picture out;
    EXPECT_FALSE(controller.CutRegion(out, wxRegion()));
    EXPECT_FALSE(controller.CutRegion(out, wxRegion(wxRect(5, 5, 0, 0))));
    EXPECT_FALSE(out.IsOk());

    auto* recorder = new ErrorRecorder;
    wxLog* before = wxLog::SetActiveTarget(recorder);
    EXPECT_FALSE(controller.CutRegion(out, wxRegion(wxRect(0, 0, 100000, 100000))));
    wxLog::SetActiveTarget(before);
    EXPECT_FALSE(out.IsOk());
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_TRUE(recorder->errors[0].Contains("100006 x 100006")) << recorder->errors[0];
    delete recorder;
}

// The T is a full-width bar over rows 10 to 24, with a stem at x = 20 to 29 reaching down to row
// 39. With the frame off, the output is exactly the 30 x 30 window: output (0, 20) maps to screen
// (10, 30), which is beside the stem and so background.
TEST_F(CutRegionTest, WindowCaptureUsesShapeAndClientArea) {
    WindowNode node;
    node.rect = wxRect(10, 10, 30, 30);
    node.windowOrigin = wxPoint(10, 10);
    node.clientRect = wxRect(0, 10, 30, 20);  // x, y relative to the window's corner
    node.region = wxRegion(wxRect(10, 10, 30, 15));
    node.region.Union(wxRect(20, 25, 10, 15));  // a T
    node.hasRegion = true;
    Settings().extraWidthApply = false;
    Settings().strokeApply = false;

    Picture out;
    ASSERT_TRUE(controller.CaptureWindow({&node, false}, out));
    ASSERT_EQ(out.GetSize(), wxSize(30, 30));
    EXPECT_EQ(At(out, 0, 0), Screen(10, 10));
    EXPECT_EQ(At(out, 0, 20), background);
    EXPECT_EQ(At(out, 15, 29), Screen(25, 39));

    // The client area: the shape cut down to rows 20 to 39.
    ASSERT_TRUE(controller.CaptureWindow({&node, true}, out));
    // The client rectangle (0, 10, 30, 20) is relative to the window origin, so it covers screen
    // rows 20 to 39. Output (0, 10) is screen (10, 30), again outside the stem.
    ASSERT_EQ(out.GetSize(), wxSize(30, 20));
    EXPECT_EQ(At(out, 0, 0), Screen(10, 20));
    EXPECT_EQ(At(out, 0, 10), background);
    EXPECT_EQ(At(out, 15, 19), Screen(25, 39));
    EXPECT_EQ(node.region.GetBox(), wxRect(10, 10, 30, 30));  // the node's shape is untouched

    // Without a shape: the client rectangle.
    node.hasRegion = false;
    // Without a shape, every pixel of the client rectangle comes from the screen.
    ASSERT_TRUE(controller.CaptureWindow({&node, true}, out));
    EXPECT_EQ(out.GetSize(), wxSize(30, 20));
    EXPECT_EQ(At(out, 0, 0), Screen(10, 20));
    EXPECT_FALSE(controller.CaptureWindow({nullptr, false}, out));
}

// The 3 x 2 cursor with hot spot (1, 1) at position (20, 20) has its top-left corner at (19, 19).
// Its pixels are ARGB in row order: red, half white, clear, then blue, green, black.
TEST_F(CutRegionTest, CursorIsBlendedAtThePointerOnlyWhenAsked) {
    platform::Platform::CursorImage& cursor = fake->cursor;
    cursor.width = 3;
    cursor.height = 2;
    cursor.hotSpot = wxPoint(1, 1);
    cursor.position = wxPoint(20, 20);
    // Opaque red, half-transparent white (premultiplied), fully transparent.
    cursor.pixels = {0xffff0000, 0x80808080, 0x00000000, 0xff0000ff, 0xff00ff00, 0xff000000};
    fake->hasCursor = true;

    // With inclusion off, freezing leaves the screen pixel under the cursor unchanged.
    controller.FreezeScreen();  // inclusion off
    EXPECT_EQ(At(*controller.screen, 19, 19), Screen(19, 19));

    Settings().includeCursor = true;
    controller.FreezeScreen();
    const Picture& shot = *controller.screen;
    EXPECT_EQ(At(shot, 19, 19), wxColour(255, 0, 0));
    const wxColour under = Screen(20, 19);
    // Premultiplied blend: the result is the cursor value plus the screen value times (255 -
    // alpha) / 255, rounded up. With alpha 128 and a blue of 7, that gives 128 + (7 * 127 + 127) /
    // 255 = 128 + 3 = 131.
    auto half = [](int value) { return 128 + (value * 127 + 127) / 255; };
    EXPECT_EQ(At(shot, 20, 19), wxColour(half(under.Red()), half(under.Green()), half(7)));
    EXPECT_EQ(At(shot, 21, 19), Screen(21, 19));
    EXPECT_EQ(At(shot, 19, 20), wxColour(0, 0, 255));
    EXPECT_EQ(At(shot, 20, 20), wxColour(0, 255, 0));  // the hot spot on the pointer
    EXPECT_EQ(At(shot, 21, 20), wxColour(0, 0, 0));
    EXPECT_EQ(At(shot, 22, 20), Screen(22, 20));

    // Hanging over the screen's corner: the visible part only.
    cursor.position = wxPoint(0, 0);
    // At (0, 0) the corner lands at (-1, -1), so only cursor pixel (1, 1), the green one, is on
    // screen. At (64, 48) the corner is (63, 47), so only the red top-left pixel is visible.
    controller.FreezeScreen();
    EXPECT_EQ(At(*controller.screen, 0, 0), wxColour(0, 255, 0));
    cursor.position = wxPoint(64, 48);
    controller.FreezeScreen();
    EXPECT_EQ(At(*controller.screen, 63, 47), wxColour(255, 0, 0));

    // Without a current cursor, freezing with inclusion on draws nothing.
    fake->hasCursor = false;  // no current cursor: nothing drawn
    controller.FreezeScreen();
    EXPECT_EQ(At(*controller.screen, 63, 47), Screen(63, 47));
}

}  // namespace
