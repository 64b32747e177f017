// Frame pixels of windows and regions.
#include "overlay/FrameGeometry.h"

wxRegion HitArea(const WindowHit& hit) {
    if (!hit.node) return wxRegion();
    const WindowNode& node = *hit.node;
    if (node.hasRegion && node.region.IsOk() && !node.region.IsEmpty()) {
        wxRegion area(node.region);
        if (hit.inClient)
            area.Intersect(wxRect(node.windowOrigin.x + node.clientRect.x,
                                  node.windowOrigin.y + node.clientRect.y, node.clientRect.width,
                                  node.clientRect.height));
        return area;
    }
    const wxRect rect = node.GetCaptureRect(hit.inClient);
    if (rect.width <= 0 || rect.height <= 0) return wxRegion();
    return wxRegion(rect);
}

wxRegion FramePixels(const wxRegion& area, int width) {
    if (!area.IsOk() || area.IsEmpty() || width < 1) return wxRegion();
    // The inside that stays unframed: pixels whose neighbours `width` away in the four
    // directions all belong to the area.
    wxRegion inside(area);
    const int shifts[4][2] = {{width, 0}, {-width, 0}, {0, width}, {0, -width}};
    for (const auto& s : shifts) {
        wxRegion moved(area);
        moved.Offset(s[0], s[1]);
        inside.Intersect(moved);
    }
    wxRegion frame(area);
    frame.Subtract(inside);
    return frame;
}
