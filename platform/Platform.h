// The window-system operations the program needs, behind one interface.
//
// The X11 implementation (X11Platform) is created on first use of platform::Get();
// tests install the scriptable FakePlatform with platform::Install(). Only platform/
// includes X11 headers. Keep each group of operations in its own section: several
// people extend this file at once.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDC;
class wxWindow;

namespace platform {

using WindowHandle = unsigned long;  // an X window id; 0 is none

class Platform {
public:
    virtual ~Platform() = default;

    // --- paths and log-on start ---------------------------------------------------
    // Full path of the running executable, links resolved.
    virtual wxString ExecutablePath() = 0;
    // Folder of the running executable (links resolved), with a trailing "/".
    virtual wxString ExecutableFolder() = 0;
    // The user's documents folder (XDG user dirs, else ~/Documents), created when
    // missing; empty when it cannot be determined or created.
    virtual wxString DocumentsFolder() = 0;
    // The per-user settings folder ($XDG_CONFIG_HOME/kestrun/), with a trailing "/".
    // It may not exist yet.
    virtual wxString UserConfigFolder() = 0;
    // The log-on start entry named "Kestrun" (an XDG autostart desktop file): its
    // whole text, or empty when there is none.
    virtual wxString ReadAutoStart() = 0;
    // Replaces the entry with this text (atomically), creating its folder.
    virtual bool WriteAutoStart(const wxString& entry) = 0;
    // Removes the entry; true when it is gone (also when it never existed).
    virtual bool RemoveAutoStart() = 0;
    // Runs `last` when the connection to the display is lost (the X server ended,
    // as at log-out) just before the process ends, since it cannot go on then.
    virtual void OnDisplayLost(void (*last)()) = 0;
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // The current cursor: premultiplied ARGB pixels (row by row, width x height), the
    // hot spot inside the image and the pointer position on the screen.
    struct CursorImage {
        int width = 0;
        int height = 0;
        wxPoint hotSpot;
        wxPoint position;
        std::vector<std::uint32_t> pixels;
    };
    // Size of the primary display (on X11 the root window) in pixels.
    virtual wxSize ScreenSize() = 0;
    // Bits per pixel of the display.
    virtual int ScreenDepth() = 0;
    // Copies `area` of the screen as it shows now into `out` (RGB, area's size).
    // False when the area does not lie wholly on the screen or the copy fails.
    virtual bool GrabScreenArea(const wxRect& area, wxImage& out) = 0;
    // Lets go of memory kept to make the next full-screen grab faster, where nothing else
    // holds it: a long capture about to grow a large picture needs it more.
    virtual void ReleaseKeptMemory() {}
    // Copies `area` of the screen as it shows now into `screen`, a picture of the whole
    // screen from GrabScreenArea, at its place (a part drawn again since that grab).
    // False when the area does not lie wholly on both the screen and the picture, or when
    // the copy fails.
    virtual bool GrabScreenAreaInto(const wxRect& area, wxImage& screen);
    // False when there is no current cursor image.
    virtual bool ReadCursor(CursorImage& cursor) = 0;
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    // A window shape: none (a plain window), one rectangle, or anything more complex.
    enum class ShapeKind { NoShape, SimpleShape, ComplexShape };
    // The desktop (on X11 the root window).
    virtual WindowHandle DesktopWindow() = 0;
    // Top-level application windows, top of the stacking order first. On X11 these are
    // the clients' own windows; their rectangle is that of the window manager's frame.
    virtual std::vector<WindowHandle> TopLevelWindows() = 0;
    // Child windows of `parent`, top of the stacking order first.
    virtual std::vector<WindowHandle> ChildWindows(WindowHandle parent) = 0;
    virtual bool IsWindowVisible(WindowHandle window) = 0;
    // The whole on-screen window (frame and decorations included), screen coordinates.
    virtual bool GetWindowRect(WindowHandle window, wxRect& rect) = 0;
    // The client area (the application's own window) in screen coordinates.
    virtual bool GetClientRect(WindowHandle window, wxRect& rect) = 0;
    // Class name (on X11 the WM_CLASS class); empty when unknown.
    virtual wxString WindowClassName(WindowHandle window) = 0;
    // Style bits of the window; 0 where the window system has none.
    virtual long WindowStyle(WindowHandle window) = 0;
    // Vertical scroll facts of the window; false (all left 0) when it reports none.
    virtual bool GetVerticalScroll(WindowHandle window, int& min, int& max, unsigned& page,
                                   int& pos) = 0;
    // Width of a vertical scroll bar in pixels.
    virtual int VerticalScrollBarWidth() = 0;
    // The window's shape, relative to the corner of its GetWindowRect rectangle.
    virtual ShapeKind GetWindowShape(WindowHandle window, wxRegion& shape) = 0;

    // What the calls above tell of one window, and of the windows inside it.
    struct WindowFacts {
        WindowHandle window = 0;
        bool hasRect = false;  // GetWindowRect answered; only the desktop may lack it
        wxRect rect;
        bool hasClientRect = false;  // GetClientRect answered
        wxRect clientRect;
        wxString className;
        long style = 0;
        bool hasScroll = false;  // GetVerticalScroll answered
        int scrollMin = 0, scrollMax = 0;
        unsigned scrollPage = 0;
        int scrollPos = 0;
        ShapeKind shapeKind = ShapeKind::NoShape;  // GetWindowShape: top-level windows only
        wxRegion shape;
        // Visible windows with a rectangle, top first; for the desktop the top-level
        // windows, else the child windows, up to the first one listed twice.
        std::vector<WindowFacts> children;
    };
    // The desktop and every visible window at once. Made of the calls above; a platform
    // overrides it where it can gather the same answers in fewer trips to the server.
    virtual WindowFacts ReadWindowTree();
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    // Standard vertical scroll commands. X11 has no standard scroll facts for a window:
    // there they do nothing and report false, and the hook-driven capture runs instead.
    enum class ScrollCommand { Top, LineDown, PageDown, Bottom };
    virtual bool SendScrollCommand(WindowHandle window, ScrollCommand command) = 0;
    // The vertical scroll position in scroll units; false when the window has none.
    virtual bool ReadScrollPosition(WindowHandle window, int& position) = 0;
    // Raises the window, activates it and gives it the keyboard focus.
    virtual void BringWindowForward(WindowHandle window) = 0;
    // What the screen shows now in `area` (screen pixels), as a 24-bit picture; parts
    // off the screen are black. False when nothing could be read. `out` may be a picture
    // of the size, held nowhere else, to be written over.
    virtual bool GrabLiveArea(const wxRect& area, wxImage& out) = 0;
    // Key presses that reach the window with the keyboard focus.
    virtual bool SendPageDown(WindowHandle window) = 0;
    virtual bool SendPageUp(WindowHandle window, int presses) = 0;
    // Turns the pointer's wheel `steps` notches (down when positive, up when negative)
    // with the pointer at `at` (screen pixels) inside `window`: what lies under that
    // point scrolls, wherever the keyboard focus is. The pointer goes back to where it
    // was. False when the window is gone or the wheel cannot be turned.
    virtual bool SendWheel(WindowHandle window, const wxPoint& at, int steps) = 0;
    // The blocking wait after a scroll command. An installed scroll hook sees the
    // window's messages during it.
    virtual void Wait(int milliseconds) = 0;
    // A clock that only goes forward, in milliseconds: how long grabs and waits took
    // together.
    virtual long long SteadyMilliseconds();

    // A shared library, unloaded when released.
    class Library {
    public:
        virtual ~Library() = default;
        // The address exported under `name`, or null.
        virtual void* Resolve(const char* name) = 0;
    };
    virtual std::unique_ptr<Library> LoadLibrary(const wxString& path) = 0;

    // The scroll hook procedure: code, wParam and a message (a CapMessage) as lParam.
    using HookProcedure = intptr_t (*)(intptr_t, intptr_t, intptr_t);
    // An installed scroll hook, removed when released.
    class Hook {
    public:
        virtual ~Hook() = default;
        // Whether the user pressed Escape since the hook was installed: the keys go to
        // the captured window, so the hook watches for it.
        virtual bool StopAsked() const { return false; }
    };
    // Hands every redraw of `window` to `procedure`, in client-area pixels: the client
    // area's corner is `clientOrigin` and its size `clientSize` (screen pixels). While
    // it is installed, Escape asks the capture to stop.
    virtual std::unique_ptr<Hook> InstallScrollHook(WindowHandle window,
                                                    const wxPoint& clientOrigin,
                                                    const wxSize& clientSize,
                                                    HookProcedure procedure) = 0;
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    // Where the keyboard input goes now, seen from the top-level `window`: to it or a
    // window inside it, to another window, or to no window at all.
    enum class FocusPlace { Here, Elsewhere, Nowhere };
    virtual FocusPlace InputFocusOf(WindowHandle window) = 0;
    // Makes `window` the active, focused window at the top of the stacking order.
    virtual void TakeInputFocus(WindowHandle window) = 0;
    // A full-screen picture prepared once for painting: the toolkit's bitmaps convert the
    // whole picture on every paint, too slow for a 4K screen on every expose.
    class PaintSource {
    public:
        virtual ~PaintSource() = default;
    };
    // Null when the platform has no faster way than the toolkit's bitmaps.
    virtual std::unique_ptr<PaintSource> PreparePaintSource(const wxImage& picture) = 0;
    // Copies `area` of `source` to the same place of `dc`; false when it cannot.
    virtual bool PaintFrom(wxDC& dc, const PaintSource& source, const wxRect& area) = 0;
    // --- end overlay support ------------------------------------------------------------

    // --- repaints ----------------------------------------------------------------------
    // Starts noting what any program draws on the screen. Called before the program's
    // own windows leave the screen, so that the repaints of what they uncover are seen.
    virtual void WatchRepaints() = 0;
    // Waits until what the program's windows uncovered in `uncovered` has been drawn
    // again: drawing there since WatchRepaints, then quietMs without any, or timeoutMs
    // in all (a window that never repaints must not hold the capture). Returns at once
    // when `uncovered` is empty; without a way to see drawing it waits timeoutMs. Ends
    // the watch.
    virtual void WaitRepainted(const wxRegion& uncovered, int quietMs, int timeoutMs) = 0;
    // WaitRepainted, while `meanwhile` runs on the calling thread: work that needs nothing
    // of the uncovered places (the grab of the rest of the screen) is done while their
    // programs draw them again, where the platform can wait on a thread of its own.
    virtual void WaitRepaintedWhile(const wxRegion& uncovered, int quietMs, int timeoutMs,
                                    const std::function<void()>& meanwhile) {
        meanwhile();
        WaitRepainted(uncovered, quietMs, timeoutMs);
    }
    // Where this program's icon is in the notification area (the system tray), on the
    // screen; empty while it shows none.
    virtual wxRect TrayIconArea() = 0;
    // --- end repaints -------------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    // Grabs the key that `code` names (a HotKeyCode value: 44 the print-screen key,
    // a character's code that character's key, 112 + n the function key F(n + 1))
    // with `modifiers` (HotKeyModifier bits) for
    // the whole screen, whatever lock keys are on. Each press calls onPress on the
    // GUI thread. False when the window system refuses the grab (another program
    // holds the combination) or the code names no key; nothing stays grabbed then.
    virtual bool RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) = 0;
    // Releases the grab registered under id; false when none was.
    virtual bool UnregisterHotKey(int id) = 0;
    // Waits until the top-level window, with the frame the window manager put
    // around it, is no longer on the screen (unmapped at the server), up to
    // timeoutMs. True when it is gone, or was never on the screen.
    virtual bool WaitWindowOffScreen(wxWindow* topLevel, int timeoutMs) = 0;
    // State bits of a control's paint.
    enum PaintState { PaintPressed = 1, PaintFocused = 2, PaintDisabled = 4, PaintHovered = 8 };
    // Replaces the native drawing of a native control: whenever the control is
    // drawn, paint gets a context on its client area (origin at its upper-left
    // corner) and the PaintState bits, and draws everything itself. When paint
    // returns false the control is drawn the native way. False when the control
    // cannot be taken over.
    virtual bool TakeOverPainting(wxWindow* control,
                                  std::function<bool(wxDC& dc, int state)> paint) = 0;
    // Makes Alt+letter in the control's window activate the control, as the mnemonic
    // of a native label would (a control that draws its own label has none); a
    // letter of 0 removes it. False when the control is not in a window yet.
    virtual bool SetMnemonic(wxWindow* control, wxUniChar letter) = 0;
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    // The user's private runtime folder (XDG_RUNTIME_DIR, else an own 0700 folder),
    // without a trailing "/"; empty when no folder only this user can reach exists.
    virtual wxString RuntimeFolder() = 0;
    // The native top-level window of a toolkit window; 0 while it has none.
    virtual WindowHandle NativeWindow(wxWindow* window) = 0;
    // Asks the window manager to raise the window and give it the focus (it also
    // de-iconifies it). False when the request could not be sent.
    virtual bool ActivateWindow(WindowHandle window) = 0;
    // Opens a web address (http or https only) in the user's browser; false when it
    // was refused or no opener could be started.
    virtual bool OpenAddress(const wxString& address) = 0;
    // Opens a file with the user's default application for its type.
    virtual bool OpenFile(const wxString& path) = 0;
    // --- end single instance ------------------------------------------------------------

    // --- desk: monitors, pointer, covering every monitor ---------------------------------
    // The monitors in root pixels (device pixels, whatever the toolkit's scale), the
    // primary one first; empty when the window system reports none.
    virtual std::vector<wxRect> Monitors() = 0;
    // The pointer in root pixels; false when it cannot be read.
    virtual bool PointerPosition(wxPoint& position) = 0;
    // The pointer in device pixels from the top left of a window's client area, finer
    // than the toolkit's units at a scale above 1; false when it cannot be read.
    virtual bool PointerInWindow(wxWindow* window, wxPoint& device) = 0;
    // Moves the pointer to a root pixel; false when it cannot.
    virtual bool MovePointer(const wxPoint& position) = 0;
    // Makes the top-level window, not yet shown, cover the whole root window (every
    // monitor, at any scale) when shown, placed by itself rather than by the window
    // manager, which would fit it to one monitor. While shown it holds the keyboard:
    // the focus moving to another window takes no keys from it. False when it cannot.
    virtual bool CoverDesk(wxWindow* topLevel) = 0;
    // --- end desk -----------------------------------------------------------------------

    // --- desktop portal (Wayland sessions) ----------------------------------------------
    // True in a Wayland session: the program runs through XWayland there, and X11
    // sees neither the other programs' pixels nor their native windows.
    virtual bool IsWaylandSession() = 0;
    // The whole screen through the desktop portal's Screenshot interface, without a
    // dialog, at ScreenSize(); the file the portal leaves is removed. False with a
    // short reason in `error` when no portal answers or it fails.
    virtual bool GrabScreenThroughPortal(wxImage& out, wxString& error) = 0;
    // --- end desktop portal -------------------------------------------------------------
};

// The current platform; creates the X11 one on first use.
Platform& Get();
// Replaces the current platform (tests install a fake); returns the previous one.
std::unique_ptr<Platform> Install(std::unique_ptr<Platform> replacement);

// Copies `part` into `screen` with its upper-left corner at `at` (which must hold it), in
// the picture's own memory even where another wxImage shares it.
void PasteRows(const wxImage& part, wxImage& screen, const wxPoint& at);

}  // namespace platform
