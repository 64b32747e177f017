// Pages of a hook-driven scrolling capture and their joining by row digests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "capture/Picture.h"

// A rectangle in the window's client-area pixels; right and bottom are exclusive.
struct PageRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const PageRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// MD5 of one row's pixel bytes followed by a zero byte.
using RowDigest = std::array<unsigned char, 17>;

// One grabbed page.
class ScrollPage {
public:
    Picture bitmap;                     // 24-bit picture of the grabbed rectangle
    PageRect grabbed;                   // where the page came from; never changes
    PageRect trimmed;                   // the part that stays; its top moves down only
                                        // below a fixed header that an earlier page keeps
    std::vector<RowDigest> rowDigests;  // entry i belongs to row trimmed.top + i, down to
                                        // the grabbed bottom

    void HashRows();
};

// Trims the earlier page P and the next page N of a pair: the common columns, a fixed
// footer (cut from both), a fixed header (cut from N: P or an earlier page keeps it) and
// the rows of P that N shows again between the two. Rows may differ by a caret or a
// blinking cursor and still match. False when the pages share no rectangle.
// A scroll bar at the right edge is left out when its moving thumb alone keeps the rows
// from matching. `moved`, when known (above 0), is how many rows the content moved up
// from P to N: the overlap it gives is taken when the rows agree, before any other.
bool MatchPages(ScrollPage& P, ScrollPage& N, int32_t moved = 0);

// Joins pages as they are grabbed, so that only the rows that stay are kept: at most
// two pages are alive at a time and the picture grows in one block of image memory.
class PageStitcher {
public:
    PageStitcher() = default;
    ~PageStitcher();
    PageStitcher(const PageStitcher&) = delete;
    PageStitcher& operator=(const PageStitcher&) = delete;

    // Adds the next page in grab order (its rowDigests already computed), with the rows
    // the content moved up since the page before when they were measured (0 when not).
    // False when it shares no rectangle with the page before; the stitcher is then
    // unusable.
    bool Add(std::unique_ptr<ScrollPage> page, int32_t moved = 0);

    int Width() const;  // of the picture so far: the columns every page keeps
    int Height() const;
    int Pages() const { return pages; }

    // Hands the picture over: `margin` blank pixels on every side (the caller frames
    // them), the rows at (margin, margin). False without pages or memory.
    bool Finish(Picture& out, int margin);

    // Largest number of bytes held at once: picture rows written plus live pages (the
    // block reserved for the picture takes memory only where it was written).
    size_t PeakBytes() const { return peakBytes; }

private:
    bool Keep(const ScrollPage& page);
    bool Reserve(size_t bytes);
    void Narrow(int32_t left, int32_t right);
    void NotePeak(const ScrollPage* incoming = nullptr);

    std::unique_ptr<ScrollPage> last;
    unsigned char* rows = nullptr;  // kept rows, `columns` pixels each
    size_t capacity = 0;
    size_t written = 0;    // bytes of `rows` written so far
    int32_t keptLeft = 0;  // client-area columns of the kept rows
    int32_t keptRight = 0;
    int32_t keptRows = 0;
    int pages = 0;
    size_t peakBytes = 0;
};
