// Row digests of scroll pages, the matching of neighbouring pages and their joining.
#include "capture/PageStitcher.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void ScrollPage::HashRows() {
    if (trimmed.bottom <= trimmed.top) return;
    // Down to the grabbed bottom, not the trimmed one: the next pair looks for a fixed
    // footer in the rows an earlier pair has already cut.
    const int32_t height = grabbed.bottom - trimmed.top;
    rowDigests.clear();
    if (!bitmap.IsOk() || !bitmap.GetData()) return;
    const int32_t x0 = trimmed.left - grabbed.left;
    const int32_t y0 = trimmed.top - grabbed.top;
    const int32_t width = trimmed.right - trimmed.left;
    // A trimmed rectangle outside the picture has no pixels to read.
    if (x0 < 0 || y0 < 0 || width < 0 || x0 + width > bitmap.GetWidth() ||
        y0 + height > bitmap.GetHeight())
        return;
    const size_t stride = size_t(bitmap.GetWidth()) * 3;
    const unsigned char* row = bitmap.GetData() + size_t(y0) * stride + size_t(x0) * 3;
    rowDigests.resize(size_t(height));
    for (RowDigest& digest : rowDigests) {
        md5_ctx context;
        md5_init(&context);
        md5_update(&context, size_t(width) * 3, row);
        md5_digest(&context, MD5_DIGEST_SIZE, digest.data());
        digest[MD5_DIGEST_SIZE] = 0;
        row += stride;
    }
}

namespace {
// The digest of client row `y` of a page, or none when the page has no digest for it;
// a missing digest never equals anything.
const RowDigest* RowOf(const ScrollPage& page, int32_t y) {
    const int64_t index = int64_t(y) - page.trimmed.top;
    if (index < 0 || index >= int64_t(page.rowDigests.size())) return nullptr;
    return &page.rowDigests[size_t(index)];
}

bool SameRow(const RowDigest* a, const RowDigest* b) {
    return a && b && *a == *b;
}

// The pixels of client row `y` of a page from its trimmed left on, or none.
const unsigned char* PixelsOf(const ScrollPage& page, int32_t y) {
    const int32_t x0 = page.trimmed.left - page.grabbed.left;
    const int32_t y0 = y - page.grabbed.top;
    if (!page.bitmap.IsOk() || !page.bitmap.GetData() || x0 < 0 || y0 < 0 ||
        y0 >= page.bitmap.GetHeight() ||
        page.trimmed.right - page.grabbed.left > page.bitmap.GetWidth())
        return nullptr;
    return page.bitmap.GetData() + (size_t(y0) * size_t(page.bitmap.GetWidth()) + size_t(x0)) * 3;
}

// Compares runs of rows of two pages the way a reader sees them: a text caret may show
// in one grab of the same content and not in the other (it blinks, and moves with the
// keys). Rows whose digests differ still match when all the pixels that differ, over the
// whole run, lie in at most two upright bars at most 3 columns wide each, as a caret
// does where it was and where it is now; and every bar covers at least 8 rows or the
// run has more rows that are equal outright, so a short run of nearly blank rows (a
// descender against a blank row) does not match by chance.
class RunMatch {
public:
    RunMatch(const ScrollPage& P, const ScrollPage& N) : P(P), N(N) {}

    // Starts a new run.
    void Reset() {
        equal = tolerated = 0;
        bars = 0;
    }
    // Adds P's row `p` against N's row `n`; false when the run cannot match any more.
    bool Add(int32_t p, int32_t n) {
        if (SameRow(RowOf(P, p), RowOf(N, n))) {
            ++equal;
            return true;
        }
        const unsigned char* a = PixelsOf(P, p);
        const unsigned char* b = PixelsOf(N, n);
        const int32_t width = std::min(P.trimmed.Width(), N.trimmed.Width());
        if (!a || !b || width <= 0) return false;
        auto differs = [&](int32_t x) { return std::memcmp(a + x * 3, b + x * 3, 3) != 0; };
        int32_t first = 0;
        while (first < width && !differs(first)) ++first;
        if (first == width) {  // equal pixels under different digests: not expected
            ++equal;
            return true;
        }
        int32_t last = width - 1;
        while (last > first && !differs(last)) --last;
        ++tolerated;
        if (last - first < barWidth) return AddToBar(first, last);
        // Two bars in one row, with equal pixels between them.
        int32_t firstEnd = first;
        while (firstEnd < last && differs(firstEnd + 1)) ++firstEnd;
        if (firstEnd - first >= barWidth) return false;
        int32_t lastStart = last;
        while (differs(lastStart - 1)) --lastStart;  // stops after firstEnd + 1
        if (last - lastStart >= barWidth) return false;
        for (int32_t x = firstEnd + 2; x < lastStart - 1; ++x)
            if (differs(x)) return false;
        return AddToBar(first, firstEnd) && AddToBar(lastStart, last);
    }
    // Whether the rows added since Reset match as a whole.
    bool Matches() const {
        if (tolerated == 0 || equal > tolerated) return true;
        for (int i = 0; i < bars; ++i)
            if (bar[i].rows < minBarRows) return false;
        return true;
    }

private:
    static constexpr int32_t barWidth = 3;
    static constexpr int32_t minBarRows = 8;
    struct Bar {
        int32_t left, right, rows;
    };

    bool AddToBar(int32_t left, int32_t right) {
        for (int i = 0; i < bars; ++i) {
            Bar& b = bar[i];
            if (std::max(b.right, right) - std::min(b.left, left) >= barWidth) continue;
            b.left = std::min(b.left, left);
            b.right = std::max(b.right, right);
            ++b.rows;
            return true;
        }
        if (bars == 2) return false;
        bar[bars++] = Bar{left, right, 1};
        return true;
    }

    const ScrollPage& P;
    const ScrollPage& N;
    int32_t equal = 0, tolerated = 0;
    Bar bar[2] = {};
    int bars = 0;
};

// The smallest client row i in [from, bottom) from which P's rows up to `bottom` show
// again as N's rows from `contentTop` down, or -1.
int32_t FindOverlap(RunMatch& run, int32_t from, int32_t bottom, int32_t contentTop) {
    for (int32_t i = from; i < bottom; ++i) {
        run.Reset();
        bool all = true;
        for (int32_t k = 0; all && i + k < bottom; ++k) all = run.Add(i + k, contentTop + k);
        if (all && run.Matches()) return i;
    }
    return -1;
}

// Drops N's rows above client row `top`: they show again what P keeps.
void RaiseTop(ScrollPage& N, int32_t top) {
    if (top <= N.trimmed.top) return;
    const size_t drop = std::min(N.rowDigests.size(), size_t(top - N.trimmed.top));
    N.rowDigests.erase(N.rowDigests.begin(), N.rowDigests.begin() + std::ptrdiff_t(drop));
    N.trimmed.top = top;
}
}  // namespace

namespace {
// The body of MatchPages; `overlapped` tells whether N showed rows of P again (or the
// two did not differ at all).
bool MatchColumns(ScrollPage& P, ScrollPage& N, bool& overlapped, int32_t moved) {
    overlapped = false;
    const int32_t L = std::max(P.trimmed.left, N.trimmed.left);
    const int32_t R = std::min(P.trimmed.right, N.trimmed.right);
    const int32_t T = std::max(P.trimmed.top, N.trimmed.top);
    const int32_t B = std::min(P.trimmed.bottom, N.trimmed.bottom);
    if (L >= R || T >= B) return false;

    if (P.trimmed.left != N.trimmed.left || P.trimmed.right != N.trimmed.right) {
        for (ScrollPage* page : {&P, &N}) {
            if (page->trimmed.left == L && page->trimmed.right == R) continue;
            page->trimmed.left = L;
            page->trimmed.right = R;
            page->HashRows();
        }
    }

    // Rows above T were cut from P as a header by an earlier pair, or N starts lower:
    // N never shows them again.
    RaiseTop(N, T);
    RunMatch run(P, N);

    // The window did not move (a caret may have blinked): only N remains.
    run.Reset();
    bool same = true;
    for (int32_t y = T; same && y < B; ++y) same = run.Add(y, y);
    if (same && run.Matches()) {
        // N shows what P showed: it keeps what P kept, without the footer an earlier pair cut.
        N.trimmed.bottom = std::min(N.trimmed.bottom, P.trimmed.bottom);
        P.trimmed.bottom = T;
        overlapped = true;
        return true;
    }

    // A fixed header: rows equal at the same place at the top of both pages. P keeps
    // it (the first page shows it at the top of the picture); N loses it.
    int32_t header = T;
    while (header < B && SameRow(RowOf(P, header), RowOf(N, header))) ++header;

    // A fixed footer: rows equal at the same place at the bottom of both pages. Each pair
    // looks at all the rows both pages grabbed: rows an earlier pair took for a footer
    // may have been blank rows that met by chance, and cutting them again from the next
    // page would lose whatever that page shows there.
    const int32_t grabbedBottom = std::min(P.grabbed.bottom, N.grabbed.bottom);
    int32_t footer = grabbedBottom;
    for (int32_t j = grabbedBottom - 1; j >= header; --j) {
        if (!SameRow(RowOf(P, j), RowOf(N, j))) {
            footer = j + 1;
            break;
        }
    }
    P.trimmed.bottom = std::min(P.trimmed.bottom, footer);
    N.trimmed.bottom = std::min(N.trimmed.bottom, footer);
    const int32_t bottom = P.trimmed.bottom;

    // The overlap lies between the bands; the smallest i wins, so the longest run that N
    // shows again is cut from P. Without an overlap below the header, the equal rows at
    // the top may be blank rows that met by chance (text scrolled by whole lines): the
    // pages are then joined as they were grabbed, losing no row.
    int32_t i = -1;
    if (moved > 0 && header + moved < bottom) {
        // N's row `header` shows P's row `header + moved`: one run to check. The distance
        // was measured by long runs of rows that agree, so it stands where most rows
        // agree: a box fixed in a corner (a word processor's) or a row drawn a little
        // differently at another place cuts through a few of them.
        run.Reset();
        bool all = true;
        int32_t equal = 0;
        const int32_t rows = bottom - header - moved;
        for (int32_t k = 0; k < rows; ++k) {
            all = all && run.Add(header + moved + k, header + k);
            equal += SameRow(RowOf(P, header + moved + k), RowOf(N, header + k));
        }
        if ((all && run.Matches()) || int64_t(equal) * 4 >= int64_t(rows) * 3) i = header + moved;
    }
    if (i < 0) i = FindOverlap(run, header, bottom, header);
    if (i < 0 && header > T) {
        header = T;
        i = FindOverlap(run, T, bottom, T);
    }
    RaiseTop(N, header);
    if (i >= 0) P.trimmed.bottom = i;
    overlapped = i >= 0;
    return true;
}

// The widest scroll bar looked for at a page's right edge.
constexpr int32_t maxBarWidth = 24;

}  // namespace

bool MatchPages(ScrollPage& P, ScrollPage& N, int32_t moved) {
    // A scroll bar at the right edge moves its thumb with the content, so rows through
    // it never show again on the next page. Without an overlap across the whole width,
    // the pair is matched again without a strip at the right edge; when that finds the
    // overlap, the columns from the first one where the overlapping rows differ (the
    // thumb) on are left out of both pages.
    const ScrollPage before = P, next = N;  // the pictures are shared, not copied
    bool overlapped = false;
    if (!MatchColumns(P, N, overlapped, moved)) return false;
    const int32_t L = std::max(before.trimmed.left, next.trimmed.left);
    const int32_t R = std::min(before.trimmed.right, next.trimmed.right);
    const int32_t strip = std::min(maxBarWidth, (R - L) / 8);
    if (overlapped || strip <= 0) return true;

    auto narrow = [L](ScrollPage& page, int32_t right) {
        if (page.trimmed.left == L && page.trimmed.right == right) return;
        page.trimmed.left = L;
        page.trimmed.right = right;
        page.HashRows();
    };
    ScrollPage p = before, n = next;
    narrow(p, R - strip);
    narrow(n, R - strip);
    if (!MatchColumns(p, n, overlapped, moved) || !overlapped) return true;
    // The overlap: P's rows from p's new bottom down to the footer show again as N's
    // rows from n's top. The thumb starts at the first column where they differ.
    int32_t cut = R;
    for (int32_t k = 0; k < n.trimmed.bottom - p.trimmed.bottom; ++k) {
        const unsigned char* a = PixelsOf(before, p.trimmed.bottom + k);
        const unsigned char* b = PixelsOf(next, n.trimmed.top + k);
        if (!a || !b) break;
        a += (R - strip - before.trimmed.left) * 3;
        b += (R - strip - next.trimmed.left) * 3;
        for (int32_t x = 0; x < cut - (R - strip); ++x)
            if (std::memcmp(a + x * 3, b + x * 3, 3) != 0) {
                cut = R - strip + x;
                break;
            }
    }
    P = before;
    N = next;
    narrow(P, cut);
    narrow(N, cut);
    return MatchColumns(P, N, overlapped, moved);
}

PageStitcher::~PageStitcher() {
    std::free(rows);
}

int PageStitcher::Width() const {
    return keptRight - keptLeft;
}

int PageStitcher::Height() const {
    return keptRows + (last ? std::max(0, last->trimmed.Height()) : 0);
}

bool PageStitcher::Add(std::unique_ptr<ScrollPage> page, int32_t moved) {
    if (!page) return false;
    ++pages;
    if (!last) {
        last = std::move(page);
        keptLeft = last->trimmed.left;
        keptRight = last->trimmed.right;
        NotePeak();
        return true;
    }
    if (!MatchPages(*last, *page, moved)) return false;
    // The earlier page's rows are final now; only its columns may still shrink.
    Narrow(page->trimmed.left, page->trimmed.right);
    if (!Keep(*last)) return false;
    NotePeak(page.get());
    last = std::move(page);
    return true;
}

bool PageStitcher::Finish(Picture& out, int margin) {
    if (!last || margin < 0) return false;
    Narrow(last->trimmed.left, last->trimmed.right);
    if (!Keep(*last)) return false;
    last.reset();
    const int64_t width = Width();
    const int64_t height = keptRows;
    if (width <= 0 || height <= 0) return false;
    const int64_t outWidth = width + 2 * int64_t(margin);
    const int64_t outHeight = height + 2 * int64_t(margin);
    if (outWidth > INT32_MAX || outHeight > INT32_MAX) return false;
    const size_t rowBytes = size_t(width) * 3;
    const size_t outBytes = size_t(outWidth) * size_t(outHeight) * 3;
    if (outBytes > capacity) {
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(rows, outBytes));
        if (!grown) return false;
        rows = grown;
        capacity = outBytes;
    }
    written = outBytes;
    NotePeak();
    if (margin > 0) {
        // Spread the rows out in place, bottom row first, so that no row is overwritten
        // before it has moved; then blank the margin for the caller's frame.
        const size_t outRowBytes = size_t(outWidth) * 3;
        for (int64_t y = height - 1; y >= 0; --y)
            std::memmove(rows + size_t(y + margin) * outRowBytes + size_t(margin) * 3,
                         rows + size_t(y) * rowBytes, rowBytes);
        std::memset(rows, 0, size_t(margin) * outRowBytes);
        for (int64_t y = margin; y < margin + height; ++y) {
            unsigned char* line = rows + size_t(y) * outRowBytes;
            std::memset(line, 0, size_t(margin) * 3);
            std::memset(line + size_t(margin + width) * 3, 0, size_t(margin) * 3);
        }
        std::memset(rows + size_t(margin + height) * outRowBytes, 0, size_t(margin) * outRowBytes);
    }
    // Give back the growth reserve before the block becomes the picture.
    if (capacity > outBytes)
        if (auto* shrunk = static_cast<unsigned char*>(std::realloc(rows, outBytes))) rows = shrunk;
    // The picture takes the block over (and frees it), so nothing is copied.
    out = Picture(int(outWidth), int(outHeight), rows, false);
    rows = nullptr;
    capacity = written = 0;
    keptRows = 0;
    return out.IsOk();
}

bool PageStitcher::Keep(const ScrollPage& page) {
    const int32_t count = page.trimmed.Height();
    if (count <= 0) return true;
    const int32_t x0 = keptLeft - page.grabbed.left;
    const int32_t y0 = page.trimmed.top - page.grabbed.top;
    const int32_t width = Width();
    if (!page.bitmap.IsOk() || x0 < 0 || y0 < 0 || x0 + width > page.bitmap.GetWidth() ||
        y0 + count > page.bitmap.GetHeight())
        return false;
    const size_t rowBytes = size_t(width) * 3;
    if (!Reserve((size_t(keptRows) + size_t(count)) * rowBytes)) return false;
    const size_t stride = size_t(page.bitmap.GetWidth()) * 3;
    const unsigned char* from = page.bitmap.GetData() + size_t(y0) * stride + size_t(x0) * 3;
    unsigned char* to = rows + size_t(keptRows) * rowBytes;
    for (int32_t y = 0; y < count; ++y, from += stride, to += rowBytes)
        std::memcpy(to, from, rowBytes);
    keptRows += count;
    written = size_t(keptRows) * rowBytes;
    return true;
}

bool PageStitcher::Reserve(size_t bytes) {
    if (bytes <= capacity) return true;
    // Grow by an eighth at least: few moves, little slack. Large blocks are grown by
    // remapping pages, so the picture is not copied while it grows; the first block is
    // large enough to be one of them whatever the C library's threshold (at most 32 MiB
    // on 64-bit systems), and the pages not yet written take no memory.
    constexpr size_t firstBlock = (size_t(32) << 20) + 1;
    const size_t wanted = std::max({bytes, capacity + capacity / 8, firstBlock});
    auto* grown = static_cast<unsigned char*>(std::realloc(rows, wanted));
    if (!grown) return false;
    rows = grown;
    capacity = wanted;
    return true;
}

void PageStitcher::Narrow(int32_t left, int32_t right) {
    // Columns only ever shrink: matching takes the common part of both pages.
    left = std::max(left, keptLeft);
    right = std::min(right, keptRight);
    if (left == keptLeft && right == keptRight) return;
    const size_t oldBytes = size_t(keptRight - keptLeft) * 3;
    const size_t newBytes = size_t(right - left) * 3;
    const size_t offset = size_t(left - keptLeft) * 3;
    for (int32_t y = 0; y < keptRows; ++y)
        std::memmove(rows + size_t(y) * newBytes, rows + size_t(y) * oldBytes + offset, newBytes);
    keptLeft = left;
    keptRight = right;
}

void PageStitcher::NotePeak(const ScrollPage* incoming) {
    size_t bytes = written;
    for (const ScrollPage* page : {static_cast<const ScrollPage*>(last.get()), incoming}) {
        if (!page || !page->bitmap.IsOk()) continue;
        bytes += size_t(page->bitmap.GetWidth()) * size_t(page->bitmap.GetHeight()) * 3 +
                 page->rowDigests.capacity() * sizeof(RowDigest);
    }
    peakBytes = std::max(peakBytes, bytes);
}
