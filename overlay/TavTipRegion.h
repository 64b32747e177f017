// The tip of region mode: the hint box plus a magnifier at every corner of the selection.
#pragma once

#include <wx/image.h>

#include "overlay/TavTipBase.h"

struct Magnifier {
    wxImage image;    // the rendered box, B x B pixels
    wxRect rect;      // where the box lies on the overlay
    wxBitmap bitmap;  // image made paintable; rebuilt when the image changed
    bool bitmapStale = true;
};

class TavTipRegion : public TavTipBase {
public:
    TavTipRegion();
    ~TavTipRegion() override;

    std::vector<Magnifier> magnifiers;

    void PaintPart(wxDC& dc, const wxRect& update) override;
    void InvalidateExtras(wxWindow* window, bool now) override;
    void UpdateExtras(const std::vector<wxPoint>& corners, const Picture& screen) override;
    void BuildImage() override;

    // Rebuilds the magnifiers without rendering the hint box (tests and benchmarks).
    static void UpdateMagnifiers(std::vector<Magnifier>& magnifiers,
                                 const std::vector<wxPoint>& corners, const Picture& screen);

private:
    static void ResizeMagnifiers(std::vector<Magnifier>& magnifiers, size_t n, int side);
};
