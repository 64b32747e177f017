// The full-screen modal dialog on which the user picks a window or a region.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/region.h>

#include <memory>
#include <vector>

#include "capture/Picture.h"
#include "capture/WindowNode.h"
#include "platform/DeskGeometry.h"
#include "platform/Platform.h"

class TavTipBase;
class wxDC;

class TavFullScreenDlg : public wxDialog {
public:
    TavFullScreenDlg();
    ~TavFullScreenDlg() override;

    SharedPicture frozenScreen;        // set by the caller before showing
    WindowNode* windowTree = nullptr;  // the windows to frame; set by the caller too
    std::unique_ptr<TavTipBase> tip;
    WindowHit currentHit;
    wxRegion selectedRegion;
    std::vector<wxPoint> points;
    std::unique_ptr<wxCursor> handCursor, crossCursor, scrollCursor;
    bool ended = false;
    bool cancelled = true;
    bool pickPointOnly = false;

    // Pixels painted so far (the sum of all update areas); benchmarks and tests read it.
    long long paintedPixels = 0;
    int paintCount = 0;

    // Reads what the settings, the pointer and the monitors are now (the kind of tip, the
    // cursor, the region's first points); the constructor does too. An overlay made
    // ahead of a request calls it again when the request comes.
    void ReadSettings();
    // Shows the overlay over every monitor: placed by itself where the platform can,
    // else made full-screen by the window manager. Call instead of showing it.
    void CoverDesk();
    // Positions and rectangles on the overlay are root pixels (device pixels, every
    // monitor): rectangles to repaint are mapped to the toolkit's own here.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Between the toolkit's coordinates on the overlay and root pixels, as it lies now.
    DeskMapping Mapping() const;

    void EndSelection(bool capture);
    void SetCurrentHit(const WindowHit& hit);
    void DrawHitFrame(const WindowHit& hit);
    void DrawRegionFrame(int width, const wxRegion& region);

    // Window and region moves at `cur` (root pixels), as a motion event does; public so
    // that tests and benchmarks can replay pointer paths.
    void TrackPointer(const wxPoint& cur);

    // The pixels shown inverted as frames now.
    const wxRegion& ShownFrame() const { return shownFrame; }

private:
    // Frames are not drawn by exclusive-or on this toolkit: each frame toggles its pixels
    // in shownFrame, and the paint shows those pixels inverted from the frozen screen.
    wxRegion shownFrame;
    wxRegion frameBefore;  // shownFrame when the current pointer step began
    bool inPointerStep = false;
    // frozenScreen made paintable, once, when first painted: the platform's fast form,
    // else a toolkit bitmap.
    std::unique_ptr<platform::Platform::PaintSource> screenSource;
    wxBitmap screenBitmap;
    bool hasFocus = false;     // the overlay holds the input now
    bool everFocused = false;  // it has held the input since it was shown
    bool tracked = false;
    wxPoint lastTracked;  // where the last pointer step went
    // A region begun by Enter or Space, or by the left button: the next Enter takes it.
    bool regionBegun = false;
    // The framed window was chosen with Tab, not by the pointer: it stays framed until
    // the pointer moves.
    bool framedByKeyboard = false;

    bool coversDesk = false;       // shown by CoverDesk over every monitor
    std::vector<wxRect> monitors;  // root pixels, the primary one first
    wxRegion monitorArea;          // the root pixels some monitor shows

    // The pointer of a mouse event, in root pixels.
    wxPoint PointerOf(const wxMouseEvent& event) const;
    static void DrawInRootPixels(wxDC& dc, const DeskMapping& mapping);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnShow(wxShowEvent& event);
    void CheckFocusLoss();

    void PaintScreen(wxDC& dc, const wxRect& area);
    void PaintFrame(wxDC& dc, const wxRect& area);
    void BeginFrameChange();
    void EndFrameChange();
    void CatchUpWith(const wxPoint& cur);
    void MoveTipAwayFrom(const wxMouseEvent& event);
    void KeepInputFocus();
    // Frames the next (or previous) window of the Tab order.
    void StepWindow(bool backwards);

    wxDECLARE_DYNAMIC_CLASS(TavFullScreenDlg);
    wxDECLARE_EVENT_TABLE();
};
