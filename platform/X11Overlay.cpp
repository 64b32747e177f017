// Overlay support on X11: where the input focus is, taking it back (through the
// window manager, then directly), and painting the frozen screen fast.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

#include <cstdint>
#include <cstring>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Platform.h"
#include "platform/X11Support.h"

namespace platform {
namespace {
// The picture in the form the toolkit's drawing library paints from without converting:
// a server-side pixmap where possible, so that a paint is a copy inside the server
// instead of sending the whole picture again; otherwise an image in our memory.
class CairoPaintSource : public Platform::PaintSource {
public:
    explicit CairoPaintSource(cairo_surface_t* surface,
                              std::unique_ptr<X11Platform::PixmapLease> pixmap = nullptr)
        : surface(surface), pixmap(std::move(pixmap)) {}
    ~CairoPaintSource() override {
        // The surface goes before the pixmap it draws from.
        cairo_surface_destroy(surface);
    }
    CairoPaintSource(const CairoPaintSource&) = delete;
    CairoPaintSource& operator=(const CairoPaintSource&) = delete;
    cairo_surface_t* const surface;

private:
    const std::unique_ptr<X11Platform::PixmapLease> pixmap;
};
}  // namespace

Platform::FocusPlace X11Platform::InputFocusOf(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return FocusPlace::Nowhere;
    X11ErrorTrap trap(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return FocusPlace::Nowhere;
    // The focus may sit on a window inside ours.
    for (Window at : Ancestry(display, focus))
        if (at == window) return FocusPlace::Here;
    return FocusPlace::Elsewhere;
}

void X11Platform::TakeInputFocus(WindowHandle window) {
    Display* display = XDisplay();
    if (!display || !window) return;
    X11ErrorTrap trap(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    // Ask the window manager first (it raises the frame and marks the window active),
    // so that focus-stealing prevention does not refuse it.
    RequestActivation(display, attributes.root, window);
    XRaiseWindow(display, window);
    if (attributes.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

std::unique_ptr<Platform::PaintSource> X11Platform::PreparePaintSource(const wxImage& picture) {
    if (!picture.IsOk()) return nullptr;
    const int width = picture.GetWidth(), height = picture.GetHeight();
    if (auto pixmap = UploadPixmap(picture)) {
        Display* display = XDisplay();
        cairo_surface_t* surface = cairo_xlib_surface_create(
            display, pixmap->pixmap, DefaultVisual(display, DefaultScreen(display)), width, height);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            return std::make_unique<CairoPaintSource>(surface, std::move(pixmap));
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* source = picture.GetData();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x, source += 3)
            row[x] = (std::uint32_t{source[0]} << 16) | (std::uint32_t{source[1]} << 8) | source[2];
    }
    cairo_surface_mark_dirty(surface);
    return std::make_unique<CairoPaintSource>(surface);
}

bool X11Platform::PaintFrom(wxDC& dc, const PaintSource& source, const wxRect& area) {
    const auto* prepared = dynamic_cast<const CairoPaintSource*>(&source);
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    if (!prepared || !graphics) return false;
    auto* cr = static_cast<cairo_t*>(graphics->GetNativeContext());
    if (!cr) return false;
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, prepared->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace platform
