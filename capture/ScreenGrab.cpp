// Screen grabbing: the frozen screen with the cursor, and regions cut out of it.
#include "capture/ScreenGrab.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstring>

#include "capture/CaptureController.h"
#include "capture/FramedBitmap.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"

void DrawCursor(Picture& picture, const platform::Platform::CursorImage& cursor) {
    if (!picture.IsOk() || cursor.width <= 0 || cursor.height <= 0 ||
        cursor.pixels.size() < static_cast<size_t>(cursor.width) * cursor.height)
        return;
    const wxRect placed(cursor.position - cursor.hotSpot, wxSize(cursor.width, cursor.height));
    const wxRect visible = placed.Intersect(wxRect(picture.GetSize()));
    if (visible.IsEmpty()) return;
    unsigned char* data = picture.GetData();
    const long long stride = picture.GetWidth() * 3LL;
    for (int y = visible.y; y < visible.GetBottom() + 1; ++y) {
        const std::uint32_t* source =
            cursor.pixels.data() + (y - placed.y) * cursor.width + (visible.x - placed.x);
        unsigned char* target = data + y * stride + visible.x * 3LL;
        for (int x = 0; x < visible.width; ++x, ++source, target += 3) {
            // Premultiplied alpha: result = source + target * (1 - alpha).
            const unsigned alpha = *source >> 24;
            if (alpha == 0 && (*source & 0xffffff) == 0) continue;
            const unsigned keep = 255 - alpha;
            const unsigned channels[3] = {(*source >> 16) & 0xff, (*source >> 8) & 0xff,
                                          *source & 0xff};
            for (int c = 0; c < 3; ++c)
                target[c] = static_cast<unsigned char>(
                    std::min(255u, channels[c] + (target[c] * keep + 127) / 255));
        }
    }
}

bool IsBlank(const Picture& picture) {
    if (!picture.IsOk()) return true;
    const unsigned char* data = picture.GetData();
    const size_t bytes = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight() * 3;
    return std::all_of(data, data + bytes, [](unsigned char byte) { return byte == 0; });
}

SharedPicture CaptureController::GrabScreen(const UncoveredPlaces& uncovered) {
    screen.reset();  // the previous picture goes first: two full screens are a lot of memory
    screenFromPortal = false;
    platform::Platform& system = platform::Get();
    auto picture = std::make_shared<Picture>();
    // Through XWayland the root window shows nothing of the other programs: the
    // grab fails or comes back black. The desktop portal sees the screen there.
    const bool wayland = system.IsWaylandSession();
    const wxRect whole(system.ScreenSize());
    bool grabbed = false;
    // The uncovered places take their programs a few milliseconds to draw again: the
    // rest of the screen is grabbed meanwhile, and they are grabbed again after.
    system.WaitRepaintedWhile(uncovered.area, uncovered.quietMs, uncovered.timeoutMs, [&] {
        grabbed = !wayland && system.GrabScreenArea(whole, *picture);
    });
    for (wxRegionIterator place(uncovered.area); grabbed && place; ++place) {
        const wxRect area = place.GetRect().Intersect(whole);
        if (!area.IsEmpty()) grabbed = system.GrabScreenAreaInto(area, *picture);
    }
    if (!grabbed || IsBlank(*picture)) {
        Picture portal;
        wxString error;
        if (system.GrabScreenThroughPortal(portal, error)) {
            *picture = std::move(portal);
            grabbed = screenFromPortal = true;
        } else if (wayland) {
            platform::ShowMessage(wxString::Format(_("Failed to capture the screen: %s."), error),
                                  _("Error"), wxOK | wxICON_ERROR);
        }
    }
    if (grabbed) screen = picture;
    return screen;
}

void CaptureController::FreezeScreen(const UncoveredPlaces& uncovered) {
    GrabScreen(uncovered);
    // The portal's picture holds the pointer when the desktop puts it there; X11's
    // idea of the pointer (seen only over X11 windows) would add a stale one.
    if (!screen || !Settings().includeCursor || screenFromPortal) return;
    platform::Platform::CursorImage cursor;
    if (platform::Get().ReadCursor(cursor)) DrawCursor(*screen, cursor);
}

bool CaptureController::CutRegion(Picture& out, const wxRegion& region) {
    if (region.IsEmpty()) return false;
    const wxRect box = region.GetBox();
    if (box.width == 0 && box.height == 0) return false;

    const FrameStyle style = FrameStyle::FromSettings();
    if (!CreateFramedBitmap(out, box, style)) {
        const int m = style.Margin();
        ReportTooLarge(box.width + 2LL * m, box.height + 2LL * m);
        return false;
    }
    if (!screen || !screen->IsOk()) return false;

    // Copy rectangle by rectangle of the region: pixels of the box outside the region,
    // and parts of it off the screen, keep the background colour.
    const int m = style.Margin();
    const wxRect onScreen(screen->GetSize());
    const unsigned char* source = screen->GetData();
    unsigned char* target = out.GetData();
    const long long sourceStride = screen->GetWidth() * 3LL;
    const long long targetStride = out.GetWidth() * 3LL;
    for (wxRegionIterator part(region); part; ++part) {
        const wxRect copy = part.GetRect().Intersect(onScreen);
        if (copy.IsEmpty()) continue;
        const long long tx = copy.x - box.x + m;
        const long long ty = copy.y - box.y + m;
        for (int row = 0; row < copy.height; ++row)
            std::memcpy(target + (ty + row) * targetStride + tx * 3,
                        source + (copy.y + row) * sourceStride + copy.x * 3LL, copy.width * 3);
    }
    return true;
}

bool CaptureController::CaptureWindow(const WindowHit& hit, Picture& out) {
    if (!hit.node) return false;
    const WindowNode& node = *hit.node;
    wxRegion region;
    if (node.hasRegion) {
        region = node.region;
        if (hit.inClient)
            region.Intersect(wxRect(node.windowOrigin + node.clientRect.GetPosition(),
                                    node.clientRect.GetSize()));
    } else {
        region = wxRegion(node.GetCaptureRect(hit.inClient));
    }
    return CutRegion(out, region);
}
