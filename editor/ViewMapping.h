// Where picture pixels show in the editor's view: zoom, scroll and the screen's scale,
// and the one mapping from pointer positions back to picture pixels.
#pragma once

#include <wx/gdicmn.h>
#include <wx/geometry.h>

class ViewMapping {
public:
    static constexpr double MinZoom = 1.0 / 64, MaxZoom = 16;

    // The picture's size, the view's size in window (logical) units, and how many device
    // pixels a logical unit holds (2 on a doubled screen).
    void SetPicture(const wxSize& size) { picture = size; }
    void SetView(const wxSize& logical, double scale);

    double Zoom() const { return zoom; }
    // Picture pixels per device pixel; keeps `anchor` (logical) over the same picture point.
    void SetZoom(double zoom, const wxPoint& anchor);
    void SetZoom(double zoom) { SetZoom(zoom, wxPoint(view.x / 2, view.y / 2)); }
    // The whole picture in the view, never enlarged.
    double FitZoom() const;
    // What a new view starts with: the whole picture, unless that makes a long picture
    // too small to read; then its width.
    double StartZoom() const;

    // Scrolling, in device pixels from the picture's top left corner; held to the picture.
    wxPoint Scroll() const { return scroll; }
    void ScrollTo(const wxPoint& device);
    void ScrollBy(int dx, int dy) { ScrollTo(scroll + wxPoint(dx, dy)); }
    // The range scrolling can take on each axis: the zoomed picture's size in device pixels.
    wxSize Extent() const;
    wxSize ViewDevice() const;

    wxPoint2DDouble ToPicture(const wxPoint& logical) const;
    // The same from a device pixel of the view, finer than a logical unit at a scale above 1.
    wxPoint2DDouble DeviceToPicture(const wxPoint& device) const;
    wxPoint2DDouble ToLogical(const wxPoint2DDouble& picturePoint) const;
    // The logical rectangle that shows `area` of the picture, grown to whole units.
    wxRect ToLogical(const wxRect& area) const;
    // The picture pixels the view shows (partly shown ones included).
    wxRect VisiblePicture() const;
    // The offset of the picture's corner from the view's, in device pixels; negative
    // scroll centres a picture smaller than the view.
    wxPoint Origin() const;
    double Scale() const { return scale; }

private:
    void Clamp();
    wxSize picture{1, 1};
    wxSize view{1, 1};
    double scale = 1;
    double zoom = 1;
    wxPoint scroll;
};
