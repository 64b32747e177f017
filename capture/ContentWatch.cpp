// Grabs of the page area, compared as they come, and the waits they end early.
#include "capture/ContentWatch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/Platform.h"

namespace {

bool SamePixels(const Picture& a, const Picture& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// Time since it was made: the waits asked for, or the platform's clock when it ran
// further (grabs take time too).
class Elapsed {
public:
    explicit Elapsed(const std::function<void(int)>& wait) : wait(wait) {}
    int Wait(int milliseconds) {
        wait(milliseconds);
        waited += milliseconds;
        return Now();
    }
    int Now() const {
        const long long clock = platform::Get().SteadyMilliseconds() - start;
        return int(std::clamp<long long>(clock, waited, INT_MAX));
    }

private:
    const std::function<void(int)>& wait;
    const long long start = platform::Get().SteadyMilliseconds();
    int waited = 0;
};

}  // namespace

bool ContentWatch::SameGrabs(const Grab& a, const Grab& b) {
    return SamePixels(a.picture, b.picture);
}

ContentWatch::ContentWatch(const wxRect& area, std::function<void(int)> wait)
    : area(area), wait(std::move(wait)), measureRight(area.width) {}

void ContentWatch::MeasureColumns(int left, int right) {
    measureLeft = std::clamp(left, 0, area.width);
    measureRight = std::clamp(right, measureLeft, area.width);
}

ContentWatch::Grab ContentWatch::Take(Picture spare) const {
    Grab grab;
    // Pictures share their pixels when copied (they have no moves): the spare one is
    // written over only when nothing else holds it.
    grab.picture = spare;
    spare = Picture();
    if (!platform::Get().GrabLiveArea(area, grab.picture)) grab.picture = Picture();
    if (grab.Ok()) grab.prints = PrintRows(grab.picture, measureLeft, measureRight);
    return grab;
}

ContentWatch::Step ContentWatch::AfterStep(const Grab& before, int longest, int longestMoving,
                                           int quietFor, int expected, int shortQuietFor) const {
    Elapsed elapsed(wait);
    Step step;
    Grab last;
    Picture spare;  // the grab before last, written over by the next one
    int lastAt = 0, sameFor = 0, stillFor = 0, movedAt = -1, next = pollMilliseconds;
    for (;;) {
        const int at = elapsed.Wait(next);
        Grab now = Take(std::exchange(spare, Picture()));
        if (!now.Ok()) return step;
        step.motion = MeasureMotion(before.prints, now.prints);
        if (step.motion.kind != Motion::Still && movedAt < 0) movedAt = at;
        if (last.Ok()) {
            const bool same = SamePixels(last.picture, now.picture);
            const bool still = same || MeasureMotion(last.prints, now.prints).kind == Motion::Still;
            sameFor = same ? sameFor + at - lastAt : 0;
            stillFor = still ? stillFor + at - lastAt : 0;
        }
        spare = std::move(last.picture);
        last = std::move(now);
        lastAt = at;
        const bool there =
            expected != 0 && step.motion.kind == Motion::Moved && step.motion.rows == expected;
        const bool arrived = there && sameFor > 0;
        const bool shorter = shortQuietFor >= 0 && expected > 0 &&
                             step.motion.kind == Motion::Moved && step.motion.rows > 0 &&
                             step.motion.rows < expected;
        // Where the step should take it, one more grab soon tells that it stays.
        next = there ? confirmMilliseconds : pollMilliseconds;
        step.quiet = movedAt >= 0 && (arrived || sameFor >= (shorter ? shortQuietFor : quietFor));
        step.settled = step.quiet || (movedAt >= 0 && stillFor >= restlessMilliseconds);
        const bool timeUp = movedAt < 0 ? at >= longest : at - movedAt >= longestMoving;
        if (step.settled || timeUp) break;
    }
    step.grab = std::move(last);
    step.reaction = movedAt;
    return step;
}

ContentWatch::Grab ContentWatch::Quiet(int longest) const {
    Elapsed elapsed(wait);
    Grab last = Take();
    Picture spare;
    int lastAt = 0, sameFor = 0;
    while (last.Ok() && lastAt < longest && sameFor < quietMilliseconds) {
        const int at = elapsed.Wait(pollMilliseconds);
        Grab now = Take(std::exchange(spare, Picture()));
        sameFor = SamePixels(last.picture, now.picture) ? sameFor + at - lastAt : 0;
        spare = std::move(last.picture);
        last = std::move(now);
        lastAt = at;
    }
    return last;
}
