// The grabs of a scrolling capture's page area and the waits after each step: until the
// content has moved and come to rest, not for a fixed time.
#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <vector>

#include "capture/Picture.h"
#include "capture/ScrollMotion.h"

class ContentWatch {
public:
    // `area` in screen pixels; `wait` waits that many milliseconds and keeps the program
    // responsive meanwhile.
    ContentWatch(const wxRect& area, std::function<void(int)> wait);

    struct Grab {
        Picture picture;               // the whole area
        std::vector<uint64_t> prints;  // its rows, over the measured columns
        uint64_t whole = 0;            // all of its pixels (PrintWhole)
        bool Ok() const { return picture.IsOk(); }
    };
    struct Step {
        Grab grab;      // the last grab, of the content at rest when it moved
        Motion motion;  // from the grab before the step to it
        bool settled = false;
        bool quiet = false;  // settled with the whole area unchanged (no glow still fading)
        int reaction = -1;   // milliseconds from the step to the first grab that moved
    };

    // The columns, relative to the area, that movement is measured over.
    void MeasureColumns(int left, int right);
    // A grab now; `spare`, a picture no longer needed, may be written over.
    Grab Take(Picture spare = Picture()) const;
    // After a scroll step: waits until the content has moved away from `before` and has
    // then stayed put for `quietFor` milliseconds. Without a move, waits `longest`
    // milliseconds (the content is at its end, or the window ignored the step); once it
    // moves, up to `longestMoving` more, as a grab in the middle of a smooth scroll shows
    // rows not yet drawn. `expected`, when known (not 0), is how far the step moves the
    // content: a move that far has ended, and two grabs that agree end the wait there.
    // A move down but less far than `expected` needs only `shortQuietFor` milliseconds
    // unchanged when that is given (not negative): the caller confirms it another way.
    Step AfterStep(const Grab& before, int longest, int longestMoving, int quietFor,
                   int expected = 0, int shortQuietFor = -1) const;
    // Waits until the area stays put, at most `longest` milliseconds.
    Grab Quiet(int longest) const;
    // Whether two grabs hold the same pixels, over the whole area.
    static bool SameGrabs(const Grab& a, const Grab& b);

    // How often the area is grabbed while waiting, and how soon after a grab that shows
    // the content as far as the step should take it.
    static constexpr int pollMilliseconds = 20;
    static constexpr int confirmMilliseconds = 5;
    // How long the area must stay the same to count as at rest.
    static constexpr int quietMilliseconds = 100;
    // How long a move shorter than the one asked for must stay the same: a smooth scroll
    // on a loaded machine pauses for longer than the quiet time on its way.
    static constexpr int pausedMilliseconds = 300;
    // How long the content rows must stay put while something at the edges keeps
    // changing (the glow of an overshoot fading out, a blinking caret).
    static constexpr int restlessMilliseconds = 600;

private:
    wxRect area;
    std::function<void(int)> wait;
    int measureLeft = 0, measureRight = 0;
};
