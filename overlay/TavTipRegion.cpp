// The region tip: hint lines and the corner magnifiers.
#include "overlay/TavTipRegion.h"

#include <wx/dc.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "overlay/MagnifierGeometry.h"
#include "settings/CaptureSettings.h"

TavTipRegion::TavTipRegion() {
    BuildImage();
}

TavTipRegion::~TavTipRegion() {
    magnifiers.clear();
}

void TavTipRegion::BuildImage() {
    // Static, so the lines are translated once, the first time any region tip builds its box.
    static const wxString lines[6] = {
        _("Capture Tips:"),
        _("- Click and hold the left mouse"),
        _("  button to select a region."),
        _("- Release the left button: Capture."),
        _("- Right Click / Escape: Cancel."),
        _("- Arrow Keys: Move mouse by pixel."),
    };
    DrawTipImage(*this, lines);
}

void TavTipRegion::PaintPart(wxDC& dc, const wxRect& update) {
    // Magnifiers are painted first and the box over them, so where they overlap the box shows.
    // With showExtras off, only the box is painted.
    if (showExtras) {
        for (Magnifier& m : magnifiers) {
            wxRect r = update.Intersect(m.rect);
            if (r.width <= 0 || r.height <= 0 || !m.image.IsOk()) continue;
            // The bitmap is made from the image only when a paint needs it and the image has
            // changed since, so repeated paints of an unchanged magnifier convert nothing.
            if (m.bitmapStale || !m.bitmap.IsOk()) {
                m.bitmap = wxBitmap(m.image);
                m.bitmapStale = false;
            }
            dc.DrawBitmap(
                m.bitmap.GetSubBitmap(wxRect(r.x - m.rect.x, r.y - m.rect.y, r.width, r.height)),
                r.x, r.y);
        }
    }
    TavTipBase::PaintPart(dc, update);
}

void TavTipRegion::InvalidateExtras(wxWindow* window, bool now) {
    for (const Magnifier& m : magnifiers) {
        // Unlike the box, magnifier areas are erased first. With `now`, each one is repainted as
        // soon as it is marked.
        window->RefreshRect(m.rect, true);
        if (now) window->Update();
    }
}

void TavTipRegion::UpdateExtras(const std::vector<wxPoint>& corners, const Picture& screen) {
    UpdateMagnifiers(magnifiers, corners, screen);
}

void TavTipRegion::ResizeMagnifiers(std::vector<Magnifier>& magnifiers, size_t n, int side) {
    // Every magnifier, old or new, gets a fresh image of the current sizes and a side x side rect
    // that keeps its old position until UpdateMagnifiers places it.
    magnifiers.resize(n);
    const MagnifierSizes sizes =
        MagnifierSizes::From(Settings().sampleWindowSize, Settings().sampleScaleSize);
    for (Magnifier& m : magnifiers) {
        m.image = NewMagnifierImage(sizes);
        m.rect = wxRect(m.rect.GetPosition(), wxSize(side, side));
        m.bitmapStale = true;
    }
}

void TavTipRegion::UpdateMagnifiers(std::vector<Magnifier>& magnifiers,
                                    const std::vector<wxPoint>& corners, const Picture& screen) {
    // With no corners, the magnifiers are left as they were.
    if (corners.empty()) return;
    const MagnifierSizes sizes =
        MagnifierSizes::From(Settings().sampleWindowSize, Settings().sampleScaleSize);
    // The sizes follow the settings at every use; a changed zoom needs new boxes too.
    const bool sizeChanged = !magnifiers.empty() && (!magnifiers[0].image.IsOk() ||
                                                     magnifiers[0].image.GetWidth() != sizes.B);
    // Boxes are rebuilt when their count differs from the corners' count or the zoom changed; for
    // example, four corners after two give four fresh boxes.
    if (corners.size() != magnifiers.size() || sizeChanged)
        ResizeMagnifiers(magnifiers, corners.size(), sizes.B);
    // Without a valid screen, the placement is told the screen is 0 x 0.
    const std::vector<wxRect> rects =
        PlaceMagnifiers(corners, sizes, screen.IsOk() ? screen.GetWidth() : 0,
                        screen.IsOk() ? screen.GetHeight() : 0);
    for (size_t i = 0; i < corners.size(); ++i) {
        Magnifier& m = magnifiers[i];
        RenderMagnifier(m.image, screen, corners[i], sizes);
        m.rect = rects[i];
        m.bitmapStale = true;
    }
}
