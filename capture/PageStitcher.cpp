// Row digests of scroll pages, the matching of neighbouring pages and their joining.
#include "capture/PageStitcher.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void ScrollPage::HashRows() {
    const int32_t height = trimmed.bottom - trimmed.top;
    if (height <= 0) return;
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
}  // namespace

bool MatchPages(ScrollPage& P, ScrollPage& N) {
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

    // A fixed footer: rows equal at the same place at the bottom of both pages (none when
    // the pages are equal throughout: the window did not move). Each pair
    // looks at all the rows both pages grabbed: rows an earlier pair took for a footer
    // may have been blank rows that met by chance, and cutting them again from the next
    // page would lose whatever that page shows there.
    const int32_t grabbedBottom = std::min(P.grabbed.bottom, N.grabbed.bottom);
    int32_t footer = grabbedBottom;
    for (int32_t j = grabbedBottom - 1; j >= T; --j) {
        if (!SameRow(RowOf(P, j), RowOf(N, j))) {
            footer = j + 1;
            break;
        }
    }
    P.trimmed.bottom = std::min(P.trimmed.bottom, footer);
    N.trimmed.bottom = std::min(N.trimmed.bottom, footer);
    const int32_t bottom = P.trimmed.bottom;

    // The smallest i wins, so the longest run that N shows again is cut from P.
    const RowDigest* first = N.rowDigests.empty() ? nullptr : &N.rowDigests[0];
    for (int32_t i = T; i < bottom; ++i) {
        if (!SameRow(RowOf(P, i), first)) continue;
        bool all = true;
        for (int32_t k = 1; all && i + k < bottom; ++k)
            all = SameRow(RowOf(P, i + k), RowOf(N, N.trimmed.top + k));
        if (all) {
            P.trimmed.bottom = i;
            return true;
        }
    }
    return true;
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

bool PageStitcher::Add(std::unique_ptr<ScrollPage> page) {
    if (!page) return false;
    ++pages;
    if (!last) {
        last = std::move(page);
        keptLeft = last->trimmed.left;
        keptRight = last->trimmed.right;
        NotePeak();
        return true;
    }
    NotePeak(page.get());
    if (!MatchPages(*last, *page)) return false;
    // The earlier page's rows are final now; only its columns may still shrink.
    Narrow(page->trimmed.left, page->trimmed.right);
    if (!Keep(*last)) return false;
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
        NotePeak();
    }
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
    } else if (capacity > outBytes) {
        // Give back the growth reserve before the block becomes the picture.
        if (auto* shrunk = static_cast<unsigned char*>(std::realloc(rows, outBytes))) rows = shrunk;
    }
    // The picture takes the block over (and frees it), so nothing is copied.
    out = Picture(int(outWidth), int(outHeight), rows, false);
    rows = nullptr;
    capacity = 0;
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
    return true;
}

bool PageStitcher::Reserve(size_t bytes) {
    if (bytes <= capacity) return true;
    // Grow by an eighth at least: few moves, little slack. Large blocks are grown by
    // remapping pages, so the picture is not copied while it grows.
    const size_t wanted = std::max(bytes, capacity + capacity / 8);
    auto* grown = static_cast<unsigned char*>(std::realloc(rows, wanted));
    if (!grown) return false;
    rows = grown;
    capacity = wanted;
    NotePeak();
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
    size_t bytes = capacity;
    for (const ScrollPage* page : {static_cast<const ScrollPage*>(last.get()), incoming}) {
        if (!page || !page->bitmap.IsOk()) continue;
        bytes += size_t(page->bitmap.GetWidth()) * size_t(page->bitmap.GetHeight()) * 3 +
                 page->rowDigests.capacity() * sizeof(RowDigest);
    }
    peakBytes = std::max(peakBytes, bytes);
}
