// The editor's view: painting the visible part, and pointer, wheel and typing.
#include "editor/EditorCanvas.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/LabelShapes.h"
#include "editor/ShapeFactory.h"
#include "editor/ViewScaler.h"
#include "platform/DeskGeometry.h"
#include "platform/Platform.h"

namespace {
// Each Ctrl+wheel notch multiplies the zoom by this factor, so two notches up give 1.5625.
constexpr double ZoomStep = 1.25;
constexpr int HandleRadius = 5;  // logical pixels, whatever the zoom
// Measured in logical pixels; Slack() turns it into picture pixels for the current zoom.
constexpr int PickSlack = 4;

// The box between two points has a non-negative size whichever way the drag went: (10,20) and
// (4,25) give (4,20,6,5).
wxRect2DDouble Normalized(const wxPoint2DDouble& a, const wxPoint2DDouble& b) {
    return wxRect2DDouble(std::min(a.m_x, b.m_x), std::min(a.m_y, b.m_y), std::fabs(b.m_x - a.m_x),
                          std::fabs(b.m_y - a.m_y));
}
}  // namespace

// The canvas keeps a reference to the document and takes over its `changed` callback, so the
// document must outlive the canvas.
EditorCanvas::EditorCanvas(wxWindow* parent, EditDocument& document)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      document(document) {
    // With paint-style backgrounds, no erase happens; OnPaint covers the whole client area from
    // the base surface.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The space around the picture follows the desktop's light or dark theme.
    backdrop =
        wxSystemSettings::GetAppearance().IsDark() ? wxColour(32, 32, 34) : wxColour(200, 200, 204);
    // The mapping gets the picture size and the current client size before the first size event
    // arrives, so early paints have a valid zoom and origin.
    mapping.SetPicture(document.PictureSize());
    mapping.SetView(GetClientSize(), GetContentScaleFactor());
    // This replaces any earlier `changed` callback: only this canvas hears about document changes.
    document.changed = [this] { DocumentChanged(); };
    Bind(wxEVT_PAINT, &EditorCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &EditorCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &EditorCanvas::OnLeftDown, this);
    // A double click goes to the same handler, which checks LeftDClick to open a text shape for
    // editing.
    Bind(wxEVT_LEFT_DCLICK, &EditorCanvas::OnLeftDown, this);
    Bind(wxEVT_MIDDLE_DOWN, &EditorCanvas::OnMiddleDown, this);
    Bind(wxEVT_MOTION, &EditorCanvas::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &EditorCanvas::OnLeftUp, this);
    // Releasing the middle button ends the drag the same way the left button does; for a middle
    // press that drag is always a pan.
    Bind(wxEVT_MIDDLE_UP, &EditorCanvas::OnLeftUp, this);
    Bind(wxEVT_MOUSEWHEEL, &EditorCanvas::OnWheel, this);
    Bind(wxEVT_SCROLLWIN_TOP, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &EditorCanvas::OnScroll, this);
    Bind(wxEVT_CHAR, &EditorCanvas::OnChar, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &EditorCanvas::OnCaptureLost, this);
}

// Text being typed is committed before the tool changes. Every tool but Select drops the
// selection, since handles are only used with Select.
void EditorCanvas::SetTool(EditorTool wanted) {
    FinishText();
    tool = wanted;
    if (tool != EditorTool::Select && selected >= 0) {
        selected = -1;
        Refresh();
    }
    SetCursor(tool == EditorTool::Select ? wxNullCursor : wxCursor(wxCURSOR_CROSS));
    if (stateChanged) stateChanged();
}

// Text still being typed lives outside the document and is changed in place. A selected shape is
// cloned, changed and replaced, which makes an undo step. Document shapes are never modified in
// place, and UpdateBase's pointer comparison relies on that.
void EditorCanvas::ApplyStyle(const std::function<void(Shape&)>& change) {
    if (text) {
        change(*text);
        Refresh();
    } else if (selected >= 0 && selected < static_cast<int>(document.Shapes().size())) {
        ShapePtr changed = document.Shapes()[selected]->Clone();
        change(*changed);
        document.ReplaceShape(selected, changed);
    }
}

void EditorCanvas::SetColour(const wxColour& wanted) {
    colour = wanted;
    ApplyStyle([&](Shape& shape) { shape.colour = wanted; });
}

void EditorCanvas::SetLineWidth(double width) {
    lineWidth = width;
    ApplyStyle([&](Shape& shape) {
        // Text shapes keep their own width; only the other kinds take the line width.
        if (shape.Kind() != ShapeKind::Text) shape.width = width;
    });
}

void EditorCanvas::SetFontSize(double size) {
    fontSize = size;
    ApplyStyle([&](Shape& shape) {
        if (auto label = dynamic_cast<TextShape*>(&shape)) label->size = size;
    });
}

void EditorCanvas::ZoomToFit() {
    // Once a zoom is chosen, OnSize stops refitting the picture to the window.
    zoomChosen = true;
    mapping.SetZoom(mapping.FitZoom());
    ViewChanged();
}

void EditorCanvas::ZoomToActual() {
    zoomChosen = true;
    mapping.SetZoom(1);
    ViewChanged();
}

void EditorCanvas::ZoomBy(double factor, const wxPoint& anchor) {
    zoomChosen = true;
    mapping.SetZoom(mapping.Zoom() * factor, anchor);
    ViewChanged();
}

// Toolbar zooming keeps the point at the middle of the client area fixed.
void EditorCanvas::ZoomBy(double factor) {
    const wxSize size = GetClientSize();
    ZoomBy(factor, wxPoint(size.x / 2, size.y / 2));
}

// dx and dy are logical pixels, but the mapping scrolls in device pixels: at scale 2, a 60-pixel
// wheel step moves 120 device pixels. The view is redrawn only if the scroll position actually
// moved.
void EditorCanvas::ScrollView(int dx, int dy) {
    const wxPoint before = mapping.Scroll();
    mapping.ScrollBy(static_cast<int>(dx * mapping.Scale()),
                     static_cast<int>(dy * mapping.Scale()));
    if (mapping.Scroll() != before) ViewChanged();
}

// An undo or redo may remove the shape being dragged, so a move or resize is dropped without
// committing.
void EditorCanvas::DocumentChanged() {
    // A step undone or redone may take away the shape in hand or the selected one.
    if (drag == Drag::Move || drag == Drag::Resize) {
        drag = Drag::None;
        moving.reset();
        leftOut = -1;
        if (HasCapture()) ReleaseMouse();
    }
    // Removing shapes can leave the selection index past the end.
    if (selected >= static_cast<int>(document.Shapes().size())) selected = -1;
    Refresh();
    if (stateChanged) stateChanged();
}

void EditorCanvas::ViewChanged() {
    // A zoom, scroll or size change invalidates every pixel of the base, so it is redrawn whole at
    // the next paint.
    baseValid = false;
    UpdateScrollbars();
    Refresh();
}

// The scrollbars work in logical units: device values are divided by the scale and rounded. At
// scale 2, a 3000-pixel device extent becomes 1500.
void EditorCanvas::UpdateScrollbars() {
    const double scale = mapping.Scale();
    const wxSize extent = mapping.Extent(), device = mapping.ViewDevice();
    const wxPoint scroll = mapping.Scroll();
    const auto units = [scale](int device) {
        return static_cast<int>(std::lround(device / scale));
    };
    SetScrollbar(wxHORIZONTAL, units(scroll.x), units(device.x), units(extent.x));
    SetScrollbar(wxVERTICAL, units(scroll.y), units(device.y), units(extent.y));
}

void EditorCanvas::OnSize(wxSizeEvent& event) {
    mapping.SetView(GetClientSize(), GetContentScaleFactor());
    // Until the user picks a zoom, the picture follows the window's size.
    if (!zoomChosen) mapping.SetZoom(mapping.StartZoom(), wxPoint());
    ViewChanged();
    event.Skip();
}

void EditorCanvas::SurfaceRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

// Converts a picture rectangle to the device rectangle that covers it. It floors and ceils, adds
// one pixel on each side for antialiased edges, and clips to the view. At zoom 2 with origin x 10,
// picture x 5 and width 3 give left 19 and right 27.
wxRect EditorCanvas::DeviceArea(const wxRect& area) const {
    const double zoom = mapping.Zoom();
    const wxPoint origin = mapping.Origin();
    const int left = static_cast<int>(std::floor(area.x * zoom + origin.x)) - 1;
    const int top = static_cast<int>(std::floor(area.y * zoom + origin.y)) - 1;
    const int right = static_cast<int>(std::ceil((area.x + area.width) * zoom + origin.x)) + 1;
    const int bottom = static_cast<int>(std::ceil((area.y + area.height) * zoom + origin.y)) + 1;
    return wxRect(left, top, right - left, bottom - top).Intersect(wxRect(mapping.ViewDevice()));
}

// The base surface holds the backdrop, the scaled picture, the committed shapes and the crop
// dimming, all in device pixels. It is recreated when the window's device size changes, and only
// the areas that changed since the last paint are redrawn.
void EditorCanvas::UpdateBase() {
    mapping.SetView(GetClientSize(), GetContentScaleFactor());
    const wxSize device = mapping.ViewDevice();
    if (!base || cairo_image_surface_get_width(base.get()) != device.x ||
        cairo_image_surface_get_height(base.get()) != device.y) {
        base.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, device.x, device.y));
        baseValid = false;
    }
    // The shape list the base should show: every shape except `leftOut`, which is being dragged or
    // typed and is drawn by the overlay instead.
    std::vector<ShapePtr> shapes;
    shapes.reserve(document.Shapes().size());
    for (size_t i = 0; i < document.Shapes().size(); ++i)
        if (static_cast<int>(i) != leftOut) shapes.push_back(document.Shapes()[i]);
    // A crop change dims a different region across the picture, so the whole base is redrawn.
    if (!baseValid || document.Crop() != baseCrop) {
        DrawBase(wxRect(device));
    } else {
        // Shapes are never changed in place, so the lists agree up to the first changed,
        // added or removed one; only what the shapes after it reach is drawn again.
        size_t same = 0;
        while (same < shapes.size() && same < baseShapes.size() && shapes[same] == baseShapes[same])
            ++same;
        // The redrawn area covers every shape from the first mismatch on, in both the new and the
        // old list: old ones are erased and new ones drawn. Undoing the last added shape leaves
        // only that shape's bounds to redraw.
        wxRect changed;
        for (const std::vector<ShapePtr>* list : {&shapes, &baseShapes})
            for (size_t i = same; i < list->size(); ++i) changed.Union((*list)[i]->Bounds());
        if (!changed.IsEmpty()) DrawBase(DeviceArea(changed));
    }
    // The stored list is compared against at the next paint; its shared pointers also keep the old
    // shapes alive until then.
    baseShapes = std::move(shapes);
    baseCrop = document.Crop();
    baseValid = true;
}

// Redraws one device rectangle of the base, clipped to it. The rectangle is added to `unshown` so
// that the next paint uploads it to the server-side copy.
void EditorCanvas::DrawBase(const wxRect& area) {
    if (area.IsEmpty() || cairo_surface_status(base.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_t* surface = base.get();
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t around = (std::uint32_t{backdrop.Red()} << 16) |
                                 (std::uint32_t{backdrop.Green()} << 8) | backdrop.Blue();
    // The area is cleared to the backdrop colour, packed as 0x00RRGGBB to match RGB24, before the
    // picture is scaled over it.
    for (int y = area.y; y < area.GetBottom() + 1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        std::fill(row + area.x, row + area.x + area.width, around);
    }
    const double zoom = mapping.Zoom();
    const wxPoint origin = mapping.Origin();
    ScalePictureToView(document.Original(), zoom, origin, area,
                       reinterpret_cast<std::uint32_t*>(pixels), stride);
    // The pixels were written directly after the flush, so cairo is told which rectangle changed.
    cairo_surface_mark_dirty_rectangle(surface, area.x, area.y, area.width, area.height);
    unshown.Union(area);

    const wxRect crop = document.Crop();
    const bool cropped = crop != wxRect(document.PictureSize());
    // With no shapes and no crop, the scaled picture is already all there is.
    if (document.Shapes().empty() && !cropped) return;
    // The picture pixels this area shows, partly shown ones included.
    const int left = static_cast<int>(std::floor((area.x - origin.x) / zoom));
    const int top = static_cast<int>(std::floor((area.y - origin.y) / zoom));
    const int right = static_cast<int>(std::ceil((area.x + area.width - origin.x) / zoom));
    const int bottom = static_cast<int>(std::ceil((area.y + area.height - origin.y) / zoom));
    const wxRect visible =
        wxRect(left, top, right - left, bottom - top).Intersect(wxRect(document.PictureSize()));
    // The clip keeps shapes that cross the area's edge from painting over parts of the base that
    // are not being redrawn.
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromNative(cr));
        // Translating and then scaling puts picture point p at origin + p*zoom in device pixels,
        // the same mapping that DeviceArea uses.
        gc->Translate(origin.x, origin.y);
        gc->Scale(zoom, zoom);
        if (!visible.IsEmpty()) document.DrawShapes(*gc, visible, leftOut);
        if (cropped) {
            // What the crop leaves out shows dimmed.
            wxGraphicsPath outside = gc->CreatePath();
            // With the even-odd rule, the crop rectangle inside the picture rectangle becomes a
            // hole, so only what the crop leaves out is darkened.
            outside.AddRectangle(0, 0, document.PictureSize().x, document.PictureSize().y);
            outside.AddRectangle(crop.x, crop.y, crop.width, crop.height);
            gc->SetBrush(gc->CreateBrush(wxBrush(wxColour(0, 0, 0, 150))));
            gc->FillPath(outside, wxODDEVEN_RULE);
        }
    }
    cairo_destroy(cr);
}

void EditorCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The base is brought up to date before it is copied, so the areas redrawn now are in
    // `unshown` for the upload below.
    UpdateBase();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr) return;
    const int width = cairo_image_surface_get_width(base.get());
    const int height = cairo_image_surface_get_height(base.get());
    // The copy is remade on the first paint and on each size change, and all of it then counts as
    // not yet uploaded.
    if (!shown || shownSize != wxSize(width, height)) {
        // A surface like the window's (a pixmap in the display server on X11): a paint
        // then copies inside the server, and only changed parts of the base are sent.
        shown.reset(
            cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR, width, height));
        // A device scale of 1 and an offset of 0 make the copy's pixels match the base one to one,
        // whatever scale the window's own surface carries.
        cairo_surface_set_device_scale(shown.get(), 1, 1);
        cairo_surface_set_device_offset(shown.get(), 0, 0);
        shownSize = wxSize(width, height);
        unshown = wxRect(shownSize);
    }
    if (!unshown.IsEmpty()) {
        cairo_t* upload = cairo_create(shown.get());
        cairo_set_source_surface(upload, base.get(), 0, 0);
        // SOURCE replaces the pixels instead of blending them with the old ones.
        cairo_set_operator(upload, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(upload, unshown.x, unshown.y, unshown.width, unshown.height);
        cairo_fill(upload);
        cairo_destroy(upload);
        unshown = wxRect();
    }
    // The base is in device pixels: copied one to one, only where the toolkit repaints.
    cairo_save(cr);
    // The context works in logical units; scaling by 1/Scale makes one unit a device pixel. At
    // scale 2, a 2000-pixel base fills a 1000-unit window.
    cairo_scale(cr, 1 / mapping.Scale(), 1 / mapping.Scale());
    cairo_set_source_surface(cr, shown.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // The overlay and the selection are drawn fresh on every paint and never enter the base, so a
    // drag only repaints the small area it refreshes.
    DrawOverlay(*gc);
    DrawSelection(*gc);
    ++paints;
}

void EditorCanvas::DrawOverlay(wxGraphicsContext& gc) {
    // At most one in-progress shape is drawn: a new drawing first, then a moved shape, then text.
    const Shape* top = drawing  ? drawing.get()
                       : moving ? moving.get()
                       : text   ? text.get()
                                : nullptr;
    const bool showCrop = drag == Drag::Crop;
    if (!top && !showCrop) return;
    const double scale = mapping.Scale(), zoom = mapping.Zoom();
    const wxPoint origin = mapping.Origin();
    gc.PushState();
    // The transforms go from logical units to device pixels, then to the picture's user space, the
    // same space DrawBase uses.
    gc.Scale(1 / scale, 1 / scale);
    gc.Translate(origin.x, origin.y);
    gc.Scale(zoom, zoom);
    if (top) top->Draw(gc, ShapeCanvas{document.Original(), mapping.VisiblePicture()});
    if (text) {
        const wxRect2DDouble caret = text->CaretBox();
        gc.SetPen(wxNullGraphicsPen);
        gc.SetBrush(gc.CreateBrush(wxBrush(text->colour)));
        gc.DrawRectangle(caret.m_x, caret.m_y, caret.m_width, caret.m_height);
    }
    if (showCrop) {
        // Under the 1/scale and zoom transforms, a width of 1.5*scale/zoom picture units comes out
        // as 1.5 logical pixels at any zoom.
        wxGraphicsPenInfo dashes(*wxWHITE, 1.5 / zoom * scale, wxPENSTYLE_SHORT_DASH);
        gc.SetPen(gc.CreatePen(dashes));
        gc.SetBrush(wxNullGraphicsBrush);
        gc.DrawRectangle(cropping.m_x, cropping.m_y, cropping.m_width, cropping.m_height);
    }
    gc.PopState();
}

void EditorCanvas::DrawSelection(wxGraphicsContext& gc) {
    if (selected < 0 || selected >= static_cast<int>(document.Shapes().size())) return;
    // During a drag, the frame follows the moved copy, not the document's shape.
    const Shape& shape = moving ? *moving : *document.Shapes()[selected];
    const wxRect2DDouble frame = shape.Frame();
    const wxPoint2DDouble a = mapping.ToLogical(frame.GetLeftTop());
    const wxPoint2DDouble b = mapping.ToLogical(frame.GetRightBottom());
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(0, 120, 215), 1, wxPENSTYLE_SHORT_DASH)));
    gc.SetBrush(wxNullGraphicsBrush);
    gc.DrawRectangle(a.m_x, a.m_y, b.m_x - a.m_x, b.m_y - a.m_y);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(0, 120, 215), 1)));
    gc.SetBrush(gc.CreateBrush(wxBrush(*wxWHITE)));
    // The handles use the same corner order as HandleAt and OnMotion (left-top, right-top,
    // right-bottom, left-bottom), so index+2 mod 4 is always the opposite corner.
    for (const wxPoint2DDouble& corner :
         {a, wxPoint2DDouble(b.m_x, a.m_y), b, wxPoint2DDouble(a.m_x, b.m_y)})
        gc.DrawRectangle(corner.m_x - HandleRadius, corner.m_y - HandleRadius, 2 * HandleRadius,
                         2 * HandleRadius);
}

void EditorCanvas::RefreshPicture(const wxRect& area) {
    // The inflation also repaints the selection frame and handles, which reach HandleRadius
    // logical pixels beyond the shape.
    RefreshRect(mapping.ToLogical(area).Inflate(HandleRadius + 2), false);
}

double EditorCanvas::Slack() const {
    // PickSlack logical pixels become device pixels times the scale, then picture pixels divided
    // by the zoom. At scale 2 and zoom 4, that is 2 picture pixels.
    return PickSlack * mapping.Scale() / mapping.Zoom();
}

// Only the selected shape has handles. A handle is hit within HandleRadius+1 logical pixels of its
// corner on each axis, and its corner index is returned.
int EditorCanvas::HandleAt(const wxPoint& logical) const {
    if (selected < 0 || selected >= static_cast<int>(document.Shapes().size())) return -1;
    const wxRect2DDouble frame = document.Shapes()[selected]->Frame();
    const wxPoint2DDouble corners[] = {frame.GetLeftTop(), frame.GetRightTop(),
                                       frame.GetRightBottom(), frame.GetLeftBottom()};
    for (int i = 0; i < 4; ++i) {
        const wxPoint2DDouble at = mapping.ToLogical(corners[i]);
        if (std::fabs(at.m_x - logical.x) <= HandleRadius + 1 &&
            std::fabs(at.m_y - logical.y) <= HandleRadius + 1)
            return i;
    }
    return -1;
}

void EditorCanvas::StartText(const wxPoint2DDouble& at, int index) {
    textIndex = index;
    if (index >= 0) {
        // An existing text shape is edited as a clone, and `leftOut` hides the original in the
        // base, so the document stays unchanged until FinishText.
        text = std::static_pointer_cast<TextShape>(document.Shapes()[index]->Clone());
        leftOut = index;
    } else {
        text =
            std::static_pointer_cast<TextShape>(MakeShape(ShapeKind::Text, at, colour, lineWidth));
        text->size = fontSize;
    }
    Refresh();
}

void EditorCanvas::FinishText() {
    if (!text) return;
    // All edit state is cleared before the document is touched, so the change notification and the
    // repaint it triggers see no text being typed.
    std::shared_ptr<TextShape> done = std::move(text);
    const int index = textIndex;
    text.reset();
    textIndex = -1;
    leftOut = -1;
    // After an undo or redo, the edited index may no longer hold a text shape; the typed text is
    // then added as a new shape.
    const bool stillThere = index >= 0 && index < static_cast<int>(document.Shapes().size()) &&
                            document.Shapes()[index]->Kind() == ShapeKind::Text;
    // Outcomes: new empty text is dropped, existing text that was emptied is removed, and existing
    // text with no change in text, colour or size makes no undo step.
    if (!stillThere) {
        if (!done->IsEmpty()) document.AddShape(done);
    } else if (done->IsEmpty()) {
        document.RemoveShape(index);
    } else {
        const auto& before = static_cast<const TextShape&>(*document.Shapes()[index]);
        if (before.text != done->text || before.colour != done->colour || before.size != done->size)
            document.ReplaceShape(index, done);
    }
    Refresh();
}

void EditorCanvas::DeleteSelection() {
    if (selected < 0) return;
    const int index = selected;
    // The selection is cleared first; otherwise, after the removal, it would fall on whichever
    // shape moved into that index.
    selected = -1;
    document.RemoveShape(index);
}

wxPoint2DDouble EditorCanvas::PictureAt(const wxMouseEvent& event) const {
    // Fractional scales are rounded to whole numbers; at 1 or below, the event's position is used
    // as it is.
    const int scale = wxRound(mapping.Scale());
    if (scale <= 1) return mapping.ToPicture(event.GetPosition());
    // At a scale above 1 the toolkit reports the pointer in its own, coarser units: a mark
    // would start or end up to a pixel away from it. The device pixel is read, and taken
    // while it still lies in the event's unit.
    const DeskMapping view(wxPoint(0, 0), scale);
    wxPoint read;
    // `read` is handed on only when the platform could read the pointer; otherwise PointerToDevice
    // works from the event position alone.
    const bool known = platform::Get().PointerInWindow(const_cast<EditorCanvas*>(this), read);
    return mapping.DeviceToPicture(
        view.PointerToDevice(event.GetPosition(), known ? &read : nullptr));
}

void EditorCanvas::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    // A press while another drag is running, such as a middle-button pan, is ignored.
    if (drag != Drag::None) return;
    const wxPoint2DDouble at = PictureAt(event);
    if (text) {
        // A click on the text being edited keeps editing it; a click anywhere else commits it and
        // goes on as a normal press.
        if (text->HitTest(at, Slack())) return;
        FinishText();
    }
    dragFromLogical = event.GetPosition();
    dragFrom = at;

    ShapeKind kind;
    if (tool == EditorTool::Select) {
        handle = HandleAt(event.GetPosition());
        // A press on a handle keeps the current selection; otherwise the topmost shape under the
        // pointer is picked.
        const int hit = handle >= 0 ? selected : document.ShapeAt(at, Slack());
        if (hit < 0) {
            selected = -1;
            drag = Drag::Pan;
        } else {
            selected = hit;
            // The drag works on a clone; `frameBefore` anchors a resize, and `leftOut` hides the
            // original in the base.
            moving = document.Shapes()[hit]->Clone();
            frameBefore = moving->Frame();
            leftOut = hit;
            drag = handle >= 0 ? Drag::Resize : Drag::Move;
            // A double click on a text shape opens it for typing instead of moving it.
            if (event.LeftDClick() && moving->Kind() == ShapeKind::Text) {
                moving.reset();
                leftOut = -1;
                drag = Drag::None;
                StartText(at, hit);
                return;
            }
        }
        Refresh();
    } else if (tool == EditorTool::Crop) {
        cropping = wxRect2DDouble(at.m_x, at.m_y, 0, 0);
        drag = Drag::Crop;
    } else if (tool == EditorTool::Text) {
        const int hit = document.ShapeAt(at, Slack());
        const bool onText = hit >= 0 && document.Shapes()[hit]->Kind() == ShapeKind::Text;
        StartText(at, onText ? hit : -1);
        return;
    } else if (tool == EditorTool::StepMarker) {
        // A step marker is added at once with the next free number and starts no drag.
        auto marker = std::static_pointer_cast<StepMarkerShape>(
            MakeShape(ShapeKind::StepMarker, at, colour, lineWidth));
        marker->number = document.NextStepNumber();
        document.AddShape(marker);
        return;
    } else if (ShapeKindOf(tool, kind)) {
        // Highlighter strokes are at least 12 wide, otherwise four times the line width: line
        // width 2 gives 12, and line width 5 gives 20.
        const double width =
            kind == ShapeKind::Highlighter ? std::max(12.0, lineWidth * 4) : lineWidth;
        drawing = MakeShape(kind, at, colour, width);
        // The new shape is held inside the picture already while it is drawn, the same way
        // AddShape would hold it.
        document.HoldInside(*drawing);
        drag = Drag::Draw;
    }
    // Capturing the mouse keeps motion and release events coming when the pointer leaves the
    // window; a lost capture ends the drag.
    if (drag != Drag::None && !HasCapture()) CaptureMouse();
}

void EditorCanvas::OnMiddleDown(wxMouseEvent& event) {
    if (drag != Drag::None) return;
    dragFromLogical = event.GetPosition();
    drag = Drag::Pan;
    if (!HasCapture()) CaptureMouse();
}

void EditorCanvas::OnMotion(wxMouseEvent& event) {
    if (drag == Drag::None) return;
    const wxPoint2DDouble at = PictureAt(event);
    switch (drag) {
        case Drag::Draw: {
            const wxRect before = drawing->Bounds();
            drawing->DragTo(at);
            // DraggedArea is given the bounds from before the step, so both the old and the new
            // stroke are repainted.
            RefreshPicture(drawing->DraggedArea(before));
            break;
        }
        case Drag::Move:
        case Drag::Resize: {
            const wxRect before = moving->Bounds();
            // Each step clones the document's shape afresh and applies the whole offset from
            // `dragFrom`, so no error builds up over many small moves.
            ShapePtr next = document.Shapes()[selected]->Clone();
            if (drag == Drag::Move) {
                next->MoveBy(at.m_x - dragFrom.m_x, at.m_y - dragFrom.m_y);
            } else {
                // The dragged corner follows the pointer; the opposite one stays.
                const wxPoint2DDouble corners[] = {
                    frameBefore.GetLeftTop(), frameBefore.GetRightTop(),
                    frameBefore.GetRightBottom(), frameBefore.GetLeftBottom()};
                // The corner opposite the handle stays fixed. Since the box is normalized,
                // dragging past that corner flips the box instead of giving it a negative size.
                next->Reframe(Normalized(corners[(handle + 2) % 4], at));
            }
            document.HoldInside(*next);
            moving = next;
            RefreshPicture(before.Union(moving->Bounds()));
            break;
        }
        case Drag::Crop: {
            // The old box grows by one pixel on each axis, so its right and bottom edges are
            // repainted too.
            const wxRect before(cropping.m_x, cropping.m_y, cropping.m_width + 1,
                                cropping.m_height + 1);
            cropping = Normalized(dragFrom, at);
            RefreshPicture(before.Union(PixelsCovering(cropping)).Inflate(2));
            break;
        }
        case Drag::Pan: {
            // The view scrolls against the pointer's motion, and the start point moves on with
            // each event, so every delta covers one step only.
            const wxPoint delta = dragFromLogical - event.GetPosition();
            dragFromLogical = event.GetPosition();
            ScrollView(delta.x, delta.y);
            break;
        }
        case Drag::None:
            break;
    }
}

void EditorCanvas::EndDrag() {
    // The drag is cleared and the capture released before any document change, so the notification
    // and re-entry through the mouse handlers see no drag.
    const Drag ended = drag;
    drag = Drag::None;
    if (HasCapture()) ReleaseMouse();
    switch (ended) {
        case Drag::Draw: {
            ShapePtr done = std::move(drawing);
            drawing.reset();
            // A drawing with nothing in it, such as a click without a drag, is dropped.
            if (!done->IsEmpty()) document.AddShape(done);
            break;
        }
        case Drag::Move:
        case Drag::Resize: {
            ShapePtr done = std::move(moving);
            moving.reset();
            leftOut = -1;
            // A move or resize that ends on its starting frame makes no undo step.
            if (done->Frame() != document.Shapes()[selected]->Frame())
                document.ReplaceShape(selected, done);
            break;
        }
        case Drag::Crop:
            // A box under 2 pixels on either side is treated as a click and leaves the crop as it
            // is.
            if (cropping.m_width >= 2 && cropping.m_height >= 2)
                document.SetCrop(PixelsCovering(cropping));
            break;
        default:
            break;
    }
    Refresh();
}

void EditorCanvas::OnLeftUp(wxMouseEvent&) {
    if (drag != Drag::None) EndDrag();
}

void EditorCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (drag != Drag::None) EndDrag();
}

void EditorCanvas::OnWheel(wxMouseEvent& event) {
    // Only whole notches count: the division drops partial rotations, and the max keeps a zero
    // delta from dividing by zero.
    const int steps = event.GetWheelRotation() / std::max(event.GetWheelDelta(), 1);
    if (steps == 0) return;
    if (event.ControlDown()) {
        ZoomBy(std::pow(ZoomStep, steps), event.GetPosition());
        return;
    }
    // Each notch scrolls 60 logical pixels, and rotating forward scrolls toward the top. Shift or
    // a horizontal wheel scrolls across.
    const int distance = -steps * 60;
    const bool across = event.ShiftDown() || event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    ScrollView(across ? distance : 0, across ? 0 : distance);
}

// Works in the same logical units that UpdateScrollbars reports. A target is worked out, and only
// its difference from the current position is handed to ScrollView.
void EditorCanvas::OnScroll(wxScrollWinEvent& event) {
    const bool across = event.GetOrientation() == wxHORIZONTAL;
    const double scale = mapping.Scale();
    const wxPoint scroll = mapping.Scroll();
    const int now = static_cast<int>(std::lround((across ? scroll.x : scroll.y) / scale));
    const int page = across ? GetClientSize().x : GetClientSize().y;
    int to = now;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_TOP)
        to = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        to = 1 << 30;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        to = now - 40;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        to = now + 40;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        to = now - page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        to = now + page;
    else
        to = event.GetPosition();
    ScrollView(across ? to - now : 0, across ? 0 : to - now);
}

void EditorCanvas::OnChar(wxKeyEvent& event) {
    // Typing only matters while text is being edited; otherwise the key goes on to other handlers.
    if (!text) {
        event.Skip();
        return;
    }
    const wxRect before = text->Bounds();
    const int key = event.GetKeyCode();
    if (key == WXK_BACK) {
        if (!text->text.empty()) text->text.RemoveLast();
    } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        text->text += '\n';
    } else if (event.GetUnicodeKey() >= ' ' && !event.ControlDown()) {
        text->text += wxString(event.GetUnicodeKey());
    } else {
        event.Skip();
        return;
    }
    // The repaint area grows by the font size, so glyph parts and the caret outside the text
    // bounds are covered.
    RefreshPicture(before.Union(text->Bounds()).Inflate(static_cast<int>(text->size)));
}
