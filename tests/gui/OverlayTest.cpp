// The selection overlay on the test display, driven by xdotool as the user's hand.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/process.h>

#include <chrono>
#include <cstdlib>

#include "capture/CaptureController.h"
#include "gui/DialogDriver.h"
#include "overlay/FrameGeometry.h"
#include "overlay/TavFullScreenDlg.h"
#include "overlay/TavTipBase.h"
#include "overlay/TavTipRegion.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {

using testdialogs::ModalDriver;
using testdialogs::Step;
using namespace std::chrono_literals;

void Xdo(const wxString& args) {
    const wxString command = "xdotool " + args;
    ASSERT_EQ(0, std::system(command.utf8_str())) << command;
}

wxString Output(const wxString& command) {
    wxArrayString lines;
    wxExecute(command, lines, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    return lines.empty() ? wxString() : lines[0];
}

// What the X server shows now (no cursor), read with ImageMagick's import.
wxImage ScreenShot() {
    const wxString path = wxFileName::CreateTempFileName("overlay-shot") + ".png";
    const wxString command = "import -window root png24:" + path;
    EXPECT_EQ(0, std::system(command.utf8_str()));
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    wxRemoveFile(path);
    return shot;
}

// Pixels of `shot` that differ from the frozen screen shown with `frame` inverted,
// outside `skip` (the tip box).
int FrameMismatches(const wxImage& shot, const Picture& frozen, const wxRegion& frame,
                    const wxRect& skip) {
    int wrong = 0;
    for (int y = 0; y < frozen.GetHeight(); ++y)
        for (int x = 0; x < frozen.GetWidth(); ++x) {
            if (skip.Contains(x, y)) continue;
            const bool inverted = frame.Contains(x, y) == wxInRegion;
            for (int c = 0; c < 3; ++c) {
                const int want = frozen.GetData()[3 * (y * frozen.GetWidth() + x) + c];
                const int got = shot.GetData()[3 * (y * shot.GetWidth() + x) + c];
                if (got != (inverted ? 255 - want : want)) {
                    ++wrong;
                    break;
                }
            }
        }
    return wrong;
}

// A fixture window with known pixels, closed with the holder.
class TargetWindow {
public:
    TargetWindow(int x, int y, int w, int h, bool shaped) {
        wxString build;
        if (!wxGetEnv("KESTRUN_BUILD_DIR", &build))
            build = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
        process = wxProcess::Open(wxString::Format("%s/fixtures/overlay_target %d %d %d %d %d",
                                                   build, x, y, w, h, shaped ? 1 : 0));
        EXPECT_TRUE(testdialogs::WaitFor([&] {
            id = Output("xdotool search --onlyvisible --name ^overlay_target$");
            return !id.empty();
        }));
        // Let the window manager place and the client paint it.
        testdialogs::WaitFor([&] { return !Geometry().IsEmpty(); });
        wxMilliSleep(300);
    }
    ~TargetWindow() {
        if (process) wxProcess::Kill(process->GetPid(), wxSIGKILL);
        testdialogs::WaitFor(
            [&] { return Output("xdotool search --onlyvisible --name ^overlay_target$").empty(); });
    }
    // The client area on the screen.
    wxRect Geometry() const {
        wxArrayString lines;
        wxExecute("xwininfo -id " + id, lines, wxEXEC_SYNC | wxEXEC_NOEVENTS);
        long v[4] = {0, 0, 0, 0};
        const char* keys[4] = {
            "Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
        for (const wxString& line : lines)
            for (int i = 0; i < 4; ++i)
                if (line.Strip(wxString::both).StartsWith(keys[i]))
                    line.AfterFirst(':').Strip(wxString::both).ToLong(&v[i]);
        return wxRect(v[0], v[1], v[2], v[3]);
    }
    wxString id;

private:
    wxProcess* process = nullptr;
};

// A frozen screen of the display's size whose every pixel tells where it lies.
SharedPicture PatternScreen() {
    const wxSize size = wxGetDisplaySize();
    auto picture = std::make_shared<Picture>(size.x, size.y, false);
    unsigned char* p = picture->GetData();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>((x >> 8) * 16 + (y >> 8) * 4 + 1);
        }
    return picture;
}

// Shows an overlay like the capture does and runs `steps` inside its modal run; the
// first step waits until the overlay is painted and has the input focus.
void RunOverlay(TavFullScreenDlg& overlay, std::vector<Step> steps) {
    if (!overlay.frozenScreen) overlay.frozenScreen = PatternScreen();
    overlay.ShowFullScreen(true, wxFULLSCREEN_ALL);
    steps.insert(
        steps.begin(),
        Step{[&] { return overlay.paintCount > 0 && wxWindow::FindFocus() == &overlay; }, [] {}});
    ModalDriver(overlay, std::move(steps)).Run();
}

// Pixels on the screen that differ from the overlay's frozen screen with the frame of
// what it picks now inverted (its tip left out).
int ShownFrameMismatches(TavFullScreenDlg& overlay) {
    overlay.Update();
    return FrameMismatches(ScreenShot(), *overlay.frozenScreen,
                           FramePixels(HitArea(overlay.currentHit), 5), overlay.tip->rect);
}

// Region mode with a region of a fixed size (120 x 80) that follows the pointer.
void UseFixedSizeRegion() {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = false;
    Settings().regionFixedRegion = true;
    Settings().regionFixedWidth = 120;
    Settings().regionFixedHeight = 80;
}

class Overlay : public ::testing::Test {
protected:
    void SetUp() override { testdialogs::LoadArchive(); }
    testsupport::SettingsRestorer keep;
};

TEST_F(Overlay, RegionDragSelectsThePixelsBetweenBothCorners) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    for (const char* drag : {"mousemove 50 60 mousedown 1 mousemove 100 100 mouseup 1",
                             "mousemove 100 100 mousedown 1 mousemove 50 60 mouseup 1"}) {
        TavFullScreenDlg overlay;
        RunOverlay(overlay, {{nullptr, [&] { Xdo(drag); }}});
        EXPECT_FALSE(overlay.cancelled) << drag;
        EXPECT_EQ(wxRect(50, 60, 51, 41), overlay.selectedRegion.GetBox()) << drag;
    }
}

TEST_F(Overlay, FixedSizeFollowsThePointerAndEnterTakesIt) {
    UseFixedSizeRegion();
    Xdo("mousemove 10 20");
    TavFullScreenDlg overlay;
    RunOverlay(overlay, {{nullptr, [] { Xdo("mousemove 300 200"); }},
                         {[&] { return overlay.selectedRegion.GetBox().x == 300; },
                          [&] {
                              EXPECT_EQ(wxRect(300, 200, 120, 80), overlay.selectedRegion.GetBox());
                              Xdo("mousemove 310 210 key Return");
                          }}});
    EXPECT_FALSE(overlay.cancelled);
    EXPECT_EQ(wxRect(310, 210, 120, 80), overlay.selectedRegion.GetBox());
}

TEST_F(Overlay, FixedStartEndsAtTheClick) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = true;
    Settings().regionFixedRegion = false;
    Settings().regionFixedStartX = Settings().regionFixedStartY = 100;
    TavFullScreenDlg overlay;
    RunOverlay(overlay, {{nullptr, [] { Xdo("mousemove 300 250 click 1"); }}});
    EXPECT_FALSE(overlay.cancelled);
    EXPECT_EQ(wxRect(100, 100, 201, 151), overlay.selectedRegion.GetBox());
}

TEST_F(Overlay, PickPointOnlyEndsAtTheFirstClick) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    TavFullScreenDlg overlay;
    overlay.pickPointOnly = true;
    RunOverlay(overlay, {{nullptr, [] { Xdo("mousemove 321 123 click 1"); }}});
    EXPECT_FALSE(overlay.cancelled);
    ASSERT_EQ(1u, overlay.points.size());
    EXPECT_EQ(wxPoint(321, 123), overlay.points[0]);
}

TEST_F(Overlay, EscapeRightClickAndAnotherWindowTakingTheFocusCancel) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    TargetWindow other(700, 500, 100, 80, false);
    const std::vector<std::function<void()>> cancels = {
        [] { Xdo("mousemove 400 400 key Escape"); },
        [] { Xdo("mousemove 400 400 click 3"); },
        [&] { Xdo("mousemove 400 400 windowactivate " + other.id); },
    };
    for (size_t i = 0; i < cancels.size(); ++i) {
        TavFullScreenDlg overlay;
        RunOverlay(overlay, {{nullptr, cancels[i]}});
        EXPECT_TRUE(overlay.ended) << i;
        EXPECT_TRUE(overlay.cancelled) << i;
    }
}

TEST_F(Overlay, ArrowKeysMoveThePointerByOnePixel) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    TavFullScreenDlg overlay;
    std::vector<wxPoint> seen;
    auto at = [](int x, int y) { return [x, y] { return wxGetMousePosition() == wxPoint(x, y); }; };
    RunOverlay(overlay, {{nullptr, [] { Xdo("mousemove 200 200 key Right"); }},
                         {at(201, 200), [] { Xdo("key Down"); }},
                         {at(201, 201), [] { Xdo("key Left"); }},
                         {at(200, 201), [] { Xdo("key Up"); }},
                         {at(200, 200), [] { Xdo("key Escape"); }}});
    EXPECT_TRUE(overlay.cancelled);
}

// A region from the keyboard alone: Enter or Space begins it at the pointer, the
// arrows move its corner (ten pixels with Shift, never off the screen), Enter takes it.
TEST_F(Overlay, KeyboardBeginsMovesAndTakesARegion) {
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    const wxSize screen = wxGetDisplaySize();
    struct Case {
        wxPoint start;
        const char* keys;
        wxRect selected;
    };
    const Case cases[] = {
        {{200, 200},
         "Return shift+Right shift+Right Right shift+Down Down Return",
         wxRect(200, 200, 22, 12)},
        {{200, 200}, "space Left shift+Up space", wxRect(199, 190, 2, 11)},
        // At the screen's far corner the corner stops on its last pixel.
        {{screen.x - 10, screen.y - 10},
         "Return shift+Right shift+Right shift+Down Return",
         wxRect(screen.x - 10, screen.y - 10, 10, 10)},
    };
    for (const Case& c : cases) {
        Xdo(wxString::Format("mousemove %d %d", c.start.x, c.start.y));
        TavFullScreenDlg overlay;
        RunOverlay(overlay, {{nullptr, [&] { Xdo(wxString("key --delay 50 ") + c.keys); }}});
        EXPECT_FALSE(overlay.cancelled) << c.keys;
        EXPECT_EQ(c.selected, overlay.selectedRegion.GetBox()) << c.keys;
    }
}

// Window mode: Tab frames the windows in turn, top first, and Enter takes the one framed
// though the pointer rests elsewhere; Shift+Tab goes back round.
TEST_F(Overlay, TabStepsBetweenTheWindowsAndEnterTakesTheFramedOne) {
    Settings().mode = CaptureMode::Window;
    TargetWindow target(300, 250, 240, 160, false);
    const wxRect client = target.Geometry();
    CaptureController::Get().BuildWindowTree();
    WindowNode& desktop = CaptureController::Get().root;
    auto framesTarget = [&](const TavFullScreenDlg& overlay) {
        return overlay.currentHit.node && overlay.currentHit.node != &desktop &&
               HitArea(overlay.currentHit).GetBox().Contains(client);
    };
    Xdo("mousemove 5 5");
    TavFullScreenDlg overlay;
    overlay.windowTree = &desktop;
    std::vector<const WindowNode*> visited;
    const WindowNode* last = nullptr;
    bool done = false;
    int mismatches = -1;
    // Each Tab frames another top-level window, until the target; then Shift+Tab, Tab
    // and Enter.
    std::vector<Step> steps{{nullptr, [&] {
                                 last = overlay.currentHit.node;
                                 Xdo("key Tab");
                             }}};
    for (size_t i = 0; i <= desktop.children.size(); ++i) {
        steps.push_back(
            {[&] { return done || (overlay.currentHit.node && overlay.currentHit.node != last); },
             [&] {
                 if (done) return;
                 last = overlay.currentHit.node;
                 visited.push_back(last);
                 if (framesTarget(overlay)) {
                     done = true;
                     mismatches = ShownFrameMismatches(overlay);
                     Xdo("key --delay 50 shift+Tab Tab Return");
                 } else {
                     Xdo("key Tab");
                 }
             }});
    }
    RunOverlay(overlay, steps);
    EXPECT_FALSE(overlay.cancelled);
    EXPECT_TRUE(framesTarget(overlay));
    EXPECT_FALSE(overlay.currentHit.inClient);  // the whole window, with its frame
    EXPECT_EQ(0, mismatches);
    for (const WindowNode* node : visited) {
        ASSERT_TRUE(node);
        EXPECT_NE(&desktop, node);
    }
}

// The pointer already rests on what the user wants when the overlay opens: a click or
// Enter without any motion takes it, and the frame shows from the start.
TEST_F(Overlay, PointerRestingWhereTheOverlayOpensIsTakenWithoutMotion) {
    Settings().mode = CaptureMode::Window;
    TargetWindow target(300, 250, 240, 160, false);
    const wxRect client = target.Geometry();
    CaptureController::Get().BuildWindowTree();
    Xdo(wxString::Format("mousemove %d %d", client.x + 20, client.y + 20));
    {
        TavFullScreenDlg overlay;
        overlay.windowTree = &CaptureController::Get().root;
        bool framedAtOnce = false;
        RunOverlay(overlay, {{nullptr, [&] {
                                  framedAtOnce = overlay.currentHit.node != nullptr;
                                  Xdo("click 1");
                              }}});
        EXPECT_TRUE(framedAtOnce);
        EXPECT_FALSE(overlay.cancelled);
        ASSERT_TRUE(overlay.currentHit.node);
        EXPECT_TRUE(HitArea(overlay.currentHit).GetBox().Contains(client));
    }

    UseFixedSizeRegion();
    for (const char* end : {"key Return", "click 1"}) {
        Xdo("mousemove 300 200");
        TavFullScreenDlg overlay;
        RunOverlay(overlay, {{nullptr, [&] { Xdo(end); }}});
        EXPECT_FALSE(overlay.cancelled) << end;
        EXPECT_EQ(wxRect(300, 200, 120, 80), overlay.selectedRegion.GetBox()) << end;
    }
}

// An overlay made ahead of the request (as the program in the tray keeps one) takes the
// mode, the fixed region and the pointer as they are when the request comes.
TEST_F(Overlay, OverlayMadeAheadFollowsTheSettingsAtTheRequest) {
    Settings().mode = CaptureMode::Window;
    Xdo("mousemove 10 20");
    TavFullScreenDlg overlay;
    UseFixedSizeRegion();
    Xdo("mousemove 300 200");
    overlay.ReadSettings();
    EXPECT_TRUE(dynamic_cast<TavTipRegion*>(overlay.tip.get()));
    RunOverlay(overlay, {{nullptr, [] { Xdo("key Return"); }}});
    EXPECT_FALSE(overlay.cancelled);
    EXPECT_EQ(wxRect(300, 200, 120, 80), overlay.selectedRegion.GetBox());
}

// Shown as the program shows it, the overlay paints the frozen screen once and exactly:
// each further whole paint is a full screen more for the display server to copy before
// the overlay is on the screen.
TEST_F(Overlay, CoveringTheDeskPaintsTheFrozenScreenOnceAndExactly) {
    Settings().mode = CaptureMode::Window;
    Xdo("mousemove 700 500");
    TavFullScreenDlg overlay;
    overlay.frozenScreen = PatternScreen();
    overlay.CoverDesk();
    const wxSize screen = wxGetDisplaySize();
    const long long area = static_cast<long long>(screen.x) * screen.y;
    std::chrono::steady_clock::time_point firstPaint;
    long long painted = -1;
    int mismatches = -1;
    ModalDriver(overlay, {{[&] { return overlay.paintCount > 0; },
                           [&] { firstPaint = std::chrono::steady_clock::now(); }},
                          // Time for a second exposure to arrive and be painted.
                          {[&] { return std::chrono::steady_clock::now() - firstPaint > 500ms; },
                           [&] {
                               painted = overlay.paintedPixels;
                               mismatches = FrameMismatches(ScreenShot(), *overlay.frozenScreen,
                                                            wxRegion(), overlay.tip->rect);
                               Xdo("key Escape");
                           }}})
        .Run();
    EXPECT_TRUE(overlay.cancelled);
    EXPECT_EQ(0, mismatches);
    // The whole screen once, and at most the tip's box again.
    EXPECT_GE(painted, area);
    EXPECT_LT(painted, area + overlay.tip->rect.width * overlay.tip->rect.height + 1);
}

// Window mode: the window under the pointer is framed by exactly its 5-pixel inner border
// shown inverted, the tip stays on top, and a click hands the window back.
TEST_F(Overlay, WindowModeFramesTheDesktopAlongTheScreensEdges) {
    // Nothing under the pointer but the desktop: the frame runs along the screen's edges.
    Settings().mode = CaptureMode::Window;
    CaptureController::Get().BuildWindowTree();
    TavFullScreenDlg overlay;
    WindowNode& desktop = CaptureController::Get().root;
    overlay.windowTree = &desktop;
    const wxSize screen = wxGetDisplaySize();
    int mismatches = -1;
    RunOverlay(overlay,
               {{nullptr, [&] { Xdo(wxString::Format("mousemove %d %d", screen.x / 2, 40)); }},
                {[&] { return overlay.currentHit.node == &desktop && overlay.paintCount >= 1; },
                 [&] {
                     mismatches = ShownFrameMismatches(overlay);
                     Xdo("key Escape");
                 }}});
    EXPECT_EQ(0, mismatches);
}

TEST_F(Overlay, WindowModeFramesExactlyTheWindowAndAClickPicksIt) {
    Settings().mode = CaptureMode::Window;
    for (bool shaped : {false, true}) {
        TargetWindow target(300, 250, 240, 160, shaped);
        const wxRect client = target.Geometry();
        CaptureController::Get().BuildWindowTree();
        TavFullScreenDlg overlay;
        overlay.windowTree = &CaptureController::Get().root;
        const wxPoint centre(client.x + client.width / 2, client.y + client.height / 2);
        int mismatches = -1;
        RunOverlay(
            overlay,
            {{nullptr, [&] { Xdo(wxString::Format("mousemove %d %d", centre.x, centre.y)); }},
             // Framing the target (not the desktop) and painted: the frame shows from
             // the first paint when the pointer already rests on the window.
             {[&] {
                  if (!overlay.currentHit.node || overlay.paintCount < 1) return false;
                  const wxRect box = HitArea(overlay.currentHit).GetBox();
                  return box.Contains(client) && box.width < wxGetDisplaySize().x;
              },
              [&] {
                  mismatches = ShownFrameMismatches(overlay);
                  Xdo("click 1");
              }}});
        EXPECT_FALSE(overlay.cancelled);
        ASSERT_TRUE(overlay.currentHit.node);
        EXPECT_EQ(0, mismatches) << "shaped " << shaped;
        const WindowHit& hit = overlay.currentHit;
        const wxRect area = HitArea(hit).GetBox();
        EXPECT_TRUE(area.Contains(client)) << "shaped " << shaped;
        EXPECT_EQ(shaped, hit.node->hasRegion);
    }
}

}  // namespace
