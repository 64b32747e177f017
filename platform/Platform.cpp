// Holder of the current platform implementation.
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/X11Platform.h"

namespace platform {

void PasteRows(const wxImage& part, wxImage& screen, const wxPoint& at) {
    // Into the picture's own memory: Paste would first copy a picture that something
    // else refers to (the grab keeps its memory for the next one).
    const size_t row = static_cast<size_t>(part.GetWidth()) * 3;
    for (int y = 0; y < part.GetHeight(); ++y)
        std::memcpy(
            screen.GetData() + (static_cast<size_t>(at.y + y) * screen.GetWidth() + at.x) * 3,
            part.GetData() + y * row, row);
}

// The caller must make sure `at` plus the part's size fits inside `screen`, because nothing is
// checked here. Both pictures are RGB at 3 bytes a pixel, so a row is width*3 bytes. For example,
// a 100-pixel-wide part at x=10 on a 1920-wide screen copies 300 bytes per row, starting at byte
// ((at.y+y)*1920+10)*3.
bool Platform::GrabScreenAreaInto(const wxRect& area, wxImage& screen) {
    wxImage part;
    // The area is checked against the picture here, since PasteRows checks nothing. GrabScreenArea
    // checks it against the screen.
    if (!screen.IsOk() || !wxRect(screen.GetSize()).Contains(area) || !GrabScreenArea(area, part))
        return false;
    PasteRows(part, screen, area.GetPosition());
    return true;
}

namespace {
// This function-local static is shared by Get and Install and is empty until one of them fills it.
std::unique_ptr<Platform>& Current() {
    static std::unique_ptr<Platform> current;
    return current;
}

// The facts of `window` by the single calls; false when it has no rectangle.
bool ReadFacts(Platform& system, WindowHandle window, Platform::WindowFacts& facts) {
    facts.window = window;
    facts.hasRect = system.GetWindowRect(window, facts.rect);
    if (!facts.hasRect) return false;
    facts.hasClientRect = system.GetClientRect(window, facts.clientRect);
    facts.className = system.WindowClassName(window);
    facts.style = system.WindowStyle(window);
    facts.hasScroll = system.GetVerticalScroll(window, facts.scrollMin, facts.scrollMax,
                                               facts.scrollPage, facts.scrollPos);
    return true;
}

// Every child of one level is listed before any of them is descended into.
void ReadChildren(Platform& system, Platform::WindowFacts& parent) {
    for (WindowHandle child : system.ChildWindows(parent.window)) {
        if (!system.IsWindowVisible(child)) continue;
        // A child met twice means the platform is listing the same windows again.
        if (std::any_of(
                parent.children.begin(), parent.children.end(),
                [child](const Platform::WindowFacts& facts) { return facts.window == child; }))
            break;
        Platform::WindowFacts facts;
        if (ReadFacts(system, child, facts)) parent.children.push_back(std::move(facts));
    }
    for (Platform::WindowFacts& child : parent.children) ReadChildren(system, child);
}

}  // namespace

// The steady clock's epoch is unspecified, so only differences between two readings mean anything.
long long Platform::SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Platform::WindowFacts Platform::ReadWindowTree() {
    WindowFacts desktop;
    // The result is ignored on purpose: the desktop may lack a rectangle (hasRect false) and still
    // gets its top-level children.
    ReadFacts(*this, DesktopWindow(), desktop);
    for (WindowHandle window : TopLevelWindows()) {
        if (!IsWindowVisible(window)) continue;
        WindowFacts facts;
        if (!ReadFacts(*this, window, facts)) continue;
        // Shapes are read for top-level windows only, never for the desktop or for children.
        facts.shapeKind = GetWindowShape(window, facts.shape);
        desktop.children.push_back(std::move(facts));
    }
    for (WindowFacts& window : desktop.children) ReadChildren(*this, window);
    return desktop;
}

Platform& Get() {
    auto& current = Current();
    if (!current) current = std::make_unique<X11Platform>();
    return *current;
}

std::unique_ptr<Platform> Install(std::unique_ptr<Platform> replacement) {
    auto previous = std::move(Current());
    // Installing null makes the next Get create a new X11 platform.
    Current() = std::move(replacement);
    return previous;
}

}  // namespace platform
