// The capture engine on the test display: the window tree of real windows (fixtures with
// known pixels, xterm, shaped windows), screen grabs against the server's own pixels, the
// cursor, fixed regions and the re-entrancy guard.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture/CaptureController.h"
#include "platform/X11Platform.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"
#include "support/TestEnvironment.h"

namespace {

// Events already queued are handled before the first look.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    wxTheApp->Yield(true);
    return testsupport::YieldUntil(condition, timeoutMs);
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// A program on the test display, killed when the test ends.
class Program {
public:
    explicit Program(const wxString& command) : pid(wxExecute(command, wxEXEC_ASYNC)) {}
    ~Program() {
        if (pid > 0) wxKill(pid, wxSIGKILL);
    }
    long pid;
};

wxString Fixture(const wxString& arguments) {
    const char* build = getenv("KESTRUN_BUILD_DIR");
    return wxString(build ? build : ".") + "/fixtures/pattern_window " + arguments;
}

platform::X11Platform& X11() {
    return dynamic_cast<platform::X11Platform&>(platform::Get());
}

platform::WindowHandle FindTopLevel(const wxString& className) {
    for (platform::WindowHandle window : X11().TopLevelWindows())
        if (X11().WindowClassName(window) == className && X11().IsWindowVisible(window))
            return window;
    return 0;
}

// Where the server says a window's inside is, read with xwininfo.
wxRect ClientOnScreen(platform::WindowHandle window) {
    const std::string info = Output("xwininfo -id " + std::to_string(window));
    int x = 0, y = 0, width = 0, height = 0;
    auto read = [&](const char* label, int& value) {
        size_t at = info.find(label);
        if (at != std::string::npos) value = atoi(info.c_str() + at + strlen(label));
    };
    read("Absolute upper-left X:", x);
    read("Absolute upper-left Y:", y);
    read("Width:", width);
    read("Height:", height);
    return wxRect(x, y, width, height);
}

// The window manager's frame sizes: left, right, top, bottom.
bool FrameExtents(platform::WindowHandle window, int extents[4]) {
    const std::string text = Output("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    size_t at = text.find('=');
    return at != std::string::npos && sscanf(text.c_str() + at + 1, "%d, %d, %d, %d", &extents[0],
                                             &extents[1], &extents[2], &extents[3]) == 4;
}

// Starts a window and waits until the window manager has framed and placed it.
platform::WindowHandle Open(const wxString& className, const wxPoint& client) {
    platform::WindowHandle window = 0;
    int extents[4];
    EXPECT_TRUE(WaitFor([&] {
        window = FindTopLevel(className);
        return window && FrameExtents(window, extents) &&
               (client == wxDefaultPosition || ClientOnScreen(window).GetPosition() == client);
    })) << className;
    return window;
}

const WindowNode* NodeOf(const WindowNode& root, platform::WindowHandle window) {
    for (const WindowNode& node : root.children)
        if (node.hwnd == window) return &node;
    return nullptr;
}

wxColour At(const Picture& picture, int x, int y) {
    return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
}

wxColour PatternAt(int x, int y) {
    return wxColour(x & 255, y & 255, 0x5a);
}

// Counts the pixels of `picture` that differ from `expected` and remembers their box.
int Differences(const Picture& picture, const Picture& expected, wxRect* box = nullptr) {
    int count = 0;
    wxRect found;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (At(picture, x, y) != At(expected, x, y)) {
                found = count++ ? found.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
            }
    if (box) *box = found;
    return count;
}

// Answers message boxes in place of the user and remembers what they said.
class MessageCatcher : public wxModalDialogHook {
public:
    MessageCatcher() { Register(); }
    ~MessageCatcher() override { Unregister(); }
    std::vector<wxString> messages;
    std::function<void()> whileShown;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            messages.push_back(box->GetMessage());
        if (whileShown) whileShown();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Keeps the settings the tests change and puts them back.
class CaptureEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(X11());
        CaptureSettings& s = Settings();
        s.includeCursor = false;
        s.extraWidthApply = s.strokeApply = false;
        s.backgroundColor = wxColour(1, 2, 3);
        X11().grabMethod = platform::X11Platform::GrabMethod::Auto;
    }
    void TearDown() override {
        X11().grabMethod = platform::X11Platform::GrabMethod::Auto;
        if (!folder.empty()) wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }

    // Captures go as PNG files into a fresh folder.
    void DeliverToFolder() {
        folder = wxFileName::CreateTempFileName("kestrun-capture");
        wxRemoveFile(folder);
        ASSERT_TRUE(wxFileName::Mkdir(folder));
        CaptureSettings& s = Settings();
        s.targetType = CaptureTarget::File;
        s.captureNameMethod = CaptureNameMethod::Auto;
        s.captureFileType = CaptureFileType::Png;
        s.createSubFolder = false;
        s.captureFolderName = folder + "/";
    }

    wxArrayString Delivered() const {
        wxArrayString files;
        if (!folder.empty()) wxDir::GetAllFiles(folder, &files);
        return files;
    }

    CaptureController& controller = CaptureController::Get();
    wxString folder;
    testsupport::SettingsRestorer restoreSettings;
};

TEST_F(CaptureEngineTest, TreeHoldsRealWindowsInStackingOrderWithFramesAndClientAreas) {
    Program lower(Fixture("KestrunLower 100 120 240 160"));
    const platform::WindowHandle a = Open("KestrunLower", wxDefaultPosition);
    Program upper(Fixture("KestrunUpper 180 200 240 160"));
    const platform::WindowHandle b = Open("KestrunUpper", wxDefaultPosition);
    Program terminal("xterm -class KestrunTerm -geometry 40x8+700+100");
    const platform::WindowHandle term = Open("KestrunTerm", wxDefaultPosition);
    ASSERT_TRUE(a && b && term);

    // The window mapped last is on top.
    std::vector<platform::WindowHandle> order = X11().TopLevelWindows();
    auto position = [&](platform::WindowHandle w) {
        return std::find(order.begin(), order.end(), w) - order.begin();
    };
    EXPECT_LT(position(term), position(b));
    EXPECT_LT(position(b), position(a));

    controller.BuildWindowTree();
    const WindowNode& root = controller.root;
    EXPECT_EQ(root.rect, wxRect(X11().ScreenSize()));
    const WindowNode* lowerNode = NodeOf(root, a);
    const WindowNode* upperNode = NodeOf(root, b);
    const WindowNode* termNode = NodeOf(root, term);
    ASSERT_TRUE(lowerNode && upperNode && termNode);
    EXPECT_LT(termNode, upperNode);  // children keep the stacking order
    EXPECT_LT(upperNode, lowerNode);

    // The rectangle is the whole frame, the client area the fixture's own window in it.
    for (auto [node, window] : {std::pair{lowerNode, a}, std::pair{upperNode, b}}) {
        int extents[4];
        ASSERT_TRUE(FrameExtents(window, extents));
        const wxRect client = ClientOnScreen(window);
        EXPECT_EQ(client.GetSize(), wxSize(240, 160));
        EXPECT_EQ(node->rect, wxRect(client.x - extents[0], client.y - extents[2],
                                     client.width + extents[0] + extents[1],
                                     client.height + extents[2] + extents[3]));
        EXPECT_EQ(node->clientRect, wxRect(extents[0], extents[2], 240, 160));
        EXPECT_EQ(node->GetCaptureRect(true), client);
        EXPECT_FALSE(node->hasRegion);
    }
    EXPECT_EQ(lowerNode->className, "KestrunLower");

    // Where both overlap the upper one wins; the lower one's title bar is its own.
    const wxRect lowerClient = ClientOnScreen(a);
    const wxRect upperClient = ClientOnScreen(b);
    WindowHit hit = controller.root.HitTest(upperClient.GetPosition() + wxPoint(10, 10));
    EXPECT_EQ(hit.node, upperNode);
    EXPECT_TRUE(hit.inClient);
    hit = controller.root.HitTest(lowerClient.GetPosition() + wxPoint(5, -3));
    EXPECT_EQ(hit.node, lowerNode);
    EXPECT_FALSE(hit.inClient);

    // xterm draws its text in a child window of its own.
    ASSERT_FALSE(termNode->children.empty());
    const WindowNode& text = termNode->children.front();
    EXPECT_TRUE(termNode->rect.Contains(text.rect)) << text.rect.x << "," << text.rect.y;
    EXPECT_EQ(controller.root.HitTest(text.rect.GetPosition() + wxPoint(5, 5)).node, &text);
}

TEST_F(CaptureEngineTest, ShapedWindowsKeepTheirShapeAndBackgroundOutsideIt) {
    Program shaped(Fixture("KestrunShaped 300 300 200 120 shaped"));
    const platform::WindowHandle window = Open("KestrunShaped", wxDefaultPosition);
    Program clock("oclock -geometry 140x140+700+300");
    const platform::WindowHandle clockWindow = Open("Clock", wxDefaultPosition);
    ASSERT_TRUE(window && clockWindow);
    const wxRect client = ClientOnScreen(window);

    controller.BuildWindowTree();
    const WindowNode* node = NodeOf(controller.root, window);
    const WindowNode* clockNode = NodeOf(controller.root, clockWindow);
    ASSERT_TRUE(node && clockNode);
    ASSERT_TRUE(node->hasRegion);
    EXPECT_EQ(node->rect, node->region.GetBox());
    const wxPoint corner = client.GetPosition() + wxPoint(3, 3);  // cut out of the shape
    const wxPoint middle = client.GetPosition() + wxPoint(100, 60);
    EXPECT_EQ(node->region.Contains(corner), wxOutRegion);
    EXPECT_EQ(node->region.Contains(middle), wxInRegion);
    EXPECT_NE(controller.root.HitTest(corner).node, node);
    EXPECT_EQ(controller.root.HitTest(middle).node, node);

    // The clock is round between openbox's title bar and bottom handle: points of its
    // box beside the face belong to whatever lies behind; the face is the clock
    // widget's own child window.
    ASSERT_TRUE(clockNode->hasRegion);
    const wxRect box = clockNode->rect;
    wxPoint beside(box.x, box.y);
    while (beside.y < box.GetBottom() && clockNode->region.Contains(beside) == wxInRegion)
        ++beside.y;
    ASSERT_LT(beside.y, box.GetBottom());
    EXPECT_GT(beside.y, box.y + 10);  // the title bar is part of the shape
    EXPECT_EQ(controller.root.HitTest(beside).node, &controller.root);
    ASSERT_EQ(clockNode->children.size(), 1u);
    EXPECT_EQ(controller.root.HitTest(box.GetPosition() + box.GetSize() / 2).node,
              &clockNode->children[0]);

    controller.FreezeScreen();
    Picture out;
    ASSERT_TRUE(controller.CaptureWindow({const_cast<WindowNode*>(node), false}, out));
    EXPECT_EQ(out.GetSize(), node->rect.GetSize());
    const wxPoint offset = client.GetPosition() - node->rect.GetPosition();
    EXPECT_EQ(At(out, offset.x + 3, offset.y + 3), wxColour(1, 2, 3));
    EXPECT_EQ(At(out, offset.x + 100, offset.y + 60), PatternAt(100, 60));

    // The client area alone: the shape cut down to it.
    ASSERT_TRUE(controller.CaptureWindow({const_cast<WindowNode*>(node), true}, out));
    ASSERT_EQ(out.GetSize(), wxSize(200, 120));
    EXPECT_EQ(At(out, 3, 3), wxColour(1, 2, 3));
    EXPECT_EQ(At(out, 196, 116), wxColour(1, 2, 3));
    EXPECT_EQ(At(out, 0, 60), PatternAt(0, 60));
    EXPECT_EQ(At(out, 100, 0), PatternAt(100, 0));
}

// The tree read in a few batched trips must say exactly what the single calls say.
void ExpectSameFacts(const platform::Platform::WindowFacts& batched,
                     const platform::Platform::WindowFacts& single) {
    SCOPED_TRACE(wxString::Format("window 0x%lx", single.window).ToStdString());
    EXPECT_EQ(batched.window, single.window);
    EXPECT_EQ(batched.hasRect, single.hasRect);
    EXPECT_EQ(batched.rect, single.rect);
    EXPECT_EQ(batched.hasClientRect, single.hasClientRect);
    EXPECT_EQ(batched.clientRect, single.clientRect);
    EXPECT_EQ(batched.className, single.className);
    EXPECT_EQ(batched.shapeKind, single.shapeKind);
    EXPECT_TRUE(batched.shape.IsEqual(single.shape));
    ASSERT_EQ(batched.children.size(), single.children.size());
    for (size_t i = 0; i < single.children.size(); ++i)
        ExpectSameFacts(batched.children[i], single.children[i]);
}

TEST_F(CaptureEngineTest, BatchedTreeEqualsTheSingleCalls) {
    Program plain(Fixture("KestrunPlain 100 120 240 160"));
    const platform::WindowHandle plainWindow = Open("KestrunPlain", wxDefaultPosition);
    Program shaped(Fixture("KestrunShaped 300 300 200 120 shaped"));
    const platform::WindowHandle shapedWindow = Open("KestrunShaped", wxDefaultPosition);
    Program terminal("xterm -class KestrunTerm -geometry 40x8+700+100");
    const platform::WindowHandle term = Open("KestrunTerm", wxDefaultPosition);
    Program clock("oclock -geometry 140x140+700+400");
    const platform::WindowHandle clockWindow = Open("Clock", wxDefaultPosition);
    Program hidden(Fixture("KestrunHidden 500 100 100 80"));
    const platform::WindowHandle hiddenWindow = Open("KestrunHidden", wxDefaultPosition);
    ASSERT_TRUE(plainWindow && shapedWindow && term && clockWindow && hiddenWindow);
    ASSERT_EQ(system(("xdotool windowminimize " + std::to_string(hiddenWindow)).c_str()), 0);
    ASSERT_TRUE(WaitFor([&] { return !X11().IsWindowVisible(hiddenWindow); }));

    const platform::Platform::WindowFacts batched = X11().ReadWindowTree();
    const platform::Platform::WindowFacts single = X11().Platform::ReadWindowTree();
    ExpectSameFacts(batched, single);

    // What was compared holds frames, shapes, children and a window left out.
    auto find = [&](platform::WindowHandle window) -> const platform::Platform::WindowFacts* {
        for (const auto& facts : batched.children)
            if (facts.window == window) return &facts;
        return nullptr;
    };
    EXPECT_EQ(batched.rect, wxRect(X11().ScreenSize()));
    const auto* plainFacts = find(plainWindow);
    ASSERT_TRUE(plainFacts);
    EXPECT_TRUE(plainFacts->rect.Contains(plainFacts->clientRect));
    EXPECT_NE(plainFacts->rect, plainFacts->clientRect);  // the frame is around it
    ASSERT_TRUE(find(shapedWindow) && find(clockWindow) && find(term));
    EXPECT_EQ(find(shapedWindow)->shapeKind, platform::Platform::ShapeKind::ComplexShape);
    EXPECT_EQ(find(clockWindow)->shapeKind, platform::Platform::ShapeKind::ComplexShape);
    EXPECT_FALSE(find(term)->children.empty());
    EXPECT_FALSE(find(hiddenWindow));
}

TEST_F(CaptureEngineTest, FullScreenGrabEqualsTheServersPixels) {
    Program fixture(Fixture("KestrunPixels 200 150 256 200"));
    const platform::WindowHandle window = Open("KestrunPixels", wxDefaultPosition);
    ASSERT_TRUE(window);
    const wxRect client = ClientOnScreen(window);

    X11().grabMethod = platform::X11Platform::GrabMethod::SharedMemory;
    SharedPicture shared = controller.GrabScreen();
    ASSERT_TRUE(shared && shared->IsOk());
    EXPECT_TRUE(X11().lastGrabUsedSharedMemory);
    X11().grabMethod = platform::X11Platform::GrabMethod::GetImage;
    SharedPicture plain = controller.GrabScreen();
    ASSERT_TRUE(plain && plain->IsOk());
    EXPECT_FALSE(X11().lastGrabUsedSharedMemory);

    // Read back by another program entirely.
    const wxString file = wxFileName::CreateTempFileName("kestrun-root") + ".png";
    ASSERT_EQ(system(("import -window root -depth 8 " + file).c_str()), 0);
    wxImage server(file, wxBITMAP_TYPE_PNG);
    wxRemoveFile(file);
    ASSERT_TRUE(server.IsOk());

    ASSERT_EQ(shared->GetSize(), server.GetSize());
    EXPECT_EQ(shared->GetSize(), X11().ScreenSize());
    EXPECT_EQ(Differences(*shared, server), 0);
    EXPECT_EQ(Differences(*plain, server), 0);
    for (int y = 0; y < client.height; y += 7)
        for (int x = 0; x < client.width; x += 5)
            ASSERT_EQ(At(*shared, client.x + x, client.y + y), PatternAt(x, y)) << x << "," << y;

    // Part of the screen; an area that leaves the screen is refused.
    wxImage part;
    ASSERT_TRUE(X11().GrabScreenArea(client, part));
    EXPECT_EQ(At(part, 17, 33), PatternAt(17, 33));
    // A width that is no whole number of the conversion's four-pixel steps, every pixel.
    for (const auto method : {platform::X11Platform::GrabMethod::SharedMemory,
                              platform::X11Platform::GrabMethod::GetImage}) {
        X11().grabMethod = method;
        ASSERT_TRUE(X11().GrabScreenArea(wxRect(client.x + 3, client.y + 5, 61, 9), part));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 61; ++x)
                ASSERT_EQ(At(part, x, y), PatternAt(x + 3, y + 5)) << x << "," << y;
    }
    const wxSize size = X11().ScreenSize();
    EXPECT_FALSE(X11().GrabScreenArea(wxRect(size.x - 10, 0, 20, 20), part));
}

TEST_F(CaptureEngineTest, CursorIsDrawnAtThePointerOnlyWhenIncluded) {
    Program fixture(Fixture("KestrunCursor 200 150 256 200"));
    const platform::WindowHandle window = Open("KestrunCursor", wxDefaultPosition);
    ASSERT_TRUE(window);
    const wxPoint pointer = ClientOnScreen(window).GetPosition() + wxPoint(120, 90);
    ASSERT_EQ(system(wxString::Format("xdotool mousemove %d %d", pointer.x, pointer.y).c_str()), 0);
    platform::Platform::CursorImage cursor;
    ASSERT_TRUE(WaitFor([&] {
        return X11().ReadCursor(cursor) && cursor.position == pointer && cursor.width > 1;
    })) << "the fixture's crosshair cursor never showed";
    const std::string location = Output("xdotool getmouselocation");
    EXPECT_NE(location.find(wxString::Format("x:%d y:%d", pointer.x, pointer.y).ToStdString()),
              std::string::npos)
        << location;

    wxImage plain;
    ASSERT_TRUE(X11().GrabScreenArea(wxRect(X11().ScreenSize()), plain));
    controller.FreezeScreen();
    EXPECT_EQ(Differences(*controller.screen, plain), 0);

    Settings().includeCursor = true;
    controller.FreezeScreen();
    wxRect changed;
    EXPECT_GT(Differences(*controller.screen, plain, &changed), 0);
    const wxRect drawn(pointer - cursor.hotSpot, wxSize(cursor.width, cursor.height));
    EXPECT_TRUE(drawn.Contains(changed))
        << changed.x << "," << changed.y << " " << changed.width << "x" << changed.height;
    EXPECT_TRUE(changed.Contains(pointer));

    // Cut with the window, at the same place in the window's picture.
    Picture out;
    const wxRect client = ClientOnScreen(window);
    ASSERT_TRUE(controller.CutRegion(out, wxRegion(client)));
    const wxPoint inside = pointer - client.GetPosition();
    bool near = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            near |=
                At(out, inside.x + dx, inside.y + dy) != PatternAt(inside.x + dx, inside.y + dy);
    EXPECT_TRUE(near);
}

TEST_F(CaptureEngineTest, FixedRegionPartlyOffTheScreenKeepsItsFullSize) {
    DeliverToFolder();
    const wxSize screen = X11().ScreenSize();
    CaptureSettings& s = Settings();
    s.mode = CaptureMode::Region;
    s.regionFixedStartPoint = s.regionFixedRegion = true;
    s.regionFixedStartX = screen.x - 100;
    s.regionFixedStartY = screen.y - 50;
    s.regionFixedWidth = 300;
    s.regionFixedHeight = 200;
    s.extraWidthApply = true;
    s.extraWidth = 2;

    controller.Capture();
    EXPECT_FALSE(controller.busy);
    wxArrayString files = Delivered();
    ASSERT_EQ(files.size(), 1u);
    wxImage picture(files[0]);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(304, 204));
    EXPECT_EQ(At(picture, 2 + 150, 2 + 100), wxColour(1, 2, 3));  // off the screen
    EXPECT_EQ(At(picture, 2 + 10, 2 + 10), At(*controller.screen, screen.x - 90, screen.y - 40));
    wxRemoveFile(files[0]);

    // Nothing to cut: nothing delivered, nothing said.
    MessageCatcher catcher;
    s.regionFixedWidth = s.regionFixedHeight = 0;
    controller.Capture();
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(catcher.messages.empty());

    // Too large to hold: a clear message, nothing delivered, no crash.
    s.regionFixedWidth = s.regionFixedHeight = 100000;
    controller.Capture();
    EXPECT_TRUE(Delivered().empty());
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Find("100004 x 100004"), wxNOT_FOUND) << catcher.messages[0];
    EXPECT_FALSE(controller.busy);

    // Typed numbers no screen has (a start far off, a negative size): said, not cut.
    const std::pair<wxPoint, wxSize> unusable[] = {{{2147483000, 10}, {400, 400}},
                                                   {{10, -2147483000}, {400, 400}},
                                                   {{10, 10}, {-400, 300}},
                                                   {{10, 10}, {300, 0}}};
    for (const auto& [start, size] : unusable) {
        catcher.messages.clear();
        s.regionFixedStartX = start.x;
        s.regionFixedStartY = start.y;
        s.regionFixedWidth = size.x;
        s.regionFixedHeight = size.y;
        controller.Capture();
        EXPECT_TRUE(Delivered().empty());
        ASSERT_EQ(catcher.messages.size(), 1u) << start.x << "," << start.y;
        EXPECT_NE(catcher.messages[0].Find("cannot be captured"), wxNOT_FOUND)
            << catcher.messages[0];
    }
}

// A selection too large to hold is said once, with its size, not followed by the
// general failure.
TEST_F(CaptureEngineTest, SelectionOverTheSizeLimitShowsOneMessage) {
    class BigSelection : public CaptureHost {
    public:
        bool SelectOnOverlay(const SharedPicture&, WindowNode&,
                             OverlaySelection& selection) override {
            selection.region = wxRegion(wxRect(-50000, -50000, 100000, 100000));
            return true;
        }
        void SendToTargets(const Picture&) override { ++delivered; }
        void CaptureEnded() override {}
        int delivered = 0;
    } host;
    CaptureHost* const previous = controller.SetHost(&host);
    Settings().mode = CaptureMode::Region;
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    MessageCatcher catcher;
    controller.Capture();
    controller.SetHost(previous);
    EXPECT_EQ(0, host.delivered);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Find("100000 x 100000"), wxNOT_FOUND) << catcher.messages[0];
}

// A capture that fails says what failed in the words of its mode: Enter without a drag
// in Region mode is no scrolling failure.
TEST_F(CaptureEngineTest, FailedCaptureSaysWhatFailedInItsMode) {
    class NothingPicked : public CaptureHost {
    public:
        bool SelectOnOverlay(const SharedPicture&, WindowNode&,
                             OverlaySelection& selection) override {
            selection = OverlaySelection();  // no window under the pick, no rectangle dragged
            return true;
        }
        void SendToTargets(const Picture&) override { ++delivered; }
        void CaptureEnded() override {}
        int delivered = 0;
    } host;
    const struct {
        int mode;
        const char* message;
    } cases[] = {
        {CaptureMode::Window, "Failed to capture the window."},
        {CaptureMode::Region,
         "No region was selected: drag a rectangle on the screen, then release the button or "
         "press Enter."},
        {CaptureMode::Scrolling, "Failed to capture scrolling window."},
    };
    CaptureHost* const previous = controller.SetHost(&host);
    Settings().regionFixedStartPoint = Settings().regionFixedRegion = false;
    for (const auto& c : cases) {
        MessageCatcher catcher;
        Settings().mode = c.mode;
        controller.Capture();
        ASSERT_EQ(catcher.messages.size(), 1u) << c.mode;
        EXPECT_EQ(catcher.messages[0], c.message);
    }
    controller.SetHost(previous);
    EXPECT_EQ(0, host.delivered);
}

TEST_F(CaptureEngineTest, SecondCaptureWhileOneRunsDoesNothing) {
    DeliverToFolder();
    CaptureSettings& s = Settings();
    s.mode = CaptureMode::FullScreen;
    s.extraWidthApply = s.strokeApply = true;  // never applied to the full screen

    // Requested while a capture is in its message box.
    s.mode = CaptureMode::Region;
    s.regionFixedStartPoint = s.regionFixedRegion = true;
    s.regionFixedWidth = s.regionFixedHeight = 100000;
    MessageCatcher catcher;
    SharedPicture during;
    catcher.whileShown = [&] {
        during = controller.screen;
        Settings().mode = CaptureMode::FullScreen;
        controller.Capture();
        EXPECT_TRUE(controller.busy);
        EXPECT_EQ(controller.screen, during);  // no new grab
    };
    controller.Capture();
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_FALSE(controller.busy);

    // Once it is over, the same request runs: the screen as it is, without effects.
    controller.Capture();
    wxArrayString files = Delivered();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(wxImage(files[0]).GetSize(), X11().ScreenSize());
    EXPECT_NE(controller.screen, during);
}

}  // namespace

// A delayed capture counts down through the host first and freezes the screen only
// afterwards: a window that appears during the delay (a menu the user opens) is in
// the picture. A cancel during the delay captures nothing.
TEST_F(CaptureEngineTest, DelayCountsDownBeforeTheScreenIsFrozen) {
    class CountingHost : public CaptureHost {
    public:
        bool SelectOnOverlay(const SharedPicture&, WindowNode&, OverlaySelection&) override {
            return false;
        }
        void SendToTargets(const Picture& picture) override {
            events.push_back("deliver");
            delivered = picture;
        }
        void CaptureEnded() override { events.push_back("ended"); }
        void KeepResponsive() override { wxTheApp->Yield(true); }
        void CountdownTick(int seconds) override {
            events.push_back("tick " + std::to_string(seconds));
            if (onTick) onTick(seconds);
        }
        void CountdownEnded() override { events.push_back("countdown over"); }
        std::vector<std::string> events;
        std::function<void(int)> onTick;
        Picture delivered;
    } host;
    CaptureHost* const previous = controller.SetHost(&host);
    Settings().mode = CaptureMode::FullScreen;
    Settings().fullScreenMonitor = FullScreenMonitor::All;
    Settings().captureDelay = 0;

    // A window of another program, shown at the first second of the delay (as a menu
    // the user opens): found on the screen where the window manager put it.
    std::unique_ptr<Program> late;
    const wxRect around(120, 90, 200, 200);
    const wxColour colour(12, 200, 99);
    wxPoint seenAt(-1, -1);
    host.onTick = [&](int seconds) {
        if (seconds != 2) return;
        const char* build = getenv("KESTRUN_BUILD_DIR");
        late = std::make_unique<Program>(wxString(build ? build : ".") +
                                         "/fixtures/solid_window 120 90 64 48 0cc863");
        ASSERT_TRUE(WaitFor([&] {
            wxImage shown;
            if (!X11().GrabScreenArea(around, shown)) return false;
            for (int y = 0; y < shown.GetHeight(); ++y)
                for (int x = 0; x < shown.GetWidth(); ++x)
                    if (At(shown, x, y) == colour) {
                        seenAt = around.GetPosition() + wxPoint(x + 10, y + 10);
                        return true;
                    }
            return false;
        }));
    };
    controller.nextDelay = 2;
    controller.Capture();
    ASSERT_TRUE(host.delivered.IsOk() && late);
    EXPECT_EQ(host.events.front(), "tick 2");
    const std::vector<std::string> last = {"countdown over", "deliver", "ended"};
    EXPECT_EQ(std::vector<std::string>(host.events.end() - 3, host.events.end()), last);
    EXPECT_EQ(At(host.delivered, seenAt.x, seenAt.y), colour);
    EXPECT_EQ(controller.nextDelay, -1) << "a command line's delay is for one capture";

    // Cancelled at its first second: nothing delivered, the capture ends.
    host.events.clear();
    host.onTick = [&](int) { controller.CancelCountdown(); };
    Settings().captureDelay = 5;
    controller.Capture();
    const std::vector<std::string> cancelled = {"tick 5", "countdown over", "ended"};
    EXPECT_EQ(host.events, cancelled);
    EXPECT_TRUE(controller.CountdownCancelled());
    EXPECT_FALSE(controller.busy);
    controller.SetHost(previous);
}

// On two monitors (as the desks give them), the monitor under the pointer is cut from
// the frozen screen pixel for pixel; the whole screen otherwise.
TEST_F(CaptureEngineTest, FullScreenTakesTheMonitorUnderThePointer) {
    class KeepingHost : public CaptureHost {
    public:
        bool SelectOnOverlay(const SharedPicture&, WindowNode&, OverlaySelection&) override {
            return false;
        }
        void SendToTargets(const Picture& picture) override { delivered = picture; }
        void CaptureEnded() override {}
        Picture delivered;
    } host;
    const std::vector<wxRect> monitors = X11().Monitors();
    ASSERT_FALSE(monitors.empty());
    Program fixture(Fixture("KestrunMonitor 30 40 256 200"));
    ASSERT_TRUE(Open("KestrunMonitor", wxDefaultPosition));
    CaptureHost* const previous = controller.SetHost(&host);
    Settings().mode = CaptureMode::FullScreen;
    Settings().captureDelay = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const wxRect& monitor = monitors[i];
        ASSERT_TRUE(X11().MovePointer(monitor.GetPosition() + wxPoint(monitor.width / 2, 5)));
        Settings().fullScreenMonitor = FullScreenMonitor::UnderPointer;
        controller.Capture();
        ASSERT_EQ(host.delivered.GetSize(), monitor.GetSize()) << i;
        EXPECT_EQ(Differences(host.delivered, controller.screen->GetSubImage(monitor)), 0) << i;
        // The same monitor by its number, as --monitor=N asks.
        Settings().fullScreenMonitor = FullScreenMonitor::All;
        controller.monitorNumber = static_cast<int>(i);
        controller.Capture();
        controller.monitorNumber = -1;
        EXPECT_EQ(host.delivered.GetSize(), monitor.GetSize()) << i;
    }
    Settings().fullScreenMonitor = FullScreenMonitor::All;
    controller.Capture();
    EXPECT_EQ(host.delivered.GetSize(), X11().ScreenSize());
    controller.SetHost(previous);
}
