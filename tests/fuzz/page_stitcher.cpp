// Fuzz target: the page stitcher. Pages of a made-up document are grabbed as a window
// scrolls it (a fixed header and footer, pages that overlap, some narrower, some grabbed
// below the header); the stitched picture must be the document itself, pixel for pixel.
// Pages of arbitrary pixels must join without a fault, within the pages' rows.
#include <wx/init.h>

#include <vector>

#include "capture/PageStitcher.h"
#include "fuzz/FuzzInput.h"

namespace {

// The document: header rows, then content rows each unlike any other, and footer
// rows; x is the window's client column.
struct Document {
    int header, footer, view;  // rows of the header and footer, and of the whole view

    void Pixel(int x, int viewRow, int scroll, unsigned char* p) const {
        if (viewRow < header) {
            p[0] = 0x80, p[1] = uint8_t(x * 3 + viewRow), p[2] = 0x40;
        } else if (viewRow >= view - footer) {
            p[0] = 0xff, p[1] = 0xff, p[2] = uint8_t(x + 5 * viewRow);
        } else {
            ContentPixel(x, viewRow - header + scroll, p);
        }
    }
    static void ContentPixel(int x, int row, unsigned char* p) {
        p[0] = uint8_t(row), p[1] = uint8_t(row >> 8), p[2] = uint8_t(x);
    }
};

std::unique_ptr<ScrollPage> Page(const Document& document, PageRect rect, int scroll) {
    auto page = std::make_unique<ScrollPage>();
    page->bitmap = Picture(rect.Width(), rect.Height(), false);
    unsigned char* p = page->bitmap.GetData();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x, p += 3) document.Pixel(x, y, scroll, p);
    page->grabbed = page->trimmed = rect;
    page->HashRows();
    return page;
}

void ScrolledDocument(FuzzInput& input) {
    const int width = input.Int(16, 80);
    const int view = input.Int(4, 120);
    Document document{input.Int(0, view / 3), input.Int(0, view / 3), view};
    const int content = view - document.header - document.footer;
    if (content < 1) return;
    const int pages = input.Int(1, 8);
    const bool belowHeader = input.Bool();  // later pages grabbed below the header
    int scroll = input.Int(0, 300);
    const int firstScroll = scroll;
    int left = 0, right = width;  // the columns every page shares
    PageStitcher stitcher;
    for (int n = 0; n < pages; ++n) {
        if (n > 0) scroll += input.Int(0, content - 1);  // at least one row shows again
        const int pageLeft = input.Int(0, 3), pageRight = width - input.Int(0, 3);
        left = std::max(left, pageLeft);
        right = std::min(right, pageRight);
        const int top = n > 0 && belowHeader ? document.header : 0;
        FUZZ_CHECK(stitcher.Add(Page(document, {pageLeft, top, pageRight, view}, scroll)));
    }
    const int margin = input.Int(0, 3);
    Picture out;
    FUZZ_CHECK(stitcher.Finish(out, margin));

    // Without any move the footer cannot be told from the content: the view stays whole.
    const bool moved = scroll != firstScroll;
    const int rows = moved ? document.header + (scroll - firstScroll) + content : view;
    FUZZ_CHECK(out.GetWidth() == right - left + 2 * margin);
    FUZZ_CHECK(out.GetHeight() == rows + 2 * margin);
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x) {
            const unsigned char* got = out.GetData() + (size_t(y) * out.GetWidth() + x) * 3;
            unsigned char want[3] = {0, 0, 0};  // the margin
            const int row = y - margin, column = x - margin + left;
            const bool inside = row >= 0 && row < rows && column >= left && column < right;
            if (inside && (!moved || row < document.header))
                document.Pixel(column, row, firstScroll, want);
            else if (inside)
                Document::ContentPixel(column, row - document.header + firstScroll, want);
            FUZZ_CHECK(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]);
        }
}

// Pages of the input's own pixels: no fault, and a picture no larger than its pages.
void ArbitraryPixels(FuzzInput& input) {
    const int pages = input.Int(1, 5);
    PageStitcher stitcher;
    int64_t rows = 0;
    int narrowest = 1 << 30;
    for (int n = 0; n < pages; ++n) {
        PageRect rect;
        rect.left = input.Int(-4, 4);
        rect.top = input.Int(-4, 4);
        rect.right = rect.left + input.Int(1, 24);
        rect.bottom = rect.top + input.Int(1, 24);
        auto page = std::make_unique<ScrollPage>();
        page->bitmap = Picture(rect.Width(), rect.Height(), false);
        const size_t bytes = size_t(rect.Width()) * rect.Height() * 3;
        // Few distinct values, so rows repeat and match as they do on a screen.
        for (size_t i = 0; i < bytes; ++i)
            page->bitmap.GetData()[i] = uint8_t(input.Int(0, 3) * 85);
        page->grabbed = page->trimmed = rect;
        page->HashRows();
        rows += rect.Height();
        narrowest = std::min(narrowest, rect.Width());
        if (!stitcher.Add(std::move(page))) return;
    }
    Picture out;
    if (!stitcher.Finish(out, 0)) return;
    FUZZ_CHECK(out.GetHeight() <= rows && out.GetWidth() <= narrowest);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    FailOnToolkitChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    if (input.Bool())
        ScrolledDocument(input);
    else
        ArbitraryPixels(input);
    return 0;
}
