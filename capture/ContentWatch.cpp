// Grabs of the page area, compared as they come, and the waits they end early.
#include "capture/ContentWatch.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Platform.h"

namespace {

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
    return a.Ok() && b.Ok() && a.whole == b.whole;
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
    if (grab.Ok()) {
        grab.prints = PrintRows(grab.picture, measureLeft, measureRight);
        grab.whole = PrintWhole(grab.picture, grab.prints, measureLeft, measureRight);
    }
    return grab;
}

ContentWatch::Step ContentWatch::AfterStep(const Grab& before, int longest, int longestMoving,
                                           int quietFor, int expected, int shortQuietFor) const {
    Elapsed elapsed(wait);
    Step step;
    // The grab before is compared by its prints alone: its pixels are written over by
    // the next one, so one picture's memory serves all grabs (a long capture's peak).
    Grab last;
    bool grabbed = false;
    int lastAt = 0, sameFor = 0, stillFor = 0, movedAt = -1, next = pollMilliseconds;
    for (;;) {
        const int at = elapsed.Wait(next);
        Grab now = Take(std::exchange(last.picture, Picture()));
        if (!now.Ok()) return step;
        step.motion = MeasureMotion(before.prints, now.prints);
        if (step.motion.kind != Motion::Still && movedAt < 0) movedAt = at;
        if (grabbed) {
            const bool same = last.whole == now.whole;
            const bool still = same || MeasureMotion(last.prints, now.prints).kind == Motion::Still;
            sameFor = same ? sameFor + at - lastAt : 0;
            stillFor = still ? stillFor + at - lastAt : 0;
        }
        grabbed = true;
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
    int lastAt = 0, sameFor = 0;
    while (last.Ok() && lastAt < longest && sameFor < quietMilliseconds) {
        const int at = elapsed.Wait(pollMilliseconds);
        const uint64_t before = last.whole;
        Grab now = Take(std::exchange(last.picture, Picture()));
        sameFor = now.Ok() && now.whole == before ? sameFor + at - lastAt : 0;
        last = std::move(now);
        lastAt = at;
    }
    return last;
}
