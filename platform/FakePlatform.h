// Scriptable platform for unit tests: every answer is a public field the test sets.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class FakePlatform : public Platform {
public:
    // --- paths and log-on start ---------------------------------------------------
    wxString executableFolder = "/tmp/kestrun-fake/";
    wxString executablePath;   // empty: executableFolder + "kestrun"
    wxString documentsFolder;  // empty: the documents folder cannot be determined
    wxString userConfigFolder = "/tmp/kestrun-fake/user-config/";
    wxString autoStart;  // text of the log-on start entry; empty when absent
    int autoStartWrites = 0;
    int autoStartRemovals = 0;

    wxString ExecutablePath() override {
        return executablePath.empty() ? executableFolder + "kestrun" : executablePath;
    }
    wxString ExecutableFolder() override { return executableFolder; }
    wxString DocumentsFolder() override { return documentsFolder; }
    wxString UserConfigFolder() override { return userConfigFolder; }
    wxString ReadAutoStart() override { return autoStart; }
    bool WriteAutoStart(const wxString& entry) override {
        ++autoStartWrites;
        autoStart = entry;
        return true;
    }
    bool RemoveAutoStart() override {
        if (!autoStart.empty()) ++autoStartRemovals;
        autoStart.clear();
        return true;
    }
    void (*displayLost)() = nullptr;  // what OnDisplayLost registered
    void OnDisplayLost(void (*last)()) override { displayLost = last; }
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    wxImage screenImage{64, 48};  // what the screen shows
    int screenDepth = 24;
    bool hasCursor = false;
    CursorImage cursor;
    int screenGrabs = 0;
    bool grabFails = false;  // the screen cannot be read (as XWayland's root)

    wxSize ScreenSize() override { return screenImage.GetSize(); }
    int ScreenDepth() override { return screenDepth; }
    bool GrabScreenArea(const wxRect& area, wxImage& out) override {
        ++screenGrabs;
        if (grabFails || !screenImage.IsOk() || !wxRect(screenImage.GetSize()).Contains(area))
            return false;
        out = screenImage.GetSubImage(area);
        return out.IsOk();
    }
    bool ReadCursor(CursorImage& current) override {
        if (!hasCursor) return false;
        current = cursor;
        return true;
    }
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // One scripted window; `children` and `topLevel` list handles top of the stack first.
    struct FakeWindow {
        wxRect rect;    // whole window, screen coordinates
        wxRect client;  // client area, screen coordinates; empty: same as rect
        wxString className;
        long style = 0;
        bool visible = true;
        bool rectFails = false;  // the window vanished: its rectangle cannot be read
        ShapeKind shapeKind = ShapeKind::NoShape;
        std::vector<wxRect> shape;  // relative to rect's corner
        std::vector<WindowHandle> children;
        int scrollMin = 0, scrollMax = 0, scrollPos = 0;
        unsigned scrollPage = 0;
        bool hasScroll = false;
    };
    WindowHandle desktop = 1;
    std::map<WindowHandle, FakeWindow> windows;  // the desktop's entry gives its rectangle
    std::vector<WindowHandle> topLevel;
    int scrollBarWidth = 17;

    WindowHandle DesktopWindow() override { return desktop; }
    std::vector<WindowHandle> TopLevelWindows() override { return topLevel; }
    std::vector<WindowHandle> ChildWindows(WindowHandle parent) override {
        auto found = windows.find(parent);
        return found == windows.end() ? std::vector<WindowHandle>{} : found->second.children;
    }
    bool IsWindowVisible(WindowHandle window) override {
        auto found = windows.find(window);
        return found != windows.end() && found->second.visible;
    }
    bool GetWindowRect(WindowHandle window, wxRect& rect) override {
        auto found = windows.find(window);
        if (found == windows.end() || found->second.rectFails) return false;
        rect = found->second.rect;
        return true;
    }
    bool GetClientRect(WindowHandle window, wxRect& rect) override {
        auto found = windows.find(window);
        if (found == windows.end()) return false;
        rect = found->second.client.IsEmpty() ? found->second.rect : found->second.client;
        return true;
    }
    wxString WindowClassName(WindowHandle window) override {
        auto found = windows.find(window);
        return found == windows.end() ? wxString() : found->second.className;
    }
    long WindowStyle(WindowHandle window) override {
        auto found = windows.find(window);
        return found == windows.end() ? 0 : found->second.style;
    }
    bool GetVerticalScroll(WindowHandle window, int& min, int& max, unsigned& page,
                           int& pos) override {
        auto found = windows.find(window);
        if (found == windows.end() || !found->second.hasScroll) return false;
        min = found->second.scrollMin;
        max = found->second.scrollMax;
        page = found->second.scrollPage;
        pos = found->second.scrollPos;
        return true;
    }
    int VerticalScrollBarWidth() override { return scrollBarWidth; }
    ShapeKind GetWindowShape(WindowHandle window, wxRegion& shape) override {
        auto found = windows.find(window);
        if (found == windows.end()) return ShapeKind::NoShape;
        shape.Clear();
        for (const wxRect& part : found->second.shape) shape.Union(part);
        return found->second.shapeKind;
    }
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    // A scripted scrolling window: the screen shows `screenAt(position)`; scroll
    // commands and keys move `scrollPosition` within [0, scrollMax] by 1 (line) or
    // `scrollPage` (page); only a `scrollable` window takes scroll commands. Commands
    // and keys are recorded in `scrollLog`.
    bool scrollable = false;
    int scrollPosition = 0;
    int scrollMax = 0;
    int scrollPage = 1;
    std::function<wxImage(int position)> screenAt;
    std::vector<std::string> scrollLog;
    int waitedMilliseconds = 0;
    int shownFrom = 0;  // where a smooth scroll started
    WindowHandle forwardWindow = 0;

    bool SendScrollCommand(WindowHandle window, ScrollCommand command) override {
        if (!scrollable) return false;
        static const char* names[] = {"top", "line", "page", "bottom"};
        scrollLog.push_back(names[int(command)]);
        int& p = scrollPosition;
        switch (command) {
            case ScrollCommand::Top:
                p = 0;
                break;
            case ScrollCommand::LineDown:
                p = std::min(scrollMax, p + 1);
                break;
            case ScrollCommand::PageDown:
                p = std::min(scrollMax, p + scrollPage);
                break;
            case ScrollCommand::Bottom:
                p = scrollMax;
                break;
        }
        return true;
    }
    bool ReadScrollPosition(WindowHandle window, int& position) override {
        if (!scrollable) return false;
        position = scrollPosition;
        return true;
    }
    void BringWindowForward(WindowHandle window) override { forwardWindow = window; }
    bool GrabLiveArea(const wxRect& area, wxImage& out) override {
        if (!screenAt) return false;
        ++liveGrabs;
        wxImage screen = screenAt(ShownPosition());
        out = wxImage(area.width, area.height);  // black outside the screen
        out.Paste(screen, -area.x, -area.y);
        return true;
    }
    // Keys scroll the same window, whether or not it has standard scroll facts.
    // The window closes instead of taking Page Down number `pageDownsUntilClosed` + 1:
    // the key fails and the window is no longer visible.
    int pageDownsUntilClosed = -1;
    bool SendPageDown(WindowHandle window) override {
        if (pageDownsUntilClosed == 0) {
            windows[window].visible = false;
            return false;
        }
        if (pageDownsUntilClosed > 0) --pageDownsUntilClosed;
        scrollLog.push_back("pagedown");
        scrollPosition = shownFrom = std::min(scrollMax, scrollPosition + scrollPage);
        return true;
    }
    bool SendPageUp(WindowHandle window, int presses) override {
        scrollLog.push_back("pageup " + std::to_string(presses));
        scrollPosition = shownFrom = std::max(0, scrollPosition - presses * scrollPage);
        return true;
    }
    // Rows one notch of the wheel moves the window by; 0: the window ignores the wheel.
    int wheelStep = 0;
    std::vector<wxPoint> wheelPoints;
    // A smooth scroll: after a turn of the wheel the screen passes through the positions
    // between over `smoothScrollMs` of waiting; the first turn shows only after
    // `firstWheelLagMs` (a slow first redraw).
    int smoothScrollMs = 0;
    int firstWheelLagMs = 0;
    // A smooth scroll that stops halfway for that long before it goes on (a loaded
    // machine).
    int smoothPauseMs = 0;
    int wheelTurns = 0;
    // Turns that pushed against either end (where a toolkit draws its overshoot glow).
    int wheelsPastEnd = 0;
    int lastWheelAt = 0;  // waitedMilliseconds when the wheel last turned
    int liveGrabs = 0;
    bool SendWheel(WindowHandle window, const wxPoint& at, int steps) override {
        scrollLog.push_back("wheel " + std::to_string(steps));
        wheelPoints.push_back(at);
        shownFrom = ShownPosition();
        lastWheelAt = waitedMilliseconds;
        ++wheelTurns;
        const int wanted = scrollPosition + steps * wheelStep;
        if (wheelStep && (wanted < 0 || wanted > scrollMax)) ++wheelsPastEnd;
        scrollPosition = std::clamp(wanted, 0, scrollMax);
        return true;
    }
    // The position the screen shows now.
    int ShownPosition() const {
        int t = waitedMilliseconds - lastWheelAt - (wheelTurns == 1 ? firstWheelLagMs : 0);
        if (t < 0) return shownFrom;
        if (t >= smoothScrollMs / 2) t = std::max(smoothScrollMs / 2, t - smoothPauseMs);
        if (t >= smoothScrollMs) return scrollPosition;
        return shownFrom + (scrollPosition - shownFrom) * t / smoothScrollMs;
    }
    void Wait(int milliseconds) override { waitedMilliseconds += milliseconds; }
    // Time moves only by the waits: the same script takes the same course however
    // slowly the machine runs it.
    long long SteadyMilliseconds() override { return waitedMilliseconds; }

    // The scroll hook library: loads when `libraryExports` is not empty and exports
    // exactly those names; the installed hook procedure is kept in `hookProcedure`.
    std::map<std::string, void*> libraryExports;
    wxString libraryPath;
    int librariesLoaded = 0;
    int librariesUnloaded = 0;
    HookProcedure hookProcedure = nullptr;
    WindowHandle hookWindow = 0;
    int hooksRemoved = 0;

    class FakeLibrary : public Library {
    public:
        explicit FakeLibrary(FakePlatform& owner) : owner(owner) {}
        ~FakeLibrary() override { ++owner.librariesUnloaded; }
        void* Resolve(const char* name) override {
            auto found = owner.libraryExports.find(name);
            return found == owner.libraryExports.end() ? nullptr : found->second;
        }
        FakePlatform& owner;
    };
    // Escape is pressed during the wait after Page Down number `escapeAfterPageDowns`.
    int escapeAfterPageDowns = -1;
    class FakeHook : public Hook {
    public:
        explicit FakeHook(FakePlatform& owner) : owner(owner) {}
        ~FakeHook() override {
            ++owner.hooksRemoved;
            owner.hookProcedure = nullptr;
        }
        bool StopAsked() const override {
            return owner.escapeAfterPageDowns >= 0 &&
                   std::count(owner.scrollLog.begin(), owner.scrollLog.end(), "pagedown") >=
                       owner.escapeAfterPageDowns;
        }
        FakePlatform& owner;
    };
    std::unique_ptr<Library> LoadLibrary(const wxString& path) override {
        libraryPath = path;
        if (libraryExports.empty()) return nullptr;
        ++librariesLoaded;
        return std::make_unique<FakeLibrary>(*this);
    }
    std::unique_ptr<Hook> InstallScrollHook(WindowHandle window, const wxPoint&, const wxSize&,
                                            HookProcedure procedure) override {
        hookWindow = window;
        hookProcedure = procedure;
        return std::make_unique<FakeHook>(*this);
    }
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    FocusPlace inputFocus = FocusPlace::Here;
    int inputFocusTakes = 0;

    FocusPlace InputFocusOf(WindowHandle) override { return inputFocus; }
    void TakeInputFocus(WindowHandle) override {
        ++inputFocusTakes;
        inputFocus = FocusPlace::Here;
    }
    std::unique_ptr<PaintSource> PreparePaintSource(const wxImage&) override { return nullptr; }
    bool PaintFrom(wxDC&, const PaintSource&, const wxRect&) override { return false; }
    // --- end overlay support ------------------------------------------------------------

    // --- repaints ----------------------------------------------------------------------
    // Each wait's area, so tests see what a capture waited for.
    bool watchingRepaints = false;
    std::vector<wxRegion> repaintWaits;
    wxRect trayIconArea;

    void WatchRepaints() override { watchingRepaints = true; }
    // Runs in each wait, as the uncovered places' programs would draw them meanwhile.
    std::function<void()> duringRepaintWait;

    void WaitRepainted(const wxRegion& uncovered, int, int) override {
        if (watchingRepaints) repaintWaits.push_back(uncovered);
        if (watchingRepaints && duringRepaintWait) duringRepaintWait();
        watchingRepaints = false;
    }
    wxRect TrayIconArea() override { return trayIconArea; }
    // --- end repaints -------------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    struct HotKey {
        int modifiers = 0;
        int code = 0;
        std::function<void()> onPress;
    };
    std::map<int, HotKey> hotKeys;  // registered hot keys by id
    bool refuseHotKey = false;      // the window system refuses every grab
    int hotKeyRegistrations = 0;    // attempts, refused ones included

    bool RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) override {
        ++hotKeyRegistrations;
        if (refuseHotKey) return false;
        hotKeys[id] = HotKey{modifiers, code, std::move(onPress)};
        return true;
    }
    bool UnregisterHotKey(int id) override { return hotKeys.erase(id) > 0; }
    // Presses the hot key registered under id; false when none is.
    bool PressHotKey(int id) {
        auto found = hotKeys.find(id);
        if (found == hotKeys.end()) return false;
        found->second.onPress();
        return true;
    }
    bool WaitWindowOffScreen(wxWindow*, int) override { return true; }
    bool TakeOverPainting(wxWindow*, std::function<bool(wxDC&, int)>) override { return false; }
    bool SetMnemonic(wxWindow*, wxUniChar) override { return false; }
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    wxString runtimeFolder = "/tmp/kestrun-fake-runtime";
    std::vector<WindowHandle> activated;  // every ActivateWindow request, in order
    std::vector<wxString> openedAddresses;
    std::vector<wxString> openedFiles;
    bool openSucceeds = true;

    wxString RuntimeFolder() override { return runtimeFolder; }
    // Every toolkit window gets a made-up handle derived from its address.
    WindowHandle NativeWindow(wxWindow* window) override {
        return reinterpret_cast<WindowHandle>(window);
    }
    bool ActivateWindow(WindowHandle window) override {
        activated.push_back(window);
        return window != 0;
    }
    bool OpenAddress(const wxString& address) override {
        openedAddresses.push_back(address);
        return openSucceeds;
    }
    bool OpenFile(const wxString& path) override {
        openedFiles.push_back(path);
        return openSucceeds;
    }
    // --- end single instance ------------------------------------------------------------

    // --- desk: monitors, pointer, covering every monitor ---------------------------------
    std::vector<wxRect> monitors;  // empty: one monitor the size of screenImage
    wxPoint pointer;
    std::vector<wxWindow*> covered;  // every CoverDesk request, in order

    std::vector<wxRect> Monitors() override {
        if (monitors.empty()) return {wxRect(screenImage.GetSize())};
        return monitors;
    }
    bool PointerPosition(wxPoint& position) override {
        position = pointer;
        return true;
    }
    bool PointerInWindow(wxWindow*, wxPoint&) override { return false; }
    bool MovePointer(const wxPoint& position) override {
        pointer = position;
        return true;
    }
    bool CoverDesk(wxWindow* topLevel) override {
        covered.push_back(topLevel);
        return topLevel != nullptr;
    }
    // --- end desk -----------------------------------------------------------------------

    // --- desktop portal (Wayland sessions) ----------------------------------------------
    bool waylandSession = false;
    wxImage portalImage;  // what the portal delivers; not OK: the portal fails
    int portalGrabs = 0;

    bool IsWaylandSession() override { return waylandSession; }
    bool GrabScreenThroughPortal(wxImage& out, wxString& error) override {
        ++portalGrabs;
        if (!portalImage.IsOk()) {
            error = "no portal";
            return false;
        }
        out = portalImage.Copy();
        return true;
    }
    // --- end desktop portal -------------------------------------------------------------
};

}  // namespace platform
