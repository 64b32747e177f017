// Scrolling capture: the scroll-message method, the hook-driven method, line measuring.
#include "capture/ScrollingCapture.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

#include "capture/CaptureController.h"
#include "capture/CaptureTrace.h"
#include "capture/ContentWatch.h"
#include "capture/FramedBitmap.h"
#include "capture/PageStitcher.h"
#include "capture/ScrollMotion.h"
#include "capture/WindowNode.h"
#include "platform/MessageBox.h"
#include "platform/hook/CapMSG.h"
#include "settings/CaptureSettings.h"

const char* const scrollHookLibraryName = "CapMSG.so";

namespace {

using platform::Platform;
using Command = Platform::ScrollCommand;

bool AskTallCapture() {
    return platform::ShowMessage(
               _("Warning: the height of captured scroll window is greater than 10,000 "
                 "pixels,\ncontinue to capture it?"),
               _("Message"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) == wxYES;
}

// The client area's corner on the screen.
wxPoint ClientOrigin(const WindowNode& node) {
    return node.windowOrigin + node.clientRect.GetPosition();
}

// The part of the client area that is on screen inside the node's rectangle, relative
// to the window's corner (the page area of both methods).
wxRect PageArea(const WindowNode& node) {
    wxRect area(node.rect.GetPosition() - node.windowOrigin, node.rect.GetSize());
    return area.Intersect(node.clientRect);
}

// Copies `page` into `out` at `at`, dropping whatever falls outside `clip`.
void CopyInto(Picture& out, const Picture& page, wxPoint at, const wxRect& clip) {
    const wxRect target = wxRect(at, page.GetSize()).Intersect(clip);
    if (target.IsEmpty()) return;
    const long long outStride = out.GetWidth() * 3LL;
    const long long pageStride = page.GetWidth() * 3LL;
    for (int y = 0; y < target.height; ++y)
        std::memcpy(out.GetData() + (target.y + y) * outStride + target.x * 3LL,
                    page.GetData() + (target.y - at.y + y) * pageStride + (target.x - at.x) * 3LL,
                    target.width * 3LL);
}

// The most rows the picture may have to be written as a file of the chosen type: a
// JPEG file holds at most 65,500, and a capture that cannot be written is lost.
long long FileRowLimit(const CaptureSettings& settings) {
    const int targets =
        settings.targetType == 0 ? int(CaptureTarget::Clipboard) : settings.targetType;
    const bool writesFile = targets & (CaptureTarget::File | CaptureTarget::Program);
    if (writesFile && settings.captureFileType == CaptureFileType::Jpg) return 65500;
    return LLONG_MAX;
}

struct HookEntries {
    CapEntry hook = nullptr, setWindow = nullptr, startWatch = nullptr, keySent = nullptr,
             nextRect = nullptr;

    bool Resolve(Platform::Library& library) {
        hook = reinterpret_cast<CapEntry>(library.Resolve(CAP_HOOK_PROC));
        setWindow = reinterpret_cast<CapEntry>(library.Resolve(CAP_SET_WINDOW));
        startWatch = reinterpret_cast<CapEntry>(library.Resolve(CAP_START_WATCH));
        keySent = reinterpret_cast<CapEntry>(library.Resolve(CAP_KEY_SENT));
        nextRect = reinterpret_cast<CapEntry>(library.Resolve(CAP_NEXT_RECT));
        return hook && setWindow && startWatch && keySent && nextRect;
    }
};

// Where the part `r` (client-area pixels) lies in a grab of the page area `bounds`; false
// when the grab holds no such part.
bool PagePart(const ContentWatch::Grab& grab, const PageRect& bounds, const PageRect& r,
              wxRect& part) {
    part = wxRect(r.left - bounds.left, r.top - bounds.top, r.Width(), r.Height());
    return grab.Ok() && wxRect(grab.picture.GetSize()).Contains(part);
}

// How the hook-driven capture moves the content. The wheel, turned with the pointer at
// the picked point, scrolls what lies there whatever has the keyboard focus (the
// address bar of a browser, the other pane of a two-pane window), and it is no command
// to a program, as keys can be (Ctrl+Home opens the help of a pager). Where the wheel
// moves nothing (a pager in a terminal), keys to the focused window do it: Page Up to
// reach the top, Page Down for every page.
struct ScrollMeans {
    bool wheel = false;
    StepNotches steps;
    int rowsPerNotch = 0;
    // The content at rest where the capture begins, when the choice ended with a grab
    // of it.
    ContentWatch::Grab atRest;

    // How far one step moves the content while it is not at its end; 0 when unknown.
    int StepRows() const { return wheel ? steps.notches * rowsPerNotch : 0; }
};

// Notches turned at once on the way to the top, and the most turns; as much for keys.
constexpr int notchesToTop = 40;
constexpr int pageUpsToTop = 10;
constexpr int mostTurnsToTop = 250;
// The longest wait for the first notch to show: some programs draw their first scrolled
// page slowly (a word processor's).
constexpr int firstMoveWait = 1500;
// The longest wait for a moving content to come to rest, and the shortest one for a
// move to start before the content counts as at its end.
constexpr int longestSmoothScroll = 1000;
constexpr int shortestEndWait = 250;
// How long a move shorter than its step must stay unchanged before the notch that
// confirms the end goes out: three frames of a smooth scroll. Too soon costs only time
// (the notch shows the content moving on, and a step more).
constexpr int shortMoveQuiet = 50;
// The widest strip at the left or right edge left out for changing on its own (a scroll
// bar beside a bar of tabs, as in a word processor).
constexpr int maxEdgeStrip = 64;
// Rows every step shows again of the page before, at the least and as a share of the
// rows between the fixed bands: enough for its move to be measured and checked by the
// rows that agree, also across the blank margins between a document's pages. Once the
// window is seen to move exactly as far as the notches ask, a smaller share: longer
// steps are fewer steps, and each takes about as long as a short one.
constexpr int leastOverlap = 64;
constexpr int firstOverlapShare = 4;
constexpr int longerOverlapShare = 8;
// Steps in a row after which the content had not come to rest: a window that never
// does (a video over most of the view) gives no reliable pages, and the capture ends
// with the pages it has.
constexpr int mostRestlessSteps = 3;

// Rows between the bands that stay put at the top and bottom of two grabs.
int RowsBetweenBands(const ContentWatch::Grab& a, const ContentWatch::Grab& b) {
    const size_t height = std::min(a.prints.size(), b.prints.size());
    size_t top = 0, bottom = height;
    while (top < height && a.prints[top] == b.prints[top]) ++top;
    while (bottom > top && a.prints[bottom - 1] == b.prints[bottom - 1]) --bottom;
    return int(bottom - top);
}

// The wait after a step: from the grab before it, at most `longest` milliseconds for a
// move to start, `expected` rows when the step's distance is known (0 when not).
using Settle =
    std::function<ContentWatch::Step(const ContentWatch::Grab&, int longest, int expected)>;

// Finds out how to scroll the window, and takes it to its top when asked.
ScrollMeans ChooseScrollMeans(platform::WindowHandle window, const wxPoint& at,
                              const ContentWatch& watch, const Settle& settle,
                              const std::function<int()>& endWait,
                              const std::function<bool()>& stopped) {
    Platform& platform = platform::Get();
    const CaptureSettings& settings = Settings();
    const int firstWait = std::max(settings.scrollInterval, firstMoveWait);
    ScrollMeans means;
    // Turns (wheel notches or Page Up presses) until the content stops moving. A turn of
    // the wheel that moved the content less than it asks for has met the top: with
    // `back` rows to go up, when known, the content rows are at rest there once they have
    // come back that far; and the first turn is sure to move them, however late.
    ContentWatch::Grab start;  // the content at rest before the first notch
    auto toTop = [&](const std::function<void()>& turn, ContentWatch::Grab before, int back) {
        for (int i = 0; before.Ok() && i < mostTurnsToTop && !stopped(); ++i) {
            turn();
            ContentWatch::Step step =
                settle(before, i == 0 && back != 0 ? firstWait : endWait(), i == 0 ? back : 0);
            if (!step.grab.Ok() || step.motion.kind == Motion::Still) break;
            const bool metTop = means.wheel && step.settled && step.motion.kind == Motion::Moved &&
                                -step.motion.rows < notchesToTop * means.rowsPerNotch;
            TraceCapture("turn to the top: motion %d by %d rows", int(step.motion.kind),
                         int(step.motion.rows));
            // The push past the top may draw a glow that fades for a while: the first page
            // waits for the whole area to rest, unless the area shows again exactly what
            // it showed at rest before the first notch (the content was at its top).
            if (metTop) {
                if (ContentWatch::SameGrabs(step.grab, start)) means.atRest = std::move(step.grab);
                break;
            }
            before = std::move(step.grab);
        }
    };

    // One notch down, and up when that moved nothing (the content was at its end): the
    // rows it moved tell whether the wheel scrolls what lies at the point, and how far.
    start = watch.Take();
    if (!start.Ok()) return means;
    platform.SendWheel(window, at, 1);
    ContentWatch::Step below = settle(start, firstWait, 0);
    int turned = 1;  // notches that moved the content, down when positive
    // A window that had not yet repainted what the selection overlay covered changes
    // all at once with the first notch: a second one measures from a grab made after it.
    if (below.grab.Ok() && below.motion.kind == Motion::Jumped) {
        start = std::move(below.grab);
        platform.SendWheel(window, at, 1);
        below = settle(start, firstWait, 0);
        turned = 2;
    }
    TraceCapture("first notch: motion %d by %d rows, reaction %d ms", int(below.motion.kind),
                 int(below.motion.rows), below.reaction);
    ContentWatch::Step measured = below;
    if (below.grab.Ok() && below.motion.kind == Motion::Still) {
        platform.SendWheel(window, at, -1);
        measured = settle(below.grab, firstWait, 0);
        turned = -1;
    }
    if (measured.motion.kind == Motion::Moved && measured.motion.rows * turned > 0) {
        means.wheel = true;
        means.rowsPerNotch = std::abs(measured.motion.rows);
        const int content = RowsBetweenBands(turned > 0 ? start : below.grab, measured.grab);
        // Steps as long as the rows between the fixed bands allow, less an overlap with
        // the page before that tells how far each one went.
        auto notches = [&](int share) {
            return (content - std::max(leastOverlap, content / share)) / means.rowsPerNotch;
        };
        means.steps = StepNotches(notches(firstOverlapShare), notches(longerOverlapShare));
        TraceCapture("wheel: %d rows a notch, %d notches a step", means.rowsPerNotch,
                     means.steps.notches);
        if (settings.scrollFromTop) {
            toTop([&] { platform.SendWheel(window, at, -notchesToTop); }, std::move(measured.grab),
                  turned > 0 ? -measured.motion.rows * turned : 0);
        } else {
            // Back where the user left it.
            platform.SendWheel(window, at, -turned);
            ContentWatch::Step back =
                settle(measured.grab, firstWait, -measured.motion.rows * std::abs(turned));
            if (back.quiet) means.atRest = std::move(back.grab);
        }
        return means;
    }
    // The notch moved the content out of sight: back, and keys.
    if (measured.motion.kind != Motion::Still) {
        platform.SendWheel(window, at, -turned);
        watch.Quiet(settings.scrollInterval);
    }
    if (settings.scrollFromTop)
        toTop([&] { platform.SendPageUp(window, pageUpsToTop); }, watch.Take(), 0);
    return means;
}

}  // namespace

void CaptureController::WaitResponsive(int milliseconds) {
    constexpr int slice = 50;
    for (int left = std::max(milliseconds, 0); left > 0; left -= slice) {
        platform::Get().Wait(std::min(left, slice));
        if (host) host->KeepResponsive();
    }
}

void CaptureController::ReportScrolling(int pages, int rows) {
    scrolledPages = pages;
    scrolledRows = rows;
    if (host) host->ScrollingProgress(pages, rows);
}

bool FrameInPlace(Picture& picture, const FrameStyle& style) {
    const int m = style.Margin();
    if (m == 0) return true;
    const int width = picture.GetWidth() - 2 * m;
    const int height = picture.GetHeight() - 2 * m;
    if (width <= 0 || height <= 0) return false;
    // The frame of a short picture of the same width: its top and bottom bands are the
    // frame's, and every content row away from the ends has the same side bands.
    const int shortHeight = std::min(height, 2 * m + 3);
    Picture frame;
    if (!CreateFramedBitmap(frame, wxRect(0, 0, width, shortHeight), style)) return false;
    const long long stride = picture.GetWidth() * 3LL;
    unsigned char* out = picture.GetData();
    const unsigned char* in = frame.GetData();
    auto copyRow = [&](int to, int from) {
        std::memcpy(out + to * stride, in + from * stride, m * 3LL);
        std::memcpy(out + to * stride + (m + width) * 3LL, in + from * stride + (m + width) * 3LL,
                    m * 3LL);
    };
    for (int y = 0; y < m; ++y) {
        std::memcpy(out + y * stride, in + y * stride, stride);
        std::memcpy(out + (m + height + y) * stride, in + (m + shortHeight + y) * stride, stride);
    }
    const int head = shortHeight / 2, tail = shortHeight - head;
    for (int y = 0; y < height; ++y) {
        int from = m + head;
        if (y < head)
            from = m + y;
        else if (height - y <= tail)
            from = m + shortHeight - (height - y);
        copyRow(m + y, from);
    }
    return true;
}

bool CaptureController::CaptureScrolling(const WindowHit& hit, Picture& out) {
    if (!hit.node) return false;
    WindowNode& node = *hit.node;
    platform::Get().ReleaseKeptMemory();
    platform::Get().BringWindowForward(node.hwnd);
    if (node.vScroll.max <= 0 || node.vScroll.page == 0) return ScrollByHook(hit, out);

    node.DetectLineHeight();
    const wxRect extent = node.GetScrollExtent();
    if (extent.height > 10000 && !AskTallCapture()) return false;
    const FrameStyle style = FrameStyle::FromSettings();
    if (!CreateFramedBitmap(out, extent, style)) {
        ReportTooLarge(extent.width + 2LL * style.Margin(), extent.height + 2LL * style.Margin());
        return false;
    }
    return ScrollByMessages(hit, out);
}

bool CaptureController::ScrollByMessages(const WindowHit& hit, Picture& out) {
    if (!hit.node || !out.IsOk()) return false;
    const WindowNode& node = *hit.node;
    Platform& platform = platform::Get();
    const int interval = Settings().scrollInterval;
    platform.SendScrollCommand(node.hwnd, Command::Top);
    platform.Wait(interval);

    const wxRect area = PageArea(node);
    const wxPoint origin = ClientOrigin(node);
    const int m = FrameStyle::FromSettings().Margin();
    // Pages land in the content area only: the frame around it stays as it was painted.
    const wxRect content(m, m, out.GetWidth() - 2 * m, out.GetHeight() - 2 * m);
    int position = 0;
    for (;;) {
        Picture page;
        if (!area.IsEmpty() && platform.GrabLiveArea(wxRect(origin, area.GetSize()), page)) {
            const long long y = m + (long long)node.lineHeight * position;
            if (y < content.GetBottom() + 1) CopyInto(out, page, wxPoint(m, int(y)), content);
        }
        platform.SendScrollCommand(node.hwnd, Command::PageDown);
        platform.Wait(interval);
        int next = position;
        if (!platform.ReadScrollPosition(node.hwnd, next) || next <= position) break;
        position = next;
    }
    return true;
}

bool CaptureController::ScrollByHook(const WindowHit& hit, Picture& out) {
    if (!hit.node) return false;
    const WindowNode& node = *hit.node;
    Platform& platform = platform::Get();
    CaptureSettings& settings = Settings();

    const wxRect area = PageArea(node);
    const int usableWidth = area.width - node.scrollBarAllowance;
    if (usableWidth <= 2) return false;

    auto library = platform.LoadLibrary(settings.programFolder + scrollHookLibraryName);
    if (!library) return false;
    HookEntries cap;
    if (!cap.Resolve(*library)) return false;

    // Installed first: Escape stops the capture from here on.
    const wxPoint origin = ClientOrigin(node);
    auto hook = platform.InstallScrollHook(node.hwnd, origin, node.clientRect.GetSize(),
                                           reinterpret_cast<Platform::HookProcedure>(cap.hook));
    if (!hook) return false;
    cap.setWindow(0, 0, intptr_t(node.hwnd));
    stopAsked = false;
    scrolling = true;
    ReportScrolling(0, 0);
    auto stopped = [&] { return stopAsked || hook->StopAsked(); };

    // Rectangles are in client-area pixels, right and bottom exclusive, as the library
    // reports them; the page area is relative to the window's corner.
    const PageRect bounds{area.x - node.clientRect.x, area.y - node.clientRect.y,
                          area.x - node.clientRect.x + area.width,
                          area.y - node.clientRect.y + area.height};
    const wxRect onScreen(origin.x + bounds.left, origin.y + bounds.top, bounds.Width(),
                          bounds.Height());
    const wxPoint at = onScreen.Contains(hit.point) ? hit.point
                                                    : wxPoint(onScreen.x + onScreen.width / 2,
                                                              onScreen.y + onScreen.height / 2);

    // Movement is measured without the right edge, where scroll bars change on their
    // own (the left one often holds what tells lines apart: their numbers); strips at
    // either edge that change while the content moves are left out.
    const int interval = settings.scrollInterval;
    const int edge = std::min(maxEdgeStrip, usableWidth / 8);
    ContentWatch watch(onScreen, [this](int milliseconds) { WaitResponsive(milliseconds); });
    watch.MeasureColumns(0, usableWidth - edge);
    // Once the content moves, the wait goes on until it has come to rest (a smooth
    // scroll may outlast a short interval). Without a move, the content has reached its
    // end: that is known after a few times the slowest start of a move seen so far.
    // A wheel's move may be a smooth scroll, which can pause on its way: a move shorter
    // than the one expected must stay put longer to count as at rest. Keys move a page
    // at once.
    int slowestReaction = 0;
    bool wheel = true;
    auto settle = [&](const ContentWatch::Grab& before, int longest, int expected) {
        ContentWatch::Step step = watch.AfterStep(
            before, longest, std::max(interval, longestSmoothScroll),
            wheel ? ContentWatch::pausedMilliseconds : ContentWatch::quietMilliseconds, expected);
        slowestReaction = std::max(slowestReaction, step.reaction);
        return step;
    };
    // A step's own wait: a move shorter than the step (the content's end, or a smooth
    // scroll paused on its way) stops it after `shortMoveQuiet`, and the notch that
    // confirms the end tells which it was; once a pause was seen, such a move waits as
    // long as a pause may last instead, as every further notch would cost a pause more.
    bool pausing = false;
    auto settleStep = [&](const ContentWatch::Grab& before, int longest, int expected) {
        ContentWatch::Step step = watch.AfterStep(
            before, longest, std::max(interval, longestSmoothScroll),
            ContentWatch::pausedMilliseconds, expected, pausing ? -1 : shortMoveQuiet);
        slowestReaction = std::max(slowestReaction, step.reaction);
        return step;
    };
    auto endWait = [&] {
        if (slowestReaction <= 0) return std::max(interval, shortestEndWait);
        return std::clamp(3 * slowestReaction + ContentWatch::quietMilliseconds, shortestEndWait,
                          std::max(interval, shortestEndWait));
    };
    // A move shorter than the step and at rest for `shortMoveQuiet` only: the content's
    // end, or a smooth scroll paused on its way, whose grab may show rows not yet drawn.
    // One notch more tells which, at once: the wait for it goes on until the content has
    // stayed put as long as a step's answer takes, measured from `before` (the page
    // before). When the rows are then where `step` had them, the content is at its end
    // and `step` its last page: true. Otherwise `step` becomes the move from `before`,
    // and `r` takes in what the library saw redrawn since: false.
    auto confirmEnd = [&](ContentWatch::Step& step, const ContentWatch::Grab& before, PageRect& r) {
        cap.startWatch(0, 0, 0);
        if (!platform.SendWheel(node.hwnd, at, 1)) return false;
        int32_t unused = 0;
        cap.keySent(0, 0, reinterpret_cast<intptr_t>(&unused));
        ContentWatch::Step confirm =
            watch.AfterStep(before, endWait(), std::max(interval, longestSmoothScroll), endWait());
        TraceCapture("notch for the end: motion %d by %d rows", int(confirm.motion.kind),
                     int(confirm.motion.rows));
        if (!confirm.grab.Ok()) return false;
        if (confirm.motion.kind == Motion::Moved && confirm.motion.rows == step.motion.rows) {
            // Drawn out and whole by now; a glow or caret still changing leaves the grab
            // made before the notch.
            if (confirm.quiet) step.grab = std::move(confirm.grab);
            return true;
        }
        pausing = true;
        step = std::move(confirm);
        if (step.motion.kind == Motion::Jumped && !stopped()) {
            // Further than a page from the page before: the notch back.
            platform.SendWheel(node.hwnd, at, -1);
            step = settle(before, endWait(), 0);
        }
        int32_t next[4] = {r.left, r.top, r.right, r.bottom};
        cap.nextRect(0, 0, reinterpret_cast<intptr_t>(next));
        if (next[1] != next[3])
            r = PageRect{std::min(r.left, next[0]), std::min(r.top, next[1]),
                         std::max(r.right, next[2]), std::max(r.bottom, next[3])};
        return false;
    };
    watch.Quiet(interval);
    TraceCapture("window at rest after the selection");
    ScrollMeans means = ChooseScrollMeans(node.hwnd, at, watch, settle, endWait, stopped);
    wheel = means.wheel;
    TraceCapture("at the top (wheel %d)", int(means.wheel));

    cap.startWatch(0, 0, 0);
    PageRect r = bounds;
    int32_t runningLeft = bounds.left;
    int32_t runningRight = bounds.left + usableWidth;
    const int m = FrameStyle::FromSettings().Margin();
    PageStitcher stitcher;
    EdgeWatch edges;
    // The first page once the window is at rest (a glow from the turns to the top fades).
    ContentWatch::Grab current = means.atRest.Ok()
                                     ? std::move(means.atRest)
                                     : watch.Quiet(std::max(interval, longestSmoothScroll));
    TraceCapture("first page grabbed");
    int32_t moved = 0;       // rows the content moved since the page before
    bool shortStep = false;  // the last step moved the content less than it asked for
    bool everMoved = false;
    int restlessSteps = 0;
    bool failed = false;
    bool closed = false;
    bool stoppedAtFileLimit = false;
    bool atEnd = false;  // the page in `current` is the last
    const long long fileRowLimit = FileRowLimit(settings);
    // Each page is hashed and joined on a thread of its own while the window scrolls to
    // the next one; only that thread touches the stitcher until it is joined.
    std::thread joining;
    bool joinFailed = false;
    auto joined = [&] {
        if (joining.joinable()) {
            joining.join();
            ReportScrolling(stitcher.Pages(), stitcher.Height());
        }
        return !joinFailed;
    };
    for (;;) {
        if (!joined()) {
            failed = true;
            break;
        }
        // Escape or the tray icon's menu while the last page was joined.
        if (stopped()) break;
        // A window that closed (or was hidden) shows whatever lies below it now.
        if (!platform.IsWindowVisible(node.hwnd)) {
            closed = true;
            break;
        }
        runningLeft = std::max({runningLeft, r.left, bounds.left + edges.Confirmed().left});
        r.left = runningLeft;
        runningRight =
            std::min({runningRight, r.right, bounds.left + usableWidth - edges.Confirmed().right});
        r.right = runningRight;
        // Never grab outside the page area, whatever the library reports.
        r.top = std::max(r.top, bounds.top);
        r.bottom = std::min(r.bottom, bounds.bottom);
        if (r.Width() <= 0 || r.Height() <= 0) {
            failed = true;
            break;
        }
        if (!PictureSizeAllowed(r.Width() + 2LL * m,
                                (long long)stitcher.Height() + r.Height() + 2LL * m)) {
            wxLogWarning(
                wxPLURAL("The scrolled window is taller than one picture can hold; the capture "
                         "ends after %d row.",
                         "The scrolled window is taller than one picture can hold; the capture "
                         "ends after %d rows.",
                         stitcher.Height()),
                stitcher.Height());
            break;
        }
        if ((long long)stitcher.Height() + r.Height() + 2LL * m > fileRowLimit) {
            stoppedAtFileLimit = true;
            break;
        }
        // Neighbours are matched as soon as both exist, so only the rows that stay are
        // kept; the result is the same as matching every pair after the last page.
        wxRect part;
        if (!PagePart(current, bounds, r, part)) {
            failed = true;
            break;
        }
        // The page is copied out of the grab on the joining thread, while the window
        // answers the next step (the copy's fresh memory took 10 ms a step in the loop).
        // Of the grab, only what tells the changing edges stays here; the thread lets go
        // of the rest once copied (a long capture's peak memory). Pictures count their
        // holders without atomics: the thread gets the only one.
        Picture currentEdges = EdgeColumns(current.picture, 0, usableWidth, edge);
        auto grabbed = std::make_unique<Picture>(std::exchange(current.picture, Picture()));
        joining = std::thread(
            [&stitcher, &joinFailed, grabbed = std::move(grabbed), part, r, moved]() mutable {
                auto page = std::make_unique<ScrollPage>();
                page->bitmap = grabbed->GetSubImage(part);
                page->grabbed = page->trimmed = r;
                grabbed.reset();
                page->HashRows();
                joinFailed = !stitcher.Add(std::move(page), moved);
            });
        if (atEnd) break;

        cap.startWatch(0, 0, 0);
        const int stepRows = means.StepRows();
        const bool sent = means.wheel ? platform.SendWheel(node.hwnd, at, means.steps.notches)
                                      : platform.SendPageDown(node.hwnd);
        if (!sent) {
            closed = !platform.IsWindowVisible(node.hwnd);
            break;
        }
        int32_t unused = 0;
        cap.keySent(0, 0, reinterpret_cast<intptr_t>(&unused));
        ContentWatch::Step step = means.wheel ? settleStep(current, endWait(), stepRows)
                                              : settle(current, endWait(), stepRows);
        TraceCapture("step: motion %d by %d rows of %d, reaction %d ms, settled %d",
                     int(step.motion.kind), int(step.motion.rows), stepRows, step.reaction,
                     int(step.settled));
        // Further than a page from the page before, or no row the two share tells how far
        // (blank margins between a document's pages), or that page was grabbed while a
        // smooth scroll had paused on its way: back by half a step, to a place between,
        // and shorter steps from here on.
        bool backed = false;
        for (int tries = 0; tries < 3 && means.wheel && step.grab.Ok() &&
                            step.motion.kind == Motion::Jumped && !stopped();
             ++tries) {
            platform.SendWheel(node.hwnd, at, -std::max(1, means.steps.notches / 2));
            means.steps.Limit(means.steps.notches * 3 / 4);
            step = settle(current, endWait(), 0);
            backed = true;
        }
        // Nothing moved: waited for once more before the content counts as at its end (a
        // busy window may answer late), the longer the slower it answered so far. After a
        // step that moved less than it asked for, the content has shown its end already.
        if (step.grab.Ok() && step.motion.kind == Motion::Still && !shortStep && !stopped())
            step = settle(current,
                          std::clamp(std::max(interval, 2 * slowestReaction +
                                                            ContentWatch::quietMilliseconds),
                                     shortestEndWait, firstMoveWait),
                          0);
        TraceCapture("step answered: motion %d by %d rows", int(step.motion.kind),
                     int(step.motion.rows));
        // Escape or the tray icon's menu: the pages so far are the picture.
        if (stopped()) break;
        restlessSteps = step.motion.kind != Motion::Still && !step.settled ? restlessSteps + 1 : 0;
        if (restlessSteps >= mostRestlessSteps) break;
        int32_t next[4] = {r.left, r.top, r.right, r.bottom};
        cap.nextRect(0, 0, reinterpret_cast<intptr_t>(next));
        r = PageRect{next[0], next[1], next[2], next[3]};
        // The end: the content rows stayed where they were, whatever changed at the
        // edges (an overshoot's glow, a fading scroll bar, a caret), or the library
        // saw nothing of the view redrawn.
        if (!step.grab.Ok() || step.motion.kind == Motion::Still || r.top == r.bottom) break;
        // Up instead of down: not this capture's scrolling.
        if (step.motion.kind == Motion::Moved && step.motion.rows < 0) break;
        if (means.wheel && !pausing && !backed && stepRows > 0 && step.quiet &&
            step.motion.kind == Motion::Moved && step.motion.rows < stepRows && !stopped()) {
            atEnd = confirmEnd(step, current, r);
            if (stopped()) break;
        }
        moved = step.motion.kind == Motion::Moved ? step.motion.rows : 0;
        shortStep = !backed && stepRows > 0 && moved > 0 && moved < stepRows;
        if (means.wheel && !backed && step.settled) means.steps.Learn(stepRows, moved);
        if (moved > 0 && currentEdges.IsOk())
            edges.Note(ChangingEdges(currentEdges,
                                     EdgeColumns(step.grab.picture, 0, usableWidth, edge), moved,
                                     current.prints, step.grab.prints, 0, currentEdges.GetWidth(),
                                     currentEdges.GetWidth() / 2));
        everMoved = true;
        current = std::move(step.grab);
    }
    if (!joined()) failed = true;
    TraceCapture("last page joined");
    // A window that closes during the wait ends the capture as if it had reached its end.
    closed = closed || !platform.IsWindowVisible(node.hwnd);
    const bool stoppedByUser = stopped();
    hook.reset();
    library.reset();
    scrolling = false;
    if (failed || stitcher.Pages() == 0) return false;
    if (closed)
        platform::ShowMessage(
            wxString::Format(wxPLURAL("The window closed during the capture; the "
                                      "picture shows the %d page captured before.",
                                      "The window closed during the capture; the "
                                      "picture shows the %d pages captured before.",
                                      stitcher.Pages()),
                             stitcher.Pages()),
            _("Message"), wxOK | wxICON_WARNING);
    if (!everMoved && !means.wheel && !failed && !closed && !stoppedAtFileLimit && !stoppedByUser)
        platform::ShowMessage(_("Neither the mouse wheel nor the Page Down key moved the "
                                "content at the picked point: the picture shows the one page "
                                "that was on the screen."),
                              _("Message"), wxOK | wxICON_INFORMATION);
    if (stoppedAtFileLimit)
        platform::ShowMessage(
            wxString::Format(wxPLURAL("A JPEG file holds at most 65,500 rows: the capture stopped "
                                      "there, after %d page. Choose PNG as the file type for "
                                      "taller pictures.",
                                      "A JPEG file holds at most 65,500 rows: the capture stopped "
                                      "there, after %d pages. Choose PNG as the file type for "
                                      "taller pictures.",
                                      stitcher.Pages()),
                             stitcher.Pages()),
            _("Message"), wxOK | wxICON_WARNING);

    const FrameStyle style = FrameStyle::FromSettings();
    if (!stitcher.Finish(out, style.Margin())) return false;
    return FrameInPlace(out, style);
}

void WindowNode::DetectLineHeight() {
    if (vScroll.page > 0)
        lineHeight = int(unsigned(std::max(clientRect.height - 1, 0)) / vScroll.page);
    if (lineHeight == 0) {
        lineHeight = 1;
        return;
    }
    if (lineHeight != 1 && !ProbeLineHeight(lineHeight)) {
        if (ProbeLineHeight(lineHeight - 1))
            lineHeight -= 1;
        else if (ProbeLineHeight(lineHeight + 1))
            lineHeight += 1;
    }
    platform::Get().SendScrollCommand(hwnd, Command::Bottom);
    platform::Get().Wait(Settings().scrollInterval);
}

bool WindowNode::ProbeLineHeight(int n) {
    if (n <= 0) return true;
    Platform& platform = platform::Get();
    const int interval = Settings().scrollInterval;
    const wxPoint origin = ClientOrigin(*this);
    platform.SendScrollCommand(hwnd, Command::Top);
    platform.SendScrollCommand(hwnd, Command::LineDown);
    platform.Wait(interval);
    Picture lineDown;
    const bool first = platform.GrabLiveArea(wxRect(origin, wxSize(clientRect.width, n)), lineDown);
    platform.SendScrollCommand(hwnd, Command::Top);
    platform.Wait(interval);
    Picture top;
    const bool second =
        platform.GrabLiveArea(wxRect(origin + wxPoint(0, n), wxSize(clientRect.width, n)), top);
    // Without pixels there is nothing to tell the candidates apart.
    if (!first || !second || !lineDown.IsOk() || !top.IsOk()) return true;
    return std::memcmp(lineDown.GetData(), top.GetData(), clientRect.width * 3LL * n) == 0;
}

wxRect WindowNode::GetScrollExtent() {
    Platform& platform = platform::Get();
    platform.SendScrollCommand(hwnd, Command::Bottom);
    platform.Wait(Settings().scrollInterval);
    int position = 0;
    platform.ReadScrollPosition(hwnd, position);
    const long long height = (long long)lineHeight * position + clientRect.height - 1;
    return wxRect(0, 0, clientRect.width - 1, int(std::clamp<long long>(height, 0, INT_MAX)));
}
