// The platform on a real X display (Xlib with XShm, XShape, XFixes, XTest, XDamage, EWMH).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Platform.h"

typedef struct _XDisplay Display;

namespace platform {

class X11Platform : public Platform {
public:
    X11Platform();
    ~X11Platform() override;

    // The toolkit's own display connection when the GUI is up, else one of our own
    // (opened on first use, closed with the platform). Null without an X display.
    Display* XDisplay();

    // The server's extensions we use, asked once for each display connection.
    struct Extensions {
        bool sharedMemory = false;   // MIT-SHM
        bool sharedPixmaps = false;  // pixmaps over shared memory, in the images' layout
        bool shape = false;
        bool fixes = false;
        bool test = false;  // XTest
        bool damage = false;
        int damageEventBase = 0;  // the same on every connection to the server
    };
    // Those of XDisplay()'s server; all false without a display.
    const Extensions& ServerExtensions();

    // --- paths and log-on start ---------------------------------------------------
    wxString ExecutablePath() override;
    wxString ExecutableFolder() override;
    wxString DocumentsFolder() override;
    wxString UserConfigFolder() override;
    wxString ReadAutoStart() override;
    bool WriteAutoStart(const wxString& entry) override;
    bool RemoveAutoStart() override;
    void OnDisplayLost(void (*last)()) override;
    // --- end paths ------------------------------------------------------------------

    // --- screen grabbing --------------------------------------------------------------
    // How the screen is read: shared memory where the server offers it, else a plain
    // XGetImage. Benchmarks and tests force one of the two.
    enum class GrabMethod { Auto, SharedMemory, GetImage };
    GrabMethod grabMethod = GrabMethod::Auto;
    // True when the last grab went through shared memory.
    bool lastGrabUsedSharedMemory = false;

    wxSize ScreenSize() override;
    int ScreenDepth() override;
    bool GrabScreenArea(const wxRect& area, wxImage& out) override;
    void ReleaseKeptMemory() override;
    size_t KeptScreenCount() const { return keptScreens.size(); }
    bool GrabScreenAreaInto(const wxRect& area, wxImage& screen) override;
    bool ReadCursor(CursorImage& cursor) override;

private:
    // Kept between grabs; its deleter does no X call, as the display may be closed first.
    class SharedMemoryGrabber;
    using Segment = std::unique_ptr<SharedMemoryGrabber, void (*)(SharedMemoryGrabber*)>;
    Segment sharedMemory{nullptr, nullptr};
    // Segments that pixmap leases still show, set aside when a grab needed memory.
    std::vector<Segment> leasedSegments;
    // The picture of the last full-screen grab while the segment still holds its pixels
    // and nothing was drawn into it since (reading the cursor means it is about to be):
    // UploadPixmap then uses the segment as it is.
    const unsigned char* segmentPicture = nullptr;
    wxSize segmentPictureSize;
    size_t segmentPictureStride = 0;  // bytes from one row of it to the next in the segment
    // The last full-screen grabs' pictures, whose memory a later one reuses once the
    // captures that took them have let them go.
    std::vector<wxImage> keptScreens;
    // The segment of at least `bytes`, made (again) when the one kept is smaller; one that
    // a lease shows is set aside, unchanged, and a new one made.
    bool SharedMemoryOf(Display* display, size_t bytes);
    void EndLease(SharedMemoryGrabber* segment);

public:
    // A server-side pixmap of the screen's depth holding a picture, for as long as the
    // lease lives.
    class PixmapLease {
    public:
        virtual ~PixmapLease() = default;
        unsigned long pixmap = 0;
    };
    // The picture as a pixmap: where the server can, the grabs' shared memory itself, kept
    // between captures (nothing is copied, and for a picture straight from the grab nothing
    // is converted either; grabs meanwhile use other memory); else a new pixmap filled
    // through it. Null when the server or the screen's pixel layout does not allow it.
    std::unique_ptr<PixmapLease> UploadPixmap(const wxImage& picture);
    // --- end screen grabbing ----------------------------------------------------------

    // --- window tree --------------------------------------------------------------------
    WindowHandle DesktopWindow() override;
    std::vector<WindowHandle> TopLevelWindows() override;
    std::vector<WindowHandle> ChildWindows(WindowHandle parent) override;
    bool IsWindowVisible(WindowHandle window) override;
    bool GetWindowRect(WindowHandle window, wxRect& rect) override;
    bool GetClientRect(WindowHandle window, wxRect& rect) override;
    wxString WindowClassName(WindowHandle window) override;
    long WindowStyle(WindowHandle window) override;
    bool GetVerticalScroll(WindowHandle window, int& min, int& max, unsigned& page,
                           int& pos) override;
    int VerticalScrollBarWidth() override;
    ShapeKind GetWindowShape(WindowHandle window, wxRegion& shape) override;
    // The same answers as the single calls, asked for a whole depth of the tree at once.
    WindowFacts ReadWindowTree() override;

private:
    // The window manager's frame around a client window, or the window itself.
    WindowHandle OuterWindow(WindowHandle window);

public:
    // --- end window tree ----------------------------------------------------------------

    // --- scrolling and the scroll hook --------------------------------------------------
    bool SendScrollCommand(WindowHandle window, ScrollCommand command) override;
    bool ReadScrollPosition(WindowHandle window, int& position) override;
    void BringWindowForward(WindowHandle window) override;
    bool GrabLiveArea(const wxRect& area, wxImage& out) override;
    bool SendPageDown(WindowHandle window) override;
    bool SendPageUp(WindowHandle window, int presses) override;
    bool SendWheel(WindowHandle window, const wxPoint& at, int steps) override;
    void Wait(int milliseconds) override;
    std::unique_ptr<Library> LoadLibrary(const wxString& path) override;
    std::unique_ptr<Hook> InstallScrollHook(WindowHandle window, const wxPoint& clientOrigin,
                                            const wxSize& clientSize,
                                            HookProcedure procedure) override;
    class DamageWatch* activeHook = nullptr;  // the installed hook, pumped by Wait
    // --- end scrolling ------------------------------------------------------------------

    // --- overlay support ----------------------------------------------------------------
    FocusPlace InputFocusOf(WindowHandle window) override;
    void TakeInputFocus(WindowHandle window) override;
    std::unique_ptr<PaintSource> PreparePaintSource(const wxImage& picture) override;
    bool PaintFrom(wxDC& dc, const PaintSource& source, const wxRect& area) override;
    // --- end overlay support ------------------------------------------------------------

    // --- repaints ----------------------------------------------------------------------
    void WatchRepaints() override;
    void WaitRepainted(const wxRegion& uncovered, int quietMs, int timeoutMs) override;
    void WaitRepaintedWhile(const wxRegion& uncovered, int quietMs, int timeoutMs,
                            const std::function<void()>& meanwhile) override;
    wxRect TrayIconArea() override;

private:
    // A connection of our own that stays open between captures, and the damage of the
    // whole screen on it while a watch runs. The deleter closes only that connection.
    class RepaintWatch;
    static void Free(RepaintWatch* watch);
    std::unique_ptr<RepaintWatch, void (*)(RepaintWatch*)> repaintWatch{nullptr, &Free};

public:
    // --- end repaints -------------------------------------------------------------------

    // --- hot key and main-window states -------------------------------------------------
    bool RegisterHotKey(int id, int modifiers, int code, std::function<void()> onPress) override;
    bool UnregisterHotKey(int id) override;
    bool WaitWindowOffScreen(wxWindow* topLevel, int timeoutMs) override;
    bool TakeOverPainting(wxWindow* control,
                          std::function<bool(wxDC& dc, int state)> paint) override;
    bool SetMnemonic(wxWindow* control, wxUniChar letter) override;

private:
    // One registered hot key: the grabbed key code with its modifier mask.
    struct HotKeyGrab {
        unsigned char keycode = 0;
        unsigned int modifiers = 0;
        std::function<void()> onPress;
        // Held down since the last press that counted: presses until its release are
        // the key's autorepeat. Server times in milliseconds.
        bool down = false;
        unsigned long lastPress = 0;
        unsigned long lastRelease = 0;
    };
    std::map<int, HotKeyGrab> hotKeys;
    Display* hotKeyDisplay = nullptr;
    bool hotKeyFilterInstalled = false;
    void Ungrab(const HotKeyGrab& grab);
    void RemoveHotKeyFilter();
    friend struct HotKeyFilter;  // the toolkit's event filter that sees the key presses

public:
    // --- end hot key --------------------------------------------------------------------

    // --- single instance, tray, opening files and addresses -----------------------------
    wxString RuntimeFolder() override;
    WindowHandle NativeWindow(wxWindow* window) override;
    bool ActivateWindow(WindowHandle window) override;
    bool OpenAddress(const wxString& address) override;
    bool OpenFile(const wxString& path) override;
    // --- end single instance ------------------------------------------------------------

    // --- desk: monitors, pointer, covering every monitor ---------------------------------
    std::vector<wxRect> Monitors() override;
    bool PointerPosition(wxPoint& position) override;
    bool PointerInWindow(wxWindow* window, wxPoint& device) override;
    bool MovePointer(const wxPoint& position) override;
    bool CoverDesk(wxWindow* topLevel) override;
    // --- end desk -----------------------------------------------------------------------

    // --- desktop portal (Wayland sessions) ----------------------------------------------
    bool IsWaylandSession() override;
    bool GrabScreenThroughPortal(wxImage& out, wxString& error) override;
    // --- end desktop portal -------------------------------------------------------------

private:
    Display* ownDisplay = nullptr;
    bool triedOwnDisplay = false;
    Display* extensionsOf = nullptr;  // the display `extensions` describe
    Extensions extensions;
};

}  // namespace platform
