// The selection overlay: the frozen screen full-screen, window frames, region drags and
// the tip, with the focus kept on the overlay while it is open.
#include "overlay/TavFullScreenDlg.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include "overlay/AppIcons.h"
#include "overlay/CrossCursor.h"
#include "overlay/FrameGeometry.h"
#include "overlay/OverlayKeys.h"
#include "overlay/RegionSelection.h"
#include "overlay/TavTipRegion.h"
#include "overlay/TavTipWindow.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"

wxIMPLEMENT_DYNAMIC_CLASS(TavFullScreenDlg, wxDialog);

wxBEGIN_EVENT_TABLE(TavFullScreenDlg, wxDialog)
    EVT_PAINT(TavFullScreenDlg::OnPaint)
    EVT_ERASE_BACKGROUND(TavFullScreenDlg::OnEraseBackground)
    EVT_LEFT_DOWN(TavFullScreenDlg::OnLeftDown)
    EVT_LEFT_UP(TavFullScreenDlg::OnLeftUp)
    EVT_RIGHT_UP(TavFullScreenDlg::OnRightUp)
    EVT_MOTION(TavFullScreenDlg::OnMotion)
    EVT_KEY_DOWN(TavFullScreenDlg::OnKeyDown)
    EVT_KILL_FOCUS(TavFullScreenDlg::OnKillFocus)
    EVT_SET_FOCUS(TavFullScreenDlg::OnSetFocus)
wxEND_EVENT_TABLE()

namespace {
bool HasResource(const wxString& name) {
    return wxXmlResource::Get()->GetResourceNode(name) != nullptr;
}

// The scrolling cursor from the archive with its hot spot; null when the archive lacks it.
std::unique_ptr<wxCursor> LoadScrollCursor() {
    if (!HasResource("EXID_CURSOR_SCROLLING")) return nullptr;
    wxBitmap bitmap = wxXmlResource::Get()->LoadBitmap("EXID_CURSOR_SCROLLING");
    if (!bitmap.IsOk()) return nullptr;
    wxImage image = bitmap.ConvertToImage();
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 10);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 5);
    return std::make_unique<wxCursor>(image);
}
}  // namespace

TavFullScreenDlg::TavFullScreenDlg() {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxXmlResource::Get()->LoadDialog(this, nullptr, "ID_TAVFULLSCREENDLG")) {
        wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
        // Without a window of its own the overlay could neither show nor end; a plain
        // borderless dialog keeps the capture usable.
        Create(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxDefaultSize,
               wxBORDER_NONE | wxSTAY_ON_TOP);
    }
    if (const wxIconBundle& icons = AppIconBundle(); !icons.IsEmpty()) SetIcons(icons);
    SetWindowStyle(GetWindowStyle() & ~wxTAB_TRAVERSAL);
    // Without a focusable child the toolkit hands a dialog no keys unless it can take
    // the focus itself.
    SetCanFocus(true);
    Bind(wxEVT_ACTIVATE, &TavFullScreenDlg::OnActivate, this);
    Bind(wxEVT_SHOW, &TavFullScreenDlg::OnShow, this);
    // Everything is painted in the paint handler: the frozen screen, frames, tip. The
    // toolkit's buffer stays on: the top-level window's exposure paints this one through
    // it in any case, and without it the window's own exposure painted the whole screen
    // a second time, straight onto the window.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetEscapeId(wxID_NONE);
    // Cover the primary screen even before the window manager makes it full-screen, so
    // overlay coordinates are screen coordinates from the start.
    SetSize(wxRect(wxPoint(0, 0), wxGetDisplaySize()));

    handCursor = std::make_unique<wxCursor>(wxCURSOR_HAND);
    crossCursor = std::make_unique<wxCursor>(LoadCursorResource("TAVCAPTURE_CURSOR_CROSS"));
    ReadSettings();
}

void TavFullScreenDlg::ReadSettings() {
    const CaptureSettings& settings = Settings();
    platform::Platform& system = platform::Get();
    wxPoint pointer = wxGetMousePosition();
    system.PointerPosition(pointer);
    points = InitialPoints(settings.regionFixedStartPoint,
                           wxPoint(settings.regionFixedStartX, settings.regionFixedStartY),
                           settings.regionFixedRegion,
                           wxSize(settings.regionFixedWidth, settings.regionFixedHeight), pointer);
    monitors = system.Monitors();
    monitorArea = MonitorArea(monitors, system.ScreenSize());

    tip.reset();
    const wxCursor* cursor = nullptr;
    switch (settings.mode) {
        case CaptureMode::Window:
            tip = std::make_unique<TavTipWindow>();
            cursor = handCursor.get();
            break;
        case CaptureMode::Region:
            tip = std::make_unique<TavTipRegion>();
            cursor = crossCursor.get();
            break;
        case CaptureMode::Scrolling:
            tip = std::make_unique<TavTipWindow>();
            if (!scrollCursor) scrollCursor = LoadScrollCursor();
            cursor = handCursor.get();
            break;
        default:
            return;
    }
    if (cursor && cursor->IsOk()) SetCursor(*cursor);
    // The tip lives on the primary monitor: the root's corner may lie on no monitor.
    if (tip && !monitors.empty()) {
        tip->home = monitors[0];
        tip->rect.SetPosition(monitors[0].GetTopLeft());
    }
}

void TavFullScreenDlg::CoverDesk() {
    coversDesk = platform::Get().CoverDesk(this);
    if (!coversDesk) ShowFullScreen(true, wxFULLSCREEN_ALL);
}

DeskMapping TavFullScreenDlg::Mapping() const {
    const int scale = std::max(1, wxRound(GetContentScaleFactor()));
    const wxPoint corner = GetScreenPosition();
    return DeskMapping(wxPoint(corner.x * scale, corner.y * scale), scale);
}

void TavFullScreenDlg::Refresh(bool eraseBackground, const wxRect* rect) {
    if (!rect) {
        wxDialog::Refresh(eraseBackground, nullptr);
        return;
    }
    const wxRect logical = Mapping().ToLogical(*rect);
    wxDialog::Refresh(eraseBackground, &logical);
}

wxPoint TavFullScreenDlg::PointerOf(const wxMouseEvent& event) const {
    // The toolkit reports the pointer in its own, coarser pixels at a scale above 1;
    // only then is the server asked (a round trip on every motion event otherwise).
    if (Mapping().Scale() == 1) return Mapping().ToDevice(event.GetPosition());
    wxPoint read;
    const bool known = platform::Get().PointerPosition(read);
    return Mapping().PointerToDevice(event.GetPosition(), known ? &read : nullptr);
}

void TavFullScreenDlg::DrawInRootPixels(wxDC& dc, const DeskMapping& mapping) {
    // One unit one device pixel of the root, whatever the toolkit's scale: the frozen
    // screen shows 1:1.
    dc.SetUserScale(1.0 / mapping.Scale(), 1.0 / mapping.Scale());
    dc.SetLogicalOrigin(mapping.Origin().x, mapping.Origin().y);
}

TavFullScreenDlg::~TavFullScreenDlg() {
    tip.reset();
    SetCursor(wxNullCursor);
    handCursor.reset();
    crossCursor.reset();
    scrollCursor.reset();
    points.clear();
}

void TavFullScreenDlg::EndSelection(bool capture) {
    if (ended) return;
    ended = true;
    if (IsModal()) EndModal(0);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    cancelled = !capture;
}

void TavFullScreenDlg::OnEraseBackground(wxEraseEvent& event) {
    wxDC* dc = event.GetDC();
    if (!dc) return;
    wxCoord x = 0, y = 0, w = 0, h = 0;
    dc->GetClippingBox(&x, &y, &w, &h);
    if (w < 1 || h < 1) return;
    const DeskMapping mapping = Mapping();
    DrawInRootPixels(*dc, mapping);
    PaintScreen(*dc, mapping.ToDevice(wxRect(x, y, w, h)));
}

void TavFullScreenDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!screenSource && !screenBitmap.IsOk() && frozenScreen && frozenScreen->IsOk()) {
        screenSource = platform::Get().PreparePaintSource(*frozenScreen);
        if (!screenSource) screenBitmap = wxBitmap(*frozenScreen);
    }
    if (paintCount++ == 0) CallAfter([this] { KeepInputFocus(); });
    const DeskMapping mapping = Mapping();
    DrawInRootPixels(dc, mapping);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
        const wxRect r = mapping.ToDevice(it.GetRect());
        paintedPixels += static_cast<long long>(r.width) * r.height;
        PaintScreen(dc, r);
        PaintFrame(dc, r);
        if (tip) tip->PaintPart(dc, r);
    }
}

void TavFullScreenDlg::PaintScreen(wxDC& dc, const wxRect& area) {
    wxRect inside = area;
    if (frozenScreen && (screenSource || screenBitmap.IsOk()))
        inside.Intersect(wxRect(frozenScreen->GetSize()));
    else
        inside = wxRect();
    if (inside != area) {
        // Beyond the frozen picture (a screen that grew meanwhile): black.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(area);
    }
    if (inside.width <= 0 || inside.height <= 0) return;
    if (!screenSource || !platform::Get().PaintFrom(dc, *screenSource, inside)) {
        if (!screenBitmap.IsOk()) screenBitmap = wxBitmap(*frozenScreen);
        wxMemoryDC source;
        source.SelectObjectAsSource(screenBitmap);
        dc.Blit(inside.x, inside.y, inside.width, inside.height, &source, inside.x, inside.y,
                wxCOPY);
    }
    // What no monitor shows (beside a smaller monitor, say) is background.
    wxRegion hidden(inside);
    hidden.Subtract(monitorArea);
    if (hidden.IsEmpty()) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    for (wxRegionIterator it(hidden); it; ++it) dc.DrawRectangle(it.GetRect());
}

void TavFullScreenDlg::PaintFrame(wxDC& dc, const wxRect& area) {
    if (!frozenScreen || !frozenScreen->IsOk() || shownFrame.IsEmpty()) return;
    wxRegion pixels(shownFrame);
    pixels.Intersect(area);
    pixels.Intersect(wxRect(0, 0, frozenScreen->GetWidth(), frozenScreen->GetHeight()));
    if (pixels.IsEmpty()) return;
    // A frame's few rectangles one by one: the box around a frame of the whole screen
    // is the whole screen, far too much to copy and send for a thin line. A region of
    // many small rectangles (a shaped window's) goes as its box, in one piece.
    std::vector<wxRect> parts;
    for (wxRegionIterator it(pixels); it && parts.size() <= 16; ++it) parts.push_back(it.GetRect());
    if (parts.size() > 16) parts.assign(1, pixels.GetBox());
    for (const wxRect& box : parts) {
        wxImage part = frozenScreen->GetSubImage(box);
        unsigned char* data = part.GetData();
        wxRegion inside(pixels);
        inside.Intersect(box);
        for (wxRegionIterator it(inside); it; ++it) {
            const wxRect r = it.GetRect();
            for (int y = r.y; y < r.y + r.height; ++y) {
                unsigned char* p =
                    data + 3 * (static_cast<size_t>(y - box.y) * box.width + (r.x - box.x));
                for (int i = 0; i < 3 * r.width; ++i) p[i] = 255 - p[i];
            }
        }
        dc.DrawBitmap(wxBitmap(part), box.x, box.y);
    }
}

// The pointer usually rests on what the user wants when the overlay opens: frames and
// magnifiers follow it from the first moment, not only from the first motion.
void TavFullScreenDlg::OnShow(wxShowEvent& event) {
    if (event.IsShown() && !tracked && !ended) {
        // In root pixels, as every position inside the overlay.
        wxPoint pointer = wxGetMousePosition();
        platform::Get().PointerPosition(pointer);
        TrackPointer(pointer);
    }
    event.Skip();
}

void TavFullScreenDlg::OnLeftDown(wxMouseEvent& event) {
    // A click where no motion was reported (the pointer warped, or events merged) picks
    // what is under it, not what the last motion found.
    if (!ended) CatchUpWith(PointerOf(event));
    switch (Settings().mode) {
        case CaptureMode::Window:
        case CaptureMode::Scrolling:
            EndSelection(true);
            break;
        case CaptureMode::Region: {
            const CaptureSettings& settings = Settings();
            if (RegionLeftDown(points, PointerOf(event), settings.regionFixedRegion,
                               settings.regionFixedStartPoint, pickPointOnly))
                EndSelection(true);
            else
                regionBegun = true;
            break;
        }
        default:
            break;
    }
    event.Skip();
}

void TavFullScreenDlg::OnLeftUp(wxMouseEvent& event) {
    if (Settings().mode == CaptureMode::Region && !ended) {
        CatchUpWith(PointerOf(event));
        EndSelection(true);
    }
    event.Skip();
}

void TavFullScreenDlg::OnRightUp(wxMouseEvent& event) {
    EndSelection(false);
    event.Skip();
}

void TavFullScreenDlg::OnKeyDown(wxKeyEvent& event) {
    // The arrows move the pointer in root pixels, also where a toolkit pixel is larger;
    // the selection follows at once, without waiting for the motion the move reports.
    platform::Platform& system = platform::Get();
    wxPoint p;
    if (!system.PointerPosition(p)) p = Mapping().ToDevice(ScreenToClient(wxGetMousePosition()));
    const bool regionMode = Settings().mode == CaptureMode::Region;
    const OverlayKey key =
        InterpretOverlayKey(event.GetKeyCode(), event.ShiftDown(), regionMode, regionBegun);
    switch (key.action) {
        case OverlayKeyAction::Move: {
            const wxPoint to = ClampToArea(p + key.step, wxRect(system.ScreenSize()));
            system.MovePointer(to);
            if (!ended) {
                framedByKeyboard = false;
                TrackPointer(to);
            }
            break;
        }
        case OverlayKeyAction::BeginRegion: {
            if (ended) break;
            CatchUpWith(p);
            const CaptureSettings& settings = Settings();
            if (RegionLeftDown(points, p, settings.regionFixedRegion,
                               settings.regionFixedStartPoint, pickPointOnly))
                EndSelection(true);
            else
                regionBegun = true;
            break;
        }
        case OverlayKeyAction::Take:
            if (!ended && !framedByKeyboard) CatchUpWith(p);
            EndSelection(true);
            break;
        case OverlayKeyAction::Cancel:
            EndSelection(false);
            break;
        case OverlayKeyAction::NextWindow:
        case OverlayKeyAction::PreviousWindow:
            StepWindow(key.action == OverlayKeyAction::PreviousWindow);
            return;  // Tab must not move the keyboard focus away
        case OverlayKeyAction::None:
            break;
    }
    event.Skip();
}

namespace {
bool HoldsNode(WindowNode& tree, const WindowNode* node) {
    if (&tree == node) return true;
    for (WindowNode& child : tree.children)
        if (HoldsNode(child, node)) return true;
    return false;
}
}  // namespace

void TavFullScreenDlg::StepWindow(bool backwards) {
    if (ended || !windowTree) return;
    const bool scrolling = Settings().mode == CaptureMode::Scrolling;
    std::vector<wxRect> windows, targets;
    for (const WindowNode& child : windowTree->children) {
        windows.push_back(child.GetCaptureRect(false));
        // A scrolling capture takes the window's content, so Tab frames that.
        targets.push_back(child.GetCaptureRect(scrolling));
    }
    const std::vector<TabStop> stops =
        WindowTabStops(windows, targets, wxRect(platform::Get().ScreenSize()));
    int current = -1;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (currentHit.node && HoldsNode(windowTree->children[stops[i].window], currentHit.node))
            current = static_cast<int>(i);
    }
    const int next = NextTabStop(static_cast<int>(stops.size()), current, backwards);
    if (next < 0) return;
    const TabStop& stop = stops[next];
    BeginFrameChange();
    SetCurrentHit(WindowHit{&windowTree->children[stop.window], scrolling, stop.point});
    currentHit.point = stop.point;
    EndFrameChange();
    framedByKeyboard = true;
    if (IsShown()) Update();
}

void TavFullScreenDlg::OnSetFocus(wxFocusEvent& event) {
    hasFocus = everFocused = true;
    event.Skip();
}

void TavFullScreenDlg::OnKillFocus(wxFocusEvent& event) {
    hasFocus = false;
    CheckFocusLoss();
    event.Skip();
}

// The toolkit reports the window losing the input as a deactivation rather than always as
// a focus loss; both count.
void TavFullScreenDlg::OnActivate(wxActivateEvent& event) {
    if (event.GetActive()) {
        hasFocus = everFocused = true;
        // Keys reach the dialog only while its own widget is the focused one.
        if (!ended && FindFocus() != this) SetFocus();
    } else {
        hasFocus = false;
        CheckFocusLoss();
    }
    event.Skip();
}

void TavFullScreenDlg::CheckFocusLoss() {
    // Only another window holding the input is the user turning away: a moment with no
    // focused window (window-manager transitions) is not, and before the overlay ever had
    // the input there is nothing to lose; the next pointer move takes it.
    if (ended || !everFocused) return;
    platform::Platform& p = platform::Get();
    const platform::WindowHandle own = p.NativeWindow(this);
    if (!own || p.InputFocusOf(own) != platform::Platform::FocusPlace::Elsewhere) return;
    // Covering the desk, the overlay holds the keyboard; the window manager, which
    // does not know it, moves the focus to windows under it: take it back.
    if (coversDesk)
        p.TakeInputFocus(own);
    else
        EndSelection(false);
}

void TavFullScreenDlg::OnMotion(wxMouseEvent& event) {
    // A window framed with Tab stays until the pointer really moves.
    const wxPoint cur = PointerOf(event);
    if (framedByKeyboard && cur == lastTracked) {
        event.Skip();
        return;
    }
    framedByKeyboard = false;
    TrackPointer(cur);
    KeepInputFocus();
    event.Skip();
}

void TavFullScreenDlg::KeepInputFocus() {
    if (ended || hasFocus || !IsShown()) return;
    platform::Platform& p = platform::Get();
    const platform::WindowHandle own = p.NativeWindow(this);
    if (!own) return;
    const platform::Platform::FocusPlace place = p.InputFocusOf(own);
    if (place == platform::Platform::FocusPlace::Here) {
        hasFocus = everFocused = true;
        SetFocus();
        return;
    }
    // Another window took the input after the overlay had it; its loss is on the way.
    if (place == platform::Platform::FocusPlace::Elsewhere && everFocused && !coversDesk) {
        EndSelection(false);
        return;
    }
    SetFocus();
    p.TakeInputFocus(own);
}

void TavFullScreenDlg::MoveTipAwayFrom(const wxMouseEvent& event) {
    if (tip && tip->AvoidPointer(this, event)) tip->Invalidate(this, false);
}

void TavFullScreenDlg::CatchUpWith(const wxPoint& cur) {
    if (!tracked || cur != lastTracked) TrackPointer(cur);
}

void TavFullScreenDlg::TrackPointer(const wxPoint& cur) {
    tracked = true;
    lastTracked = cur;
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(cur);
    BeginFrameChange();
    switch (Settings().mode) {
        case CaptureMode::Window:
        case CaptureMode::Scrolling: {
            MoveTipAwayFrom(event);
            if (!windowTree) break;
            WindowHit hit = windowTree->HitTest(cur);
            if (!hit.node) hit = WindowHit{windowTree, false, cur};
            SetCurrentHit(hit);
            currentHit.point = cur;
            break;
        }
        case CaptureMode::Region: {
            if (!tip) break;
            DrawRegionFrame(1, selectedRegion);
            tip->showExtras = false;
            tip->InvalidateExtras(this, false);
            const CaptureSettings& settings = Settings();
            RegionFollow follow = FollowPointer(
                points, cur, wxSize(settings.regionFixedWidth, settings.regionFixedHeight));
            if (follow.changed)
                selectedRegion =
                    follow.selection.IsEmpty() ? wxRegion() : wxRegion(follow.selection);
            if (frozenScreen) tip->UpdateExtras(follow.corners, *frozenScreen);
            tip->showExtras = true;
            tip->InvalidateExtras(this, false);
            DrawRegionFrame(1, selectedRegion);
            MoveTipAwayFrom(event);
            break;
        }
        default:
            break;
    }
    EndFrameChange();
    if (IsShown()) Update();
}

void TavFullScreenDlg::SetCurrentHit(const WindowHit& hit) {
    if (!hit.node || (hit.node == currentHit.node && hit.inClient == currentHit.inClient)) return;
    DrawHitFrame(currentHit);
    currentHit = hit;
    DrawHitFrame(currentHit);
    if (Settings().mode == CaptureMode::Scrolling) {
        const wxCursor* cursor =
            hit.inClient && scrollCursor ? scrollCursor.get() : handCursor.get();
        if (cursor && cursor->IsOk()) SetCursor(*cursor);
    }
}

void TavFullScreenDlg::DrawHitFrame(const WindowHit& hit) {
    if (!hit.node) return;
    DrawRegionFrame(5, HitArea(hit));
}

void TavFullScreenDlg::DrawRegionFrame(int width, const wxRegion& region) {
    if (!region.IsOk() || region.IsEmpty()) return;
    const wxRegion pixels = FramePixels(region, width);
    if (shownFrame.IsOk() && !shownFrame.IsEmpty())
        shownFrame.Xor(pixels);
    else
        shownFrame = pixels;
    if (!inPointerStep) {
        // Outside a pointer step: repaint the toggled pixels now.
        for (wxRegionIterator it(pixels); it; ++it) RefreshRect(it.GetRect(), false);
    }
}

void TavFullScreenDlg::BeginFrameChange() {
    frameBefore = shownFrame;
    inPointerStep = true;
}

void TavFullScreenDlg::EndFrameChange() {
    wxRegion changed(frameBefore);
    if (changed.IsOk() && !changed.IsEmpty())
        changed.Xor(shownFrame);
    else
        changed = shownFrame;
    frameBefore = wxRegion();
    inPointerStep = false;
    for (wxRegionIterator it(changed); it; ++it) RefreshRect(it.GetRect(), false);
}
