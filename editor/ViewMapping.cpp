// The editor view's zoom and scroll arithmetic.
#include "editor/ViewMapping.h"

#include <algorithm>
#include <cmath>

// Each side of the view is held to at least one logical unit, and a scale of zero or below falls
// back to 1, so ViewDevice is never empty and ToLogical never divides by zero. A new size or scale
// changes how far the picture can scroll, so Clamp runs last.
void ViewMapping::SetView(const wxSize& logical, double scale) {
    view = wxSize(std::max(logical.x, 1), std::max(logical.y, 1));
    this->scale = scale > 0 ? scale : 1;
    Clamp();
}

wxSize ViewMapping::ViewDevice() const {
    // Rounds to the nearest device pixel: 801 logical units at a scale of 1.5 are 1201.5, which
    // gives 1202.
    return wxSize(static_cast<int>(std::lround(view.x * scale)),
                  static_cast<int>(std::lround(view.y * scale)));
}

wxSize ViewMapping::Extent() const {
    // Rounds up so that a partly covered device pixel still counts: 101 picture pixels at zoom 0.5
    // take 51.
    return wxSize(static_cast<int>(std::ceil(picture.x * zoom)),
                  static_cast<int>(std::ceil(picture.y * zoom)));
}

double ViewMapping::FitZoom() const {
    const wxSize device = ViewDevice();
    // The smaller of the two ratios makes both axes fit: a 1600x900 view over a 3200x1200 picture
    // gives 0.5 and 0.75, so 0.5.
    return std::clamp(std::min(double(device.x) / picture.x, double(device.y) / picture.y), MinZoom,
                      1.0);
}

double ViewMapping::StartZoom() const {
    const double fit = FitZoom();
    // A view of 1000x800 over a picture of 1000x8000 fits at 0.1, which is below 0.25, so the view
    // starts at the width's ratio of 1.0.
    if (fit >= 0.25) return fit;
    return std::clamp(double(ViewDevice().x) / picture.x, MinZoom, 1.0);
}

void ViewMapping::SetZoom(double wanted, const wxPoint& anchor) {
    // The point is read before the zoom changes, because ToPicture uses the current zoom and
    // origin.
    const wxPoint2DDouble held = ToPicture(anchor);
    zoom = std::clamp(wanted, MinZoom, MaxZoom);
    // Bring the held picture point back under the anchor.
    scroll = wxPoint(static_cast<int>(std::lround(held.m_x * zoom - anchor.x * scale)),
                     static_cast<int>(std::lround(held.m_y * zoom - anchor.y * scale)));
    // Picture point 100 at zoom 2 lands 200 device pixels in. With an anchor at 50 and a scale of
    // 1, the scroll is 150. Clamp may then move the scroll, and a picture narrower than the view
    // is centred whatever the scroll is.
    Clamp();
}

void ViewMapping::ScrollTo(const wxPoint& device) {
    scroll = device;
    Clamp();
}

void ViewMapping::Clamp() {
    const wxSize extent = Extent(), device = ViewDevice();
    // The upper bound is 0 when the zoomed picture fits, so there is no scroll on that axis.
    scroll.x = std::clamp(scroll.x, 0, std::max(0, extent.x - device.x));
    scroll.y = std::clamp(scroll.y, 0, std::max(0, extent.y - device.y));
}

wxPoint ViewMapping::Origin() const {
    const wxSize extent = Extent(), device = ViewDevice();
    // A picture of 600 in a view of 1000 gets an origin of 200. The integer division rounds an odd
    // margin down.
    return wxPoint(extent.x < device.x ? (device.x - extent.x) / 2 : -scroll.x,
                   extent.y < device.y ? (device.y - extent.y) / 2 : -scroll.y);
}

wxPoint2DDouble ViewMapping::ToPicture(const wxPoint& logical) const {
    const wxPoint origin = Origin();
    return wxPoint2DDouble((logical.x * scale - origin.x) / zoom,
                           (logical.y * scale - origin.y) / zoom);
}

wxPoint2DDouble ViewMapping::DeviceToPicture(const wxPoint& device) const {
    const wxPoint origin = Origin();
    return wxPoint2DDouble((device.x - origin.x) / zoom, (device.y - origin.y) / zoom);
}

wxPoint2DDouble ViewMapping::ToLogical(const wxPoint2DDouble& p) const {
    const wxPoint origin = Origin();
    return wxPoint2DDouble((p.m_x * zoom + origin.x) / scale, (p.m_y * zoom + origin.y) / scale);
}

wxRect ViewMapping::ToLogical(const wxRect& area) const {
    const wxPoint2DDouble a = ToLogical(wxPoint2DDouble(area.x, area.y));
    const wxPoint2DDouble b = ToLogical(wxPoint2DDouble(area.x + area.width, area.y + area.height));
    const int left = static_cast<int>(std::floor(a.m_x)), top = static_cast<int>(std::floor(a.m_y));
    return wxRect(left, top, static_cast<int>(std::ceil(b.m_x)) - left,
                  static_cast<int>(std::ceil(b.m_y)) - top);
}

wxRect ViewMapping::VisiblePicture() const {
    const wxPoint origin = Origin();
    const wxSize device = ViewDevice();
    // The view's device span [0, device) is mapped back into picture pixels. Where the picture is
    // centred, left and top come out negative, and the intersection trims them.
    const int left = static_cast<int>(std::floor(-origin.x / zoom));
    const int top = static_cast<int>(std::floor(-origin.y / zoom));
    const int right = static_cast<int>(std::ceil((device.x - origin.x) / zoom));
    const int bottom = static_cast<int>(std::ceil((device.y - origin.y) / zoom));
    return wxRect(left, top, right - left, bottom - top).Intersect(wxRect(picture));
}
