// Cost of one pointer movement on the overlay at 3840x2160: magnifier rebuild, frame
// pixels of the old and new selection, and a window hit test; the counters give the
// pixels a movement repaints.
#include <benchmark/benchmark.h>

#include "overlay/FrameGeometry.h"
#include "overlay/MagnifierGeometry.h"
#include "overlay/RegionSelection.h"
#include "overlay/TavTipRegion.h"

namespace {

const int kWidth = 3840, kHeight = 2160;

const Picture& Screen() {
    static const Picture screen = [] {
        Picture p(kWidth, kHeight, false);
        unsigned char* d = p.GetData();
        for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight * 3; ++i)
            d[i] = static_cast<unsigned char>(i * 7);
        return p;
    }();
    return screen;
}

long long Area(const wxRegion& region) {
    long long n = 0;
    for (wxRegionIterator it(region); it; ++it) n += static_cast<long long>(it.GetW()) * it.GetH();
    return n;
}

// A region drag: each step moves the pointer one pixel, rebuilds four magnifiers and
// changes the one-pixel frame.
void BM_RegionMotion(benchmark::State& state) {
    std::vector<Magnifier> magnifiers;
    std::vector<wxPoint> points = {{1000, 600}};
    wxRegion shown;
    int x = 2000;
    long long repainted = 0, steps = 0;
    for (auto _ : state) {
        x = x >= 3000 ? 2000 : x + 1;
        RegionFollow follow = FollowPointer(points, wxPoint(x, 1500), wxSize(400, 400));
        TavTipRegion::UpdateMagnifiers(magnifiers, follow.corners, Screen());
        const wxRegion frame = FramePixels(wxRegion(follow.selection), 1);
        wxRegion changed(shown);
        changed.Xor(frame);
        shown = frame;
        repainted += Area(changed) + 2 * 4 * 59 * 59;  // frame change, old and new boxes
        ++steps;
    }
    state.counters["pixels_per_event"] = static_cast<double>(repainted) / steps;
}
BENCHMARK(BM_RegionMotion);

// Window mode: a hit test over a tree of 40 windows with 20 children each, and the
// 5-pixel frame change from one large window to another.
void BM_WindowMotion(benchmark::State& state) {
    WindowNode root;
    root.hwnd = 1;
    root.rect = wxRect(0, 0, kWidth, kHeight);
    root.clientRect = root.rect;
    for (int i = 0; i < 40; ++i) {
        WindowNode top;
        top.hwnd = 100 + i;
        top.rect = wxRect(40 * i, 30 * i, 1600, 1000);
        top.windowOrigin = top.rect.GetPosition();
        top.clientRect = wxRect(0, 20, 1600, 980);
        for (int j = 0; j < 20; ++j) {
            WindowNode child;
            child.hwnd = 10000 + i * 100 + j;
            child.rect = wxRect(top.rect.x + 70 * j, top.rect.y + 40, 60, 900);
            child.windowOrigin = child.rect.GetPosition();
            child.clientRect = wxRect(0, 0, 60, 900);
            top.children.push_back(child);
        }
        root.children.push_back(top);
    }
    wxRegion shown;
    long long repainted = 0, steps = 0;
    int x = 1700;
    for (auto _ : state) {
        x = x >= 2600 ? 1700 : x + 1;
        WindowHit hit = root.HitTest(wxPoint(x, 1300));
        if (!hit.node) hit = WindowHit{&root, false};
        const wxRegion frame = FramePixels(HitArea(hit), 5);
        wxRegion changed(shown);
        changed.Xor(frame);
        shown = frame;
        repainted += Area(changed);
        ++steps;
    }
    state.counters["pixels_per_event"] = static_cast<double>(repainted) / steps;
}
BENCHMARK(BM_WindowMotion);

}  // namespace
