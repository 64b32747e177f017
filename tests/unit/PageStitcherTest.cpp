// Joining of synthetic scroll pages: overlap, repeated pages, headers, footers, carets,
// narrowing, failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "capture/PageStitcher.h"

namespace {

// Every content row has its own colours, so rows only match where the content repeats.
void ContentPixel(int x, int y, unsigned char* p) {
    p[0] = y & 0xff;
    p[1] = (y >> 8) & 0xff;
    p[2] = x & 0xff;
}

void FooterPixel(int x, int row, unsigned char* p) {
    p[0] = 0xff;
    p[1] = 0xff;
    p[2] = (x * 7 + row) & 0xff;
}

void HeaderPixel(int x, int row, unsigned char* p) {
    p[0] = 0x80;
    p[1] = (x + row) & 0xff;
    p[2] = 0x40;
}

// A page grabbed from `rect` of a view with `headerRows` fixed rows at the top, then
// content from row `scroll` on; client rows at `footerTop` and below show a fixed footer.
std::unique_ptr<ScrollPage> Grab(PageRect rect, int scroll, int footerTop = 1 << 30,
                                 int headerRows = 0) {
    auto page = std::make_unique<ScrollPage>();
    page->bitmap = Picture(rect.Width(), rect.Height(), false);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            unsigned char* p =
                page->bitmap.GetData() + ((y - rect.top) * rect.Width() + (x - rect.left)) * 3;
            if (y < headerRows)
                HeaderPixel(x, y, p);
            else if (y >= footerTop)
                FooterPixel(x, y - footerTop, p);
            else
                ContentPixel(x, y - headerRows + scroll, p);
        }
    page->grabbed = page->trimmed = rect;
    page->HashRows();
    return page;
}

// The picture shows content rows [0, rows) of columns [left, left + width).
void ExpectContent(const Picture& picture, int left, int width, int rows, int margin = 0) {
    ASSERT_TRUE(picture.IsOk());
    ASSERT_EQ(picture.GetWidth(), width + 2 * margin);
    ASSERT_EQ(picture.GetHeight(), rows + 2 * margin);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char want[3];
            ContentPixel(x + left, y, want);
            const unsigned char* got =
                picture.GetData() + ((y + margin) * picture.GetWidth() + x + margin) * 3;
            ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                << "pixel " << x << "," << y;
        }
}

TEST(HashRows, OneDigestOfTheTrimmedColumnsPerRow) {
    auto page = Grab({0, 0, 40, 10}, 0);
    ASSERT_EQ(page->rowDigests.size(), 10u);
    EXPECT_EQ(page->rowDigests[3][16], 0);
    EXPECT_NE(page->rowDigests[3], page->rowDigests[4]);
    // Two pages showing the same row over the same columns agree, whatever their rectangle.
    auto other = Grab({0, 5, 40, 20}, -5);
    EXPECT_EQ(other->rowDigests[0], page->rowDigests[0]);
    page->trimmed.left = 10;
    page->HashRows();
    EXPECT_NE(other->rowDigests[0], page->rowDigests[0]);
    other->trimmed.left = 10;
    other->HashRows();
    EXPECT_EQ(other->rowDigests[0], page->rowDigests[0]);
}

TEST(MatchPages, ContentMovedUpBy100RowsKeepsTheTop100RowsOfTheFirstPage) {
    auto first = Grab({0, 0, 64, 300}, 0);
    auto next = Grab({0, 0, 64, 300}, 100);
    ASSERT_TRUE(MatchPages(*first, *next));
    EXPECT_EQ(first->trimmed, (PageRect{0, 0, 64, 100}));
    EXPECT_EQ(next->trimmed, (PageRect{0, 0, 64, 300}));

    PageStitcher stitcher;
    ASSERT_TRUE(stitcher.Add(Grab({0, 0, 64, 300}, 0)));
    ASSERT_TRUE(stitcher.Add(Grab({0, 0, 64, 300}, 100)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    ExpectContent(out, 0, 64, 400);
}

TEST(MatchPages, PagesWithoutACommonRectangleFail) {
    struct Case {
        PageRect p, n;
    } cases[] = {
        {{0, 0, 100, 100}, {100, 0, 200, 100}},  // side by side
        {{0, 0, 100, 100}, {0, 100, 100, 200}},  // one below the other
        {{0, 0, 100, 100}, {50, 50, 50, 80}},    // an empty next page
    };
    for (const Case& c : cases) {
        auto p = Grab(c.p, 0);
        auto n = Grab(c.n, 0);
        EXPECT_FALSE(MatchPages(*p, *n));
        PageStitcher stitcher;
        ASSERT_TRUE(stitcher.Add(Grab(c.p, 0)));
        EXPECT_FALSE(stitcher.Add(Grab(c.n, 0)));
    }
}

TEST(PageStitcher, IdenticalPagesAtTheEndCollapse) {
    PageStitcher stitcher;
    // The last Page Down moves less than a page, then the window stops moving.
    for (int scroll : {0, 250, 500, 620, 620, 620})
        ASSERT_TRUE(stitcher.Add(Grab({0, 0, 32, 300}, scroll)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    ExpectContent(out, 0, 32, 920);
}

TEST(PageStitcher, AFixedFooterIsRemovedFromEveryPage) {
    auto first = Grab({0, 0, 48, 300}, 0, 260);
    auto next = Grab({0, 0, 48, 300}, 200, 260);
    ASSERT_TRUE(MatchPages(*first, *next));
    EXPECT_EQ(next->trimmed.bottom, 260);  // the last page loses its footer too
    EXPECT_EQ(first->trimmed.bottom, 200);

    PageStitcher stitcher;
    for (int scroll : {0, 200, 400, 450})
        ASSERT_TRUE(stitcher.Add(Grab({0, 0, 48, 300}, scroll, 260)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    ExpectContent(out, 0, 48, 710);
}

// Text: a 7-row line every 21 rows, blank rows between the lines.
std::unique_ptr<ScrollPage> GrabText(PageRect rect, int scroll) {
    auto page = Grab(rect, scroll);
    for (int y = rect.top; y < rect.bottom; ++y) {
        if ((y + scroll) % 21 < 7) continue;
        std::memset(page->bitmap.GetData() + (y - rect.top) * rect.Width() * 3, 0xff,
                    rect.Width() * 3);
    }
    page->HashRows();
    return page;
}

TEST(PageStitcher, BlankRowsThatMeetAtTheBottomAreNotAFooter) {
    // Pages scroll by whole lines, so the blank rows between lines sit at the same place
    // on every page; the last page scrolls less and shows lines lower down.
    PageStitcher stitcher;
    for (int scroll : {0, 336, 672, 1008, 1190})
        ASSERT_TRUE(stitcher.Add(GrabText({0, 0, 30, 368}, scroll)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    // The last page ends in the ink of a line: nothing may be cut from it.
    ASSERT_EQ(out.GetHeight(), 1190 + 368);
    auto reference = GrabText({0, 0, 30, 1190 + 368}, 0);
    for (int y = 0; y < out.GetHeight(); ++y)
        ASSERT_EQ(0,
                  memcmp(out.GetData() + y * 30 * 3, reference->bitmap.GetData() + y * 30 * 3, 90))
            << "row " << y;
}

TEST(PageStitcher, APageReportedNarrowerShrinksAllPages) {
    PageStitcher stitcher;
    ASSERT_TRUE(stitcher.Add(Grab({0, 0, 200, 300}, 0)));
    ASSERT_TRUE(stitcher.Add(Grab({0, 0, 200, 300}, 200)));
    ASSERT_TRUE(stitcher.Add(Grab({0, 0, 180, 300}, 400)));   // right edge moves in
    ASSERT_TRUE(stitcher.Add(Grab({10, 0, 180, 300}, 600)));  // then the left edge
    EXPECT_EQ(stitcher.Width(), 170);
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    // Every page is drawn with the final columns, the earliest included.
    ExpectContent(out, 10, 170, 900);
}

TEST(PageStitcher, PagesBelowAFixedHeaderJoinUnderIt) {
    // The first page is the whole client area; later pages are the scrolled view below a
    // 30-row header, as the hook library reports them.
    PageStitcher stitcher;
    auto first = Grab({0, 0, 40, 300}, 0);
    for (int y = 0; y < 30; ++y)  // the header: rows the content never shows
        for (int x = 0; x < 40; ++x) FooterPixel(x, y, first->bitmap.GetData() + (y * 40 + x) * 3);
    first->HashRows();
    ASSERT_TRUE(stitcher.Add(std::move(first)));
    ASSERT_TRUE(stitcher.Add(Grab({0, 30, 40, 300}, 240)));
    ASSERT_TRUE(stitcher.Add(Grab({0, 30, 40, 300}, 300)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 0));
    ASSERT_EQ(out.GetHeight(), 600);
    // Header, then content rows 30 to 599 once each.
    unsigned char header[3];
    FooterPixel(5, 7, header);
    EXPECT_EQ(0, memcmp(out.GetData() + (7 * 40 + 5) * 3, header, 3));
    Picture content = out.GetSubImage(wxRect(0, 30, 40, 570));
    for (int y = 0; y < 570; ++y) {
        unsigned char want[3];
        ContentPixel(3, y + 30, want);
        ASSERT_EQ(0, memcmp(content.GetData() + (y * 40 + 3) * 3, want, 3)) << y;
    }
}

TEST(PageStitcher, AFixedHeaderIsKeptOnceAtTheTopAndTheContentJoinsBelowIt) {
    struct Case {
        const char* what;
        int header, footerTop;
        std::vector<int> scrolls;
        int lastWidth = 48;  // the last page's columns (an edge found late narrows it)
    } cases[] = {
        // Page Down moves less than the content's height, as browsers do.
        {"header", 40, 300, {0, 200, 400, 600, 650, 650}},
        {"header and footer", 40, 260, {0, 150, 300, 310}},
        {"one-row header", 1, 300, {0, 100, 299}},
        {"header taller than the move", 200, 300, {0, 30, 60, 61}},
        {"no header: the footer rule alone", 0, 260, {0, 200, 400, 450}},
        {"footer, last page narrower", 0, 260, {0, 200, 400, 450}, 40},
        {"footer, the window stopped at the end", 0, 260, {0, 200, 400, 450, 450}},
        {"header and footer, last page narrower", 40, 260, {0, 150, 300, 310}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageStitcher stitcher;
        for (size_t n = 0; n < c.scrolls.size(); ++n) {
            const int width = n + 1 == c.scrolls.size() ? c.lastWidth : 48;
            ASSERT_TRUE(
                stitcher.Add(Grab({0, 0, width, 300}, c.scrolls[n], c.footerTop, c.header)));
        }
        Picture out;
        ASSERT_TRUE(stitcher.Finish(out, 0));
        const int contentRows = c.scrolls.back() + c.footerTop - c.header;
        ASSERT_EQ(out.GetWidth(), c.lastWidth);
        ASSERT_EQ(out.GetHeight(), c.header + contentRows);
        for (int y = 0; y < out.GetHeight(); ++y) {
            unsigned char want[3];
            for (int x : {0, 17, c.lastWidth - 1}) {
                if (y < c.header)
                    HeaderPixel(x, y, want);
                else
                    ContentPixel(x, y - c.header, want);
                ASSERT_EQ(0, memcmp(out.GetData() + (y * c.lastWidth + x) * 3, want, 3))
                    << "row " << y << " column " << x;
            }
        }
    }
}

// Draws a caret: an upright bar two pixels wide over one line of text.
void DrawCaret(ScrollPage& page, int x, int top, int height = 16) {
    for (int y = top; y < top + height; ++y)
        for (int dx : {0, 1}) {
            unsigned char* p = page.bitmap.GetData() + (y * page.bitmap.GetWidth() + x + dx) * 3;
            p[0] = p[1] = p[2] = 0;
        }
    page.HashRows();
}

TEST(PageStitcher, ABlinkingCaretNeitherBreaksTheJoinsNorTheEnd) {
    struct Case {
        const char* what;
        std::vector<int> scrolls;
        int caretTop, caretHeight;
        int lastCaretTop = -1;  // where the last page shows it; else it blinks
        int lastCaretX = 20;
    } cases[] = {
        // The caret stays at the same place of the view while Page Down moves it through
        // the text, and blinks: every other grab shows it. The last pages show the end of
        // the text, once with the caret and once without.
        {"in the overlap of some pairs", {0, 250, 500, 620, 620, 620}, 30, 16},
        // Page Down moves all but one line: the caret covers most of the overlap.
        {"over most of a one-line overlap", {0, 280, 560, 840}, 1, 18},
        // At the end the view stays and the last Page Down moves the caret only: down,
        // or to the end of the last line.
        {"moved down at the end", {0, 250, 500, 500}, 30, 16, 250},
        {"moved to the end of the last line", {0, 250, 500, 500}, 30, 16, 280, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageStitcher stitcher;
        for (size_t n = 0; n < c.scrolls.size(); ++n) {
            auto page = Grab({0, 0, 64, 300}, c.scrolls[n]);
            if (c.lastCaretTop >= 0 && n + 1 == c.scrolls.size())
                DrawCaret(*page, c.lastCaretX, c.lastCaretTop, c.caretHeight);
            else if (c.lastCaretTop >= 0 || n % 2 == 0)
                DrawCaret(*page, 20, c.caretTop, c.caretHeight);
            ASSERT_TRUE(stitcher.Add(std::move(page)));
        }
        Picture out;
        ASSERT_TRUE(stitcher.Finish(out, 0));
        // Every row once: the caret drew over some pixels of its own columns only.
        const int rows = c.scrolls.back() + 300;
        ASSERT_EQ(out.GetHeight(), rows);
        for (int y = 0; y < rows; ++y)
            for (int x : {0, 19, 22, 63}) {
                unsigned char want[3];
                ContentPixel(x, y, want);
                ASSERT_EQ(0, memcmp(out.GetData() + (y * 64 + x) * 3, want, 3)) << "row " << y;
            }
    }
}

TEST(PageStitcher, DifferencesWiderThanACaretDoNotMatch) {
    // Two pages whose overlap differs in a box 4 pixels wide: no caret, so no overlap;
    // they join as grabbed.
    auto first = Grab({0, 0, 64, 300}, 0);
    auto next = Grab({0, 0, 64, 300}, 200);
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 24; ++x) next->bitmap.GetData()[(y * 64 + x) * 3] ^= 0xff;
    next->HashRows();
    ASSERT_TRUE(MatchPages(*first, *next));
    EXPECT_EQ(first->trimmed.bottom, 300);
    EXPECT_EQ(next->trimmed.top, 0);

    // A single nearly blank row at the end of one page against a blank row at the top of
    // the next is no overlap either: the last row keeps its few pixels.
    auto text = Grab({0, 0, 64, 100}, 0);
    auto below = Grab({0, 0, 64, 100}, 100);
    unsigned char* last = text->bitmap.GetData() + 99 * 64 * 3;
    unsigned char* top = below->bitmap.GetData();
    std::memset(last, 0xff, 64 * 3);
    std::memset(top, 0xff, 64 * 3);
    last[30 * 3] = 0;  // a descender
    text->HashRows();
    below->HashRows();
    ASSERT_TRUE(MatchPages(*text, *below));
    EXPECT_EQ(text->trimmed.bottom, 100);
}

TEST(PageStitcher, BlankRowsThatMeetAtTheTopAreNotAHeader) {
    // Text scrolled by whole lines starts every page with the same blank rows. With an
    // overlap they are cut like a header, with none they stay: no row is lost either way.
    for (int step : {336 - 42, 336}) {
        SCOPED_TRACE(step);
        PageStitcher stitcher;
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(stitcher.Add(GrabText({0, 0, 30, 336}, 7 + n * step)));
        Picture out;
        ASSERT_TRUE(stitcher.Finish(out, 0));
        ASSERT_EQ(out.GetHeight(), 2 * step + 336);
        auto reference = GrabText({0, 0, 30, 2 * step + 336}, 7);
        for (int y = 0; y < out.GetHeight(); ++y)
            ASSERT_EQ(
                0, memcmp(out.GetData() + y * 30 * 3, reference->bitmap.GetData() + y * 30 * 3, 90))
                << "row " << y;
    }
}

TEST(PageStitcher, MarginIsBlankAroundTheRowsAndMemoryStaysNearThePicture) {
    PageStitcher stitcher;
    for (int scroll = 0; scroll <= 4000; scroll += 200)
        ASSERT_TRUE(stitcher.Add(Grab({0, 0, 100, 300}, scroll)));
    Picture out;
    ASSERT_TRUE(stitcher.Finish(out, 4));
    ExpectContent(out, 0, 100, 4300, 4);
    const unsigned char* corner = out.GetData();
    EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
    const size_t raw = size_t(out.GetWidth()) * out.GetHeight() * 3;
    EXPECT_LE(stitcher.PeakBytes(), raw * 3 / 2);
}

// Draws a scroll bar into the rightmost `width` columns: a grey track with a dark thumb
// whose place follows the scroll position, as the thumb of a long document does.
// Its top moves one row for every `rowsPerRow` rows scrolled; a long page's thumb is
// short and moves little.
void DrawScrollBar(ScrollPage& page, int width, int scroll, int rowsPerRow = 8, int length = 40) {
    const int w = page.bitmap.GetWidth(), h = page.bitmap.GetHeight();
    const int thumbTop = 10 + scroll / rowsPerRow;
    for (int y = 0; y < h; ++y)
        for (int x = w - width; x < w; ++x) {
            unsigned char* p = page.bitmap.GetData() + (y * w + x) * 3;
            const bool thumb = x > w - width + 1 && y >= thumbTop && y < thumbTop + length;
            p[0] = p[1] = p[2] = thumb ? 0x40 : 0xe0;
        }
    page.HashRows();
}

TEST(PageStitcher, AScrollBarWhoseThumbMovesIsLeftOut) {
    struct Case {
        const char* what;
        int header;
        std::vector<int> scrolls;
        bool moveKnown = false;  // the capture measured each move and tells it
        int rowsPerRow = 8, length = 40;
    } cases[] = {
        {"below a header", 40, {0, 120, 240, 360, 400, 400}},
        {"small steps", 0, {0, 24, 48, 300}},
        // A long page: a short thumb inside the header's rows, moved a few rows a step.
        // The header's rows differ there at the same place; they must not be taken for
        // content that the move brought.
        {"a long page's thumb beside a header", 40, {0, 120, 240, 360, 400}, true, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageStitcher stitcher;
        int before = 0;
        for (int scroll : c.scrolls) {
            auto page = Grab({0, 0, 200, 300}, scroll, 1 << 30, c.header);
            DrawScrollBar(*page, 15, scroll, c.rowsPerRow, c.length);
            ASSERT_TRUE(stitcher.Add(std::move(page), c.moveKnown ? scroll - before : 0));
            before = scroll;
        }
        Picture out;
        ASSERT_TRUE(stitcher.Finish(out, 0));
        // The thumb's columns go; the track's border column stays (with the moves told,
        // the capture leaves the strip out itself). Every row once.
        ASSERT_EQ(out.GetWidth(), c.moveKnown ? 200 : 200 - 13);
        ASSERT_EQ(out.GetHeight(), c.header + c.scrolls.back() + 300 - c.header);
        for (int y = c.header; y < out.GetHeight(); ++y)
            for (int x : {0, 100, 184}) {
                unsigned char want[3];
                ContentPixel(x, y - c.header, want);
                ASSERT_EQ(0, memcmp(out.GetData() + (y * out.GetWidth() + x) * 3, want, 3))
                    << "row " << y << " column " << x;
            }
    }
}

TEST(PageStitcher, NothingToFinishWithoutPages) {
    PageStitcher stitcher;
    Picture out;
    EXPECT_FALSE(stitcher.Finish(out, 0));
    EXPECT_FALSE(out.IsOk());
}

}  // namespace
