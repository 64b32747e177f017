// Scrolling capture on a scripted window: line height, extent question, both methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "capture/CaptureController.h"
#include "capture/FramedBitmap.h"
#include "capture/PageStitcher.h"
#include "capture/ScrollingCapture.h"
#include "platform/FakePlatform.h"
#include "platform/MessageBox.h"
#include "platform/hook/CapMSG.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {

void ContentPixel(int x, int y, unsigned char* p) {
    p[0] = y & 0xff;
    p[1] = (y >> 8) & 0xff;
    p[2] = x & 0xff;
}

void FixedPixel(int x, int y, unsigned char* p) {
    p[0] = 0xff;
    p[1] = 0xee;
    p[2] = (x + 3 * y) & 0xff;
}

// The window: its frame at (100, 50), 300 x 380; the client area 290 x 350 at (5, 25)
// inside it. Its client shows `fixedTop` fixed rows, then content from row `offset(p)`
// on, then fixed rows from `fixedBottom` down.
struct ScriptedWindow {
    int fixedTop = 0;
    int fixedBottom = 350;
    int pixelsPerPosition = 1;
    int contentRows = 0;

    WindowNode Node() const {
        WindowNode node;
        node.hwnd = 0x4200001;
        node.rect = wxRect(100, 50, 300, 380);
        node.windowOrigin = wxPoint(100, 50);
        node.clientRect = wxRect(5, 25, 290, 350);
        return node;
    }
    wxImage Screen(int position) const {
        wxImage screen(800, 600, true);
        unsigned char* data = screen.GetData();
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 290; ++x) {
                unsigned char* p = data + ((75 + y) * 800 + 105 + x) * 3;
                if (y < fixedTop || y >= fixedBottom)
                    FixedPixel(x, y, p);
                else
                    ContentPixel(x, y - fixedTop + position * pixelsPerPosition, p);
            }
        return screen;
    }
};

class ScrollingCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<platform::FakePlatform>();
        fake = owned.get();
        previous = platform::Install(std::move(owned));
        CaptureSettings& settings = Settings();
        settings.scrollInterval = 500;
        settings.scrollFromTop = true;
        settings.extraWidthApply = settings.strokeApply = false;
    }
    void TearDown() override {
        platform::SetMessageBox({});
        platform::Install(std::move(previous));
    }

    // The window of a plain feed under the hook: pages of the whole client area,
    // `step` rows a Page Down, up to position `last`. Message boxes are recorded.
    WindowNode ScriptFeed(int step, int last);

    void Script(const ScriptedWindow& window) {
        fake->windows[window.Node().hwnd].visible = true;
        scripted = window;
        fake->screenAt = [this](int position) { return scripted.Screen(position); };
    }

    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
    ScriptedWindow scripted;
    std::vector<wxString> messages;
};

// Client rows [0, rows) of content from row `first`, columns [0, width), at (m, m).
void ExpectContent(const Picture& out, int width, int rows, int first = 0, int m = 0,
                   int atRow = 0) {
    ASSERT_TRUE(out.IsOk());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char want[3];
            ContentPixel(x, first + y, want);
            const unsigned char* got =
                out.GetData() + ((m + atRow + y) * out.GetWidth() + m + x) * 3;
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                << "pixel " << x << "," << y;
        }
}

std::vector<std::string> Probes(int count) {
    std::vector<std::string> log;
    for (int i = 0; i < count; ++i) log.insert(log.end(), {"top", "line", "top"});
    return log;
}

TEST_F(ScrollingCaptureTest, LineHeightProbesFindTheRealHeight) {
    struct Case {
        int clientHeight;
        unsigned page;
        int realHeight;
        int lineHeight;
        std::vector<std::string> log;
    };
    std::vector<std::string> threeProbes = Probes(3);
    threeProbes.push_back("bottom");
    const Case cases[] = {
        // (320 - 1) / 20 = 15: 15 and 14 fail, 16 is the one.
        {320, 20, 16, 16, threeProbes},
        // A window that scrolls by pixels: 0 becomes 1 without a probe or a scroll.
        {350, 350, 1, 1, {}},
        // A computed height of 1 is not probed.
        {40, 20, 1, 1, {"bottom"}},
    };
    for (const Case& c : cases) {
        ScriptedWindow window;
        window.pixelsPerPosition = c.realHeight;
        window.fixedBottom = c.clientHeight;
        Script(window);
        fake->scrollable = true;
        fake->scrollMax = 100;
        fake->scrollLog.clear();
        WindowNode node = window.Node();
        node.clientRect.height = c.clientHeight;
        node.vScroll = {0, 100, c.page, 0};
        node.DetectLineHeight();
        EXPECT_EQ(node.lineHeight, c.lineHeight) << c.clientHeight << "/" << c.page;
        EXPECT_EQ(fake->scrollLog, c.log) << c.clientHeight << "/" << c.page;
    }
}

TEST_F(ScrollingCaptureTest, ScrollMessagesJoinPagesAtTheirScrollPositions) {
    ScriptedWindow window;
    window.pixelsPerPosition = 16;
    Script(window);
    fake->scrollable = true;
    fake->scrollPage = 20;
    fake->scrollMax = 47;  // the last page overlaps the one before by 13 lines
    fake->scrollPosition = 9;
    WindowNode node = window.Node();
    node.vScroll = {0, 67, 20, 9};
    Picture out;
    ASSERT_TRUE(CaptureController::Get().CaptureScrolling({&node, false}, out));
    EXPECT_EQ(fake->forwardWindow, node.hwnd);
    EXPECT_EQ(node.lineHeight, 16);
    // One pixel less than the client width and than the scrolled height.
    ASSERT_EQ(out.GetSize(), wxSize(289, 16 * 47 + 349));
    ExpectContent(out, 289, out.GetHeight());
    EXPECT_EQ(fake->scrollPosition, 47);  // left at the end
}

TEST_F(ScrollingCaptureTest, ExtentOver10000PixelsAsksFirst) {
    for (int max : {9651, 9652}) {  // extents of exactly 10,000 and 10,001 pixels
        ScriptedWindow window;
        Script(window);
        fake->scrollable = true;
        fake->scrollPage = 350;
        fake->scrollMax = max;
        fake->scrollLog.clear();
        WindowNode node = window.Node();
        node.vScroll = {0, max + 349, 350, 0};
        int asked = 0;
        platform::SetMessageBox([&](const wxString& text, const wxString&, long, wxWindow*) {
            EXPECT_TRUE(text.StartsWith("Warning: the height of captured scroll window"));
            ++asked;
            return wxNO;
        });
        Picture out;
        const bool captured = CaptureController::Get().CaptureScrolling({&node, false}, out);
        if (max == 9651) {
            EXPECT_EQ(asked, 0);
            ASSERT_TRUE(captured);
            EXPECT_EQ(out.GetHeight(), 10000);
            ExpectContent(out, 289, 10000);
        } else {
            EXPECT_EQ(asked, 1);
            EXPECT_FALSE(captured);  // declined: the caller shows its failure message
            EXPECT_EQ(std::count(fake->scrollLog.begin(), fake->scrollLog.end(), "page"), 0);
        }
    }
}

// A scroll hook library written for the test: it reports the view below a 30-row header
// while the window keeps moving, then an empty rectangle.
struct ScriptedLibrary {
    static inline platform::FakePlatform* fake = nullptr;
    static inline std::vector<std::string> calls;
    static inline int positionAtStart = 0;
    static inline PageRect view;
    static inline bool redrawing = false;  // the view redraws whether it scrolled or not

    static intptr_t Hook(intptr_t, intptr_t, intptr_t) { return 0; }
    static intptr_t SetWindow(intptr_t, intptr_t, intptr_t window) {
        calls.push_back(fake->hookProcedure == &Hook ? "cap01 hooked" : "cap01 unhooked");
        return 0;
    }
    static intptr_t StartWatch(intptr_t, intptr_t, intptr_t) {
        calls.push_back("cap02");
        positionAtStart = fake->scrollPosition;
        return 0;
    }
    static intptr_t KeySent(intptr_t, intptr_t, intptr_t value) {
        calls.push_back(*reinterpret_cast<int32_t*>(value) == 0 ? "cap05" : "cap05 dirty");
        return 0;
    }
    static intptr_t NextRect(intptr_t, intptr_t, intptr_t rect) {
        calls.push_back("cap03");
        auto* r = reinterpret_cast<int32_t*>(rect);
        const bool moved = redrawing || fake->scrollPosition != positionAtStart;
        r[0] = view.left;
        r[1] = view.top;
        r[2] = view.right;
        r[3] = moved ? view.bottom : view.top;
        return 0;
    }
    static void Export(platform::FakePlatform& into) {
        fake = &into;
        calls.clear();
        redrawing = false;
        into.libraryExports = {{CAP_HOOK_PROC, (void*)&Hook},
                               {CAP_SET_WINDOW, (void*)&SetWindow},
                               {CAP_START_WATCH, (void*)&StartWatch},
                               {CAP_KEY_SENT, (void*)&KeySent},
                               {CAP_NEXT_RECT, (void*)&NextRect}};
    }
};

WindowNode ScrollingCaptureTest::ScriptFeed(int step, int last) {
    ScriptedWindow window;
    Script(window);
    fake->scrollPage = step;
    fake->scrollMax = last;
    ScriptedLibrary::Export(*fake);
    ScriptedLibrary::view = {0, 0, 290, 350};
    platform::SetMessageBox([this](const wxString& text, const wxString&, long, wxWindow*) {
        messages.push_back(text);
        return wxOK;
    });
    return window.Node();
}

TEST_F(ScrollingCaptureTest, HookPagesBelowAFixedHeaderAreJoinedInOrder) {
    ScriptedWindow window;
    window.fixedTop = 30;
    window.fixedBottom = 320;  // a footer that never scrolls
    Script(window);
    fake->scrollPage = 250;
    fake->scrollMax = 700;
    fake->scrollPosition = 123;
    ScriptedLibrary::Export(*fake);
    ScriptedLibrary::view = {0, 30, 290, 320};
    WindowNode node = window.Node();
    node.scrollBarAllowance = 17;  // a scroll bar strip on the right is never grabbed
    Picture out;
    ASSERT_TRUE(CaptureController::Get().CaptureScrolling({&node, false}, out));

    EXPECT_EQ(fake->libraryPath, Settings().programFolder + "CapMSG.so");
    EXPECT_EQ(fake->hookWindow, node.hwnd);
    EXPECT_EQ(fake->hooksRemoved, 1);
    EXPECT_EQ(fake->librariesUnloaded, fake->librariesLoaded);
    const std::vector<std::string> cycle = {"cap02", "cap05", "cap03"};
    // Pages at 0, 250, 500 and 700; the fifth Page Down moves nothing.
    std::vector<std::string> calls = {"cap01 hooked", "cap02"};
    for (int page = 0; page < 4; ++page) calls.insert(calls.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(ScriptedLibrary::calls, calls);
    // The window ignores the wheel (a notch down, then up, moves nothing): Page Up
    // takes it to the top, Page Down moves it on; Ctrl+Home is a command to some programs.
    const std::vector<std::string> start = {"wheel 1", "wheel -1", "pageup 10", "pageup 10"};
    ASSERT_GE(fake->scrollLog.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(fake->scrollLog.begin(), fake->scrollLog.begin() + 4),
              start);

    // The header once, then every content row once, from the top; no footer.
    ASSERT_EQ(out.GetSize(), wxSize(273, 30 + 700 + 290));
    unsigned char header[3];
    FixedPixel(4, 29, header);
    EXPECT_EQ(0, memcmp(out.GetData() + (29 * 273 + 4) * 3, header, 3));
    ExpectContent(out, 273, 990, 0, 0, 30);
}

TEST_F(ScrollingCaptureTest, HookCaptureStartsWhereTheWindowIsWithoutScrollFromTop) {
    ScriptedWindow window;
    Script(window);
    fake->scrollPage = 300;
    fake->scrollMax = 400;
    fake->scrollPosition = 200;
    ScriptedLibrary::Export(*fake);
    ScriptedLibrary::view = {0, 0, 290, 350};
    Settings().scrollFromTop = false;
    WindowNode node = window.Node();
    Picture out;
    ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
    EXPECT_EQ(std::count(fake->scrollLog.begin(), fake->scrollLog.end(), "pageup 10"), 0);
    ASSERT_EQ(out.GetSize(), wxSize(290, 200 + 350));
    ExpectContent(out, 290, 550, 200);
}

// A window that takes the wheel scrolls by it at the picked point, whatever has the
// keyboard focus: no key reaches it. A notch tells how far one moves the content.
TEST_F(ScrollingCaptureTest, AWindowThatTakesTheWheelScrollsByItAtThePickedPoint) {
    struct Case {
        const char* what;
        bool fromTop;
        wxPoint picked, wheeledAt;
        int start;
        std::vector<std::string> log;
    } cases[] = {
        // 40 rows a notch, 350 rows between the bands: 6 notches a page (a quarter
        // shown again) until a step shows that the notches add up. The turn up from 540
        // rows down passes out of sight: one more shows the top.
        {"from the top",
         true,
         {150, 300},
         {150, 300},
         500,
         {"wheel 1", "wheel -40", "wheel -40", "wheel 6"}},
        // Left where the user had it: back up after the measuring notch.
        {"from where it is",
         false,
         {150, 300},
         {150, 300},
         500,
         {"wheel 1", "wheel -1", "wheel 6"}},
        // At the end already: the notch down moves nothing, the one up does.
        {"at the end", false, {150, 300}, {150, 300}, 2000, {"wheel 1", "wheel -1", "wheel 1"}},
        // Picked outside the page area (the frame): the middle of the page area. At the
        // top already: the turn up moves back the one notch only, less than it asks
        // for, so the top is known without another turn.
        {"picked on the frame",
         true,
         {101, 51},
         {105 + 145, 75 + 175},
         0,
         {"wheel 1", "wheel -40", "wheel 6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowNode node = ScriptFeed(10000, 2000);  // Page Down would pass a page: unused
        fake->wheelStep = 40;
        fake->scrollPosition = c.start;
        fake->scrollLog.clear();
        fake->wheelPoints.clear();
        Settings().scrollFromTop = c.fromTop;
        Picture out;
        WindowHit hit{&node, true, c.picked};
        ASSERT_TRUE(CaptureController::Get().ScrollByHook(hit, out));
        ASSERT_GE(fake->scrollLog.size(), c.log.size());
        EXPECT_EQ(std::vector<std::string>(fake->scrollLog.begin(),
                                           fake->scrollLog.begin() + c.log.size()),
                  c.log);
        for (const std::string& entry : fake->scrollLog) EXPECT_EQ(entry.rfind("wheel", 0), 0u);
        for (const wxPoint& at : fake->wheelPoints) EXPECT_EQ(at, c.wheeledAt);
        const int first = c.fromTop ? 0 : std::min(c.start, 2000);
        ASSERT_EQ(out.GetSize(), wxSize(290, 2000 + 350 - first));
        ExpectContent(out, 290, 2000 + 350 - first, first);
    }
}

// A host that only follows a scrolling capture's progress.
struct ProgressHost : CaptureHost {
    bool SelectOnOverlay(const SharedPicture&, WindowNode&, OverlaySelection&) override {
        return false;
    }
    void SendToTargets(const Picture&) override {}
    void CaptureEnded() override {}
};

// Stopped from the tray icon's menu (through the controller) while the window scrolls:
// the pages so far are the picture; the progress was told after every page.
TEST_F(ScrollingCaptureTest, StopAskedMidCaptureDeliversThePagesSoFar) {
    struct Host : ProgressHost {
        void ScrollingProgress(int pages, int rows) override {
            progress.push_back({pages, rows});
            if (pages == 3) CaptureController::Get().StopScrolling();
        }
        int responsive = 0;
        void KeepResponsive() override { ++responsive; }
        std::vector<std::pair<int, int>> progress;
    } host;
    CaptureController& controller = CaptureController::Get();
    CaptureHost* before = controller.SetHost(&host);
    WindowNode node = ScriptFeed(250, 100000);
    Picture out;
    const bool captured = controller.ScrollByHook({&node, false}, out);
    controller.SetHost(before);
    ASSERT_TRUE(captured);
    EXPECT_FALSE(controller.scrolling);
    ASSERT_EQ(out.GetSize(), wxSize(290, 850));
    ExpectContent(out, 290, 850);
    const std::vector<std::pair<int, int>> progress = {{0, 0}, {1, 350}, {2, 600}, {3, 850}};
    EXPECT_EQ(host.progress, progress);
    EXPECT_GT(host.responsive, 0);
}

TEST_F(ScrollingCaptureTest, HookCaptureFailsWithoutLibraryEntryOrWidth) {
    ScriptedWindow window;
    Script(window);
    WindowNode node = window.Node();
    Picture out;
    // No library beside the executable.
    EXPECT_FALSE(CaptureController::Get().ScrollByHook({&node, false}, out));
    // One entry point missing: the library is unloaded again and nothing is hooked.
    ScriptedLibrary::Export(*fake);
    fake->libraryExports.erase(CAP_NEXT_RECT);
    EXPECT_FALSE(CaptureController::Get().ScrollByHook({&node, false}, out));
    EXPECT_EQ(fake->librariesLoaded, 1);
    EXPECT_EQ(fake->librariesUnloaded, 1);
    EXPECT_EQ(fake->hookWindow, 0u);
    // Two usable pixels are not a page.
    ScriptedLibrary::Export(*fake);
    node.scrollBarAllowance = 288;
    EXPECT_FALSE(CaptureController::Get().ScrollByHook({&node, false}, out));
    EXPECT_EQ(fake->librariesLoaded, 1);
    // No window at all.
    EXPECT_FALSE(CaptureController::Get().CaptureScrolling({nullptr, false}, out));
}

TEST_F(ScrollingCaptureTest, AWindowThatClosesMidCaptureDeliversThePagesBefore) {
    WindowNode node = ScriptFeed(250, 2000);
    // Pages at 0, 250 and 500; the window closes instead of taking the third Page Down.
    fake->pageDownsUntilClosed = 2;
    Picture out;
    ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
    ASSERT_EQ(out.GetSize(), wxSize(290, 850));
    ExpectContent(out, 290, 850);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("The window closed during the capture")) << messages[0];
    EXPECT_EQ(fake->hooksRemoved, 1);
    EXPECT_EQ(fake->librariesUnloaded, fake->librariesLoaded);

    // Closed before the first page: nothing to deliver, the caller says the capture failed.
    messages.clear();
    fake->windows[node.hwnd].visible = false;
    EXPECT_FALSE(CaptureController::Get().ScrollByHook({&node, false}, out));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ScrollingCaptureTest, EscapeStopsTheCaptureWithThePagesSoFar) {
    WindowNode node = ScriptFeed(250, 100000);  // an endless feed
    fake->escapeAfterPageDowns = 3;
    Picture out;
    ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
    // Pages at 0, 250 and 500: Escape came while the third Page Down was shown.
    ASSERT_EQ(out.GetSize(), wxSize(290, 850));
    ExpectContent(out, 290, 850);
    EXPECT_TRUE(messages.empty());  // what the user asked for needs no message
    EXPECT_EQ(fake->hooksRemoved, 1);
}

TEST_F(ScrollingCaptureTest, AJpegFileTargetStopsTheCaptureAtTheFormatsRowLimit) {
    testsupport::SettingsRestorer restoreSettings;
    // 65,350 rows in all: one page more than a JPEG file holds.
    const WindowNode feed = ScriptFeed(300, 65000);
    CaptureSettings& settings = Settings();
    settings.targetType = CaptureTarget::Clipboard | CaptureTarget::File;
    settings.extraWidthApply = true;
    settings.extraWidth = 2;
    struct Case {
        int fileType;
        int rows;  // of content, the margin not counted
        size_t messages;
    } cases[] = {
        // Pages every 300 rows; the one that would pass 65,500 rows with the margin is
        // not grabbed: 217 pages of 300 rows and the last one in full.
        {CaptureFileType::Jpg, 216 * 300 + 350, 1},
        {CaptureFileType::Png, 65350, 0},
    };
    for (const Case& c : cases) {
        settings.captureFileType = c.fileType;
        messages.clear();
        fake->scrollPosition = 0;
        WindowNode node = feed;
        Picture out;
        ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
        ASSERT_EQ(out.GetHeight(), c.rows + 4);
        EXPECT_LE(out.GetHeight(), c.fileType == CaptureFileType::Jpg ? 65500 : INT_MAX);
        ExpectContent(out, 290, c.rows, 0, 2);
        ASSERT_EQ(messages.size(), c.messages);
        if (c.messages) {
            EXPECT_TRUE(messages[0].StartsWith("A JPEG file holds at most 65,500 rows"));
        }
    }
}

TEST_F(ScrollingCaptureTest, HookCaptureIsFramedLikeEveryOtherPicture) {
    ScriptedWindow window;
    Script(window);
    fake->scrollPage = 300;
    fake->scrollMax = 600;
    ScriptedLibrary::Export(*fake);
    ScriptedLibrary::view = {0, 0, 290, 350};
    CaptureSettings& settings = Settings();
    settings.extraWidthApply = settings.strokeApply = true;
    settings.extraWidth = 3;
    settings.strokeWidth = 4;
    settings.strokeColor = wxColour(200, 10, 20);
    settings.backgroundColor = wxColour(1, 2, 3);
    WindowNode node = window.Node();
    Picture out;
    ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
    settings.extraWidthApply = settings.strokeApply = false;
    ASSERT_EQ(out.GetSize(), wxSize(290 + 14, 950 + 14));
    ExpectContent(out, 290, 950, 0, 7);
    // The frame is the one a framed picture of this size gets, pixel for pixel.
    FrameStyle style;
    style.extraWidthApply = style.strokeApply = true;
    style.extraWidth = 3;
    style.strokeWidth = 4;
    style.strokeColor = wxColour(200, 10, 20);
    style.backgroundColor = wxColour(1, 2, 3);
    Picture framed;
    ASSERT_TRUE(CreateFramedBitmap(framed, wxRect(0, 0, 290, 950), style));
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x) {
            if (wxRect(7, 7, 290, 950).Contains(x, y)) continue;
            const long offset = (long(y) * out.GetWidth() + x) * 3;
            ASSERT_EQ(0, memcmp(out.GetData() + offset, framed.GetData() + offset, 3))
                << x << "," << y;
        }
}

}  // namespace

namespace {

// A window that takes the wheel the way real toolkits do. The capture follows what it
// shows: every row once, no glow and no half-drawn rows in the picture, the wheel chosen
// even when the first turn shows late, and no fixed wait after each page.
TEST_F(ScrollingCaptureTest, TheWheelIsFollowedUntilTheContentRests) {
    struct Case {
        const char* what;
        int interval, firstLag, smooth;
        bool glow;
        int mostWaited;  // milliseconds in all: far below a fixed wait a page
        int pause = 0;
        int start = 700;
    } cases[] = {
        {"a quick window", 500, 0, 0, false, 3500},
        {"a slow first redraw", 500, 900, 0, false, 4500},
        {"a smooth scroll, a short interval", 100, 0, 300, false, 6000},
        {"a glow at the end", 500, 0, 0, true, 5000},
        // Longer than the quiet time of a settled page: not taken for the end of a step.
        {"a smooth scroll pausing halfway", 100, 0, 300, false, 9000, 200},
        // At the top already: the turn up glows, and the first page waits for it to fade.
        {"a glow, from the top", 500, 0, 0, true, 5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowNode node = ScriptFeed(10000, 2000);
        fake->wheelStep = 40;
        fake->wheelTurns = 0;
        fake->wheelsPastEnd = 0;
        fake->firstWheelLagMs = c.firstLag;
        fake->smoothScrollMs = c.smooth;
        fake->smoothPauseMs = c.pause;
        fake->scrollPosition = fake->shownFrom = c.start;
        fake->waitedMilliseconds = fake->lastWheelAt = 0;
        fake->scrollLog.clear();
        Settings().scrollInterval = c.interval;
        // Mid-scroll the rows below the first 100 are not drawn yet; a turn past the end
        // glows over the bottom rows for 200 ms, fading.
        fake->screenAt = [&](int position) {
            wxImage screen = scripted.Screen(position);
            const int since = fake->waitedMilliseconds - fake->lastWheelAt;
            const bool glowing = c.glow && fake->wheelsPastEnd > 0 && since < 200;
            const bool moving = c.smooth > 0 && position != fake->scrollPosition;
            for (int y = 100; y < 350; ++y)
                for (int x = 0; x < 290; ++x) {
                    unsigned char* p = screen.GetData() + ((75 + y) * 800 + 105 + x) * 3;
                    if (moving) p[0] = p[1] = p[2] = 0xff;
                    if (glowing && y >= 320) p[2] = (unsigned char)(200 - since);
                }
            return screen;
        };
        Picture out;
        ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
        for (const std::string& entry : fake->scrollLog) EXPECT_EQ(entry.rfind("wheel", 0), 0u);
        ASSERT_EQ(out.GetSize(), wxSize(290, 2350));
        ExpectContent(out, 290, 2350);
        EXPECT_LT(fake->waitedMilliseconds, c.mostWaited);
        if (c.glow) {
            EXPECT_GT(fake->wheelsPastEnd, 0);
        }
    }
}

// The last step moves the content less than it asks for: one notch more, sent as soon as
// that move is at rest, confirms the end, and no further step follows. Where the last
// step was a smooth scroll that only paused (its grab half drawn), the notch shows it
// moving on, and the picture still has every row once.
TEST_F(ScrollingCaptureTest, OneNotchConfirmsTheEndAfterAShortStep) {
    struct Case {
        const char* what;
        int smooth, pause;
        std::vector<std::string> log;
    } cases[] = {
        // 40 rows a notch: 6 notches, then 7 once the first step went as far as asked;
        // 1,920 rows in seven steps, 80 in the eighth.
        {"a quick window",
         0,
         0,
         {"wheel 1", "wheel -40", "wheel 6", "wheel 7", "wheel 7", "wheel 7", "wheel 7", "wheel 7",
          "wheel 7", "wheel 7", "wheel 1"}},
        {"a smooth scroll pausing halfway", 300, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowNode node = ScriptFeed(10000, 2000);
        fake->wheelStep = 40;
        fake->smoothScrollMs = c.smooth;
        fake->smoothPauseMs = c.pause;
        fake->scrollPosition = fake->shownFrom = 0;
        fake->scrollLog.clear();
        Settings().scrollInterval = 500;
        Picture out;
        ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
        ASSERT_EQ(out.GetSize(), wxSize(290, 2350));
        ExpectContent(out, 290, 2350);
        if (!c.log.empty()) {
            EXPECT_EQ(fake->scrollLog, c.log);
        }
    }
}

// A video that starts playing halfway down the page and fills the view: the content
// never comes to rest again, so its pages are not reliable. The capture ends a few steps
// later with the rows before it, instead of turning the wheel on and on.
TEST_F(ScrollingCaptureTest, AViewThatNeverComesToRestEndsTheCapture) {
    struct Host : ProgressHost {
        // A safety net, so that a fault shows as a failure and not as a test that hangs.
        void ScrollingProgress(int pages, int) override {
            if (pages == 40) CaptureController::Get().StopScrolling();
            mostPages = std::max(mostPages, pages);
        }
        int mostPages = 0;
    } host;
    CaptureController& controller = CaptureController::Get();
    CaptureHost* before = controller.SetHost(&host);
    WindowNode node = ScriptFeed(10000, 100000);
    fake->wheelStep = 40;
    int frame = 0;
    bool playing = false;  // from the first time it showed on
    fake->screenAt = [&](int position) {
        wxImage screen = scripted.Screen(position);
        playing = playing || position >= 1000;
        if (playing) {
            ScriptedLibrary::redrawing = true;
            const unsigned char shade = (unsigned char)(++frame * 37);
            for (int y = 0; y < 350; ++y)
                memset(screen.GetData() + ((75 + y) * 800 + 105) * 3, shade, 290 * 3);
        }
        return screen;
    };
    Picture out;
    const bool captured = controller.ScrollByHook({&node, false}, out);
    controller.SetHost(before);
    ASSERT_TRUE(captured);
    EXPECT_LT(host.mostPages, 10);
    // Every row down to where the video showed, in order.
    ASSERT_GE(out.GetHeight(), 1000);
    ExpectContent(out, 290, 1000);
}

// An overlay scroll bar's thumb at the right edge moves down the page as it scrolls: it
// is left out of the whole picture. The content's own columns stay, up to the left edge.
TEST_F(ScrollingCaptureTest, AThumbAtTheEdgeIsLeftOutOfTheWholePicture) {
    WindowNode node = ScriptFeed(10000, 1500);
    fake->wheelStep = 40;
    fake->screenAt = [&](int position) {
        wxImage screen = scripted.Screen(position);
        const int top = position * 300 / 1500;
        for (int y = top; y < top + 40; ++y)
            for (int x = 283; x < 287; ++x) {
                unsigned char* p = screen.GetData() + ((75 + y) * 800 + 105 + x) * 3;
                p[0] = p[1] = p[2] = 0x70;
            }
        return screen;
    };
    Picture out;
    ASSERT_TRUE(CaptureController::Get().ScrollByHook({&node, false}, out));
    ASSERT_EQ(out.GetSize(), wxSize(283, 1850));
    ExpectContent(out, 283, 1850);
}

}  // namespace
