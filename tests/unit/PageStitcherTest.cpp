// Joining of synthetic scroll pages: overlap, repeated pages, footers, narrowing, failures.
#include <gtest/gtest.h>

#include <cstring>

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

// A page grabbed from `rect` of a view whose rows show content from row `scroll` on;
// client rows at `footerTop` and below show a fixed footer.
std::unique_ptr<ScrollPage> Grab(PageRect rect, int scroll, int footerTop = 1 << 30) {
    auto page = std::make_unique<ScrollPage>();
    page->bitmap = Picture(rect.Width(), rect.Height(), false);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            unsigned char* p =
                page->bitmap.GetData() + ((y - rect.top) * rect.Width() + (x - rect.left)) * 3;
            if (y >= footerTop)
                FooterPixel(x, y - footerTop, p);
            else
                ContentPixel(x, y + scroll, p);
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

TEST(PageStitcher, NothingToFinishWithoutPages) {
    PageStitcher stitcher;
    Picture out;
    EXPECT_FALSE(stitcher.Finish(out, 0));
    EXPECT_FALSE(out.IsOk());
}

}  // namespace
