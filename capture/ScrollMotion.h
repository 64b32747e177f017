// How scrolled content moved between two grabs, and which edge columns change on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/Picture.h"

// One 64-bit print a row of a grab, over the columns [left, right) only: measuring
// leaves the edges out, where scroll bars, thumbs and glows change on their own.
std::vector<uint64_t> PrintRows(const Picture& grab, int left, int right);
// One print for all of a grab's pixels: its row `prints` over [left, right) with the
// columns outside them. Two grabs with the same print count as the same pixels, so a
// grab need not be kept to be compared with the next.
uint64_t PrintWhole(const Picture& grab, const std::vector<uint64_t>& prints, int left, int right);

// What the content did between two grabs of the same area.
struct Motion {
    enum Kind {
        Still,   // the rows stayed where they were (edges, a caret, a glow may differ)
        Moved,   // the rows moved by `rows`
        Jumped,  // the rows changed, but none of them shows again: moved out of sight
    };
    Kind kind = Still;
    int32_t rows = 0;  // up (content further down shows) when positive; down when negative
};

// Measures by the rows that begin a new run (a row unlike the one above it), as each is
// found at most once in a grab: each such row found in both grabs votes for its distance.
// Rows that stay at the same place (fixed bands) vote for no movement, which a moved
// content outvotes.
Motion MeasureMotion(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after);

// How many wheel notches each step turns. Steps start at `first` notches and grow to
// `longer` once one moved the content exactly as far as its notches ask: the window adds
// notches up. One that went further (a window that speeds up a long turn of the wheel,
// as a word processor does) keeps them at `first` from then on; a shorter move (the
// content's end) changes nothing.
struct StepNotches {
    int32_t notches = 1;
    int32_t first = 1;
    int32_t longer = 1;

    StepNotches() = default;
    StepNotches(int32_t first, int32_t longer);
    // After a step of `notches` notches that asked for `asked` rows and moved `moved`.
    void Learn(int32_t asked, int32_t moved);
    // A step went out of sight: `notches` from now on, never more.
    void Limit(int32_t most);
};

// Widths of the strips at the edges of the columns [left, right) of two grabs whose
// pixels changed while the content between them moved up by `rows` (overlay scroll
// bars and their thumbs); a gutter of line numbers moves with the content and stays.
// Only rows whose prints show the content's own move are looked at, within `maxWidth`
// columns of each edge.
struct EdgeStrips {
    int32_t left = 0;
    int32_t right = 0;
};
EdgeStrips ChangingEdges(const Picture& before, const Picture& after, int32_t rows,
                         const std::vector<uint64_t>& printsBefore,
                         const std::vector<uint64_t>& printsAfter, int32_t left, int32_t right,
                         int32_t maxWidth);

// The columns ChangingEdges looks at in a grab, `maxWidth` (at most half the width) at
// each edge of [left, right), side by side: all it needs of a grab whose page has been
// copied out, so the grab itself can go. ChangingEdges reads them with left 0, right
// their width and maxWidth half of it.
Picture EdgeColumns(const Picture& grab, int32_t left, int32_t right, int32_t maxWidth);

// The strips to leave out of the whole picture, gathered over the pages of a capture.
// A strip at the right edge (where scroll bars sit) counts at once; one at the left
// edge only once it was seen changing on two steps: a blinking caret at the start of a
// line lies there too, and it scrolls out of sight while a bar stays.
class EdgeWatch {
public:
    void Note(const EdgeStrips& seen);
    EdgeStrips Confirmed() const { return confirmed; }

private:
    EdgeStrips confirmed;
    int32_t leftSeen = 0;  // the narrowest left strip seen once, not yet confirmed
};
