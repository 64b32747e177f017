// Measuring scrolled content between grabs: the distance, the end through changing
// edges, and the edge strips that change on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "capture/ScrollMotion.h"

namespace {

constexpr int width = 120, height = 200;

// Whether glyph row `key` has ink in column `x`: a pattern of its own for every key.
bool Ink(int x, int key) {
    unsigned mix = unsigned(x) * 0x9e3779b1u ^ unsigned(key) * 0x85ebca77u;
    mix = (mix ^ (mix >> 15)) * 0x2c1b3c6du;
    mix = (mix ^ (mix >> 12)) * 0x297a2d39u;
    return (mix >> 20) % 4 == 0;
}

// A text-like view: lines of 10 rows (8 rows of ink, 2 blank), each row's ink a pattern of
// its own; a header of `header` fixed rows. `paint(x, y, p)` may change any pixel after.
Picture View(int scroll, int header = 0,
             const std::function<void(int, int, unsigned char*)>& paint = nullptr) {
    Picture picture(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = picture.GetData() + (y * width + x) * 3;
            const int row = y - header + scroll;
            const bool ink = y >= header && row % 10 < 8 && Ink(x, row);
            p[0] = p[1] = p[2] = y < header ? 0x40 : ink ? 0 : 0xff;
            if (y < header && x % 9 == y % 9) p[0] = 0xc0;
            if (paint) paint(x, y, p);
        }
    return picture;
}

Motion Measure(const Picture& before, const Picture& after) {
    return MeasureMotion(PrintRows(before, 16, width - 16), PrintRows(after, 16, width - 16));
}

TEST(ScrollMotion, MeasuresTheMoveOfTheContentRows) {
    // Blinking caret in the view, a glow over the bottom rows, a thumb at the right edge.
    auto caret = [](int x, int y, unsigned char* p) {
        if (x == 40 && y >= 50 && y < 68) p[0] = p[1] = p[2] = 0;
    };
    auto glow = [](int, int y, unsigned char* p) {
        if (y >= height - 40) p[2] = 0x80 + y % 7;
    };
    auto thumb = [](int x, int y, unsigned char* p) {
        if (x >= width - 4 && y >= 0) p[0] = p[1] = p[2] = 0x60 + y % 3;
    };
    struct Case {
        const char* what;
        Picture before, after;
        Motion::Kind kind;
        int rows;
    } cases[] = {
        {"a wheel step", View(0), View(48), Motion::Moved, 48},
        {"below a fixed header", View(100, 30), View(230, 30), Motion::Moved, 130},
        {"a last page that moved less", View(900, 30), View(913, 30), Motion::Moved, 13},
        {"a smooth scroll's last pixel", View(500), View(501), Motion::Moved, 1},
        {"up", View(400), View(360), Motion::Moved, -40},
        {"a thumb at the edge moves along", View(0), View(60, 0, thumb), Motion::Moved, 60},
        {"not moved", View(500, 30), View(500, 30), Motion::Still, 0},
        {"at the end, under a glow", View(900), View(900, 0, glow), Motion::Still, 0},
        {"a caret blinked", View(70, 20, caret), View(70, 20), Motion::Still, 0},
        {"further than a page", View(0), View(400), Motion::Jumped, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Motion motion = Measure(c.before, c.after);
        EXPECT_EQ(motion.kind, c.kind);
        if (c.kind == Motion::Moved) {
            EXPECT_EQ(motion.rows, c.rows);
        }
    }
}

TEST(ScrollMotion, TheWholePrintTellsAnyPixelApart) {
    // Grabs are compared by this print alone (their pixels are not kept): a pixel changed
    // anywhere, inside the measured columns or in the edge strips left out of them, or
    // rows in another order, must give another print.
    auto whole = [](const Picture& p) {
        return PrintWhole(p, PrintRows(p, 16, width - 16), 16, width - 16);
    };
    const Picture base = View(70, 20);
    EXPECT_EQ(whole(base), whole(View(70, 20)));
    struct Case {
        const char* what;
        std::function<void(Picture&)> change;
    } cases[] = {
        {"a left-edge pixel", [](Picture& p) { p.GetData()[(150 * width + 3) * 3] ^= 1; }},
        {"a right-edge pixel", [](Picture& p) { p.GetData()[(width - 1) * 3 + 2] ^= 0x80; }},
        {"a measured pixel", [](Picture& p) { p.GetData()[(199 * width + 60) * 3 + 1] ^= 4; }},
        {"two rows swapped",
         [](Picture& p) {
             unsigned char* data = p.GetData();
             std::swap_ranges(data + 30 * width * 3, data + 31 * width * 3, data + 45 * width * 3);
         }},
        {"moved by a row", [](Picture& p) { p = View(71, 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture changed = base.Copy();
        c.change(changed);
        EXPECT_NE(whole(changed), whole(base));
    }
}

TEST(ScrollMotion, RunsOfEqualRowsAndRepeatedLinesTellNoFalseDistance) {
    // Rows in runs of 8 of one colour each (a table of coloured rows) still measure.
    auto runs = [](int scroll) {
        Picture picture(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char* p = picture.GetData() + (y * width + x) * 3;
                const int n = (y + scroll) / 8;
                p[0] = n & 0xff, p[1] = n >> 8, p[2] = 90;
            }
        return picture;
    };
    const Motion motion = Measure(runs(0), runs(37));
    EXPECT_EQ(motion.kind, Motion::Moved);
    EXPECT_EQ(motion.rows, 37);
    // The same line over and over: no row tells a distance, and most rows stay alike.
    auto repeated = [](int scroll) {
        return View(0, 0, [scroll](int x, int y, unsigned char* p) {
            p[0] = p[1] = p[2] =
                (y + scroll) % 10 < 8 && (x * 7 + (y + scroll) % 10) % 11 < 4 ? 0 : 0xff;
        });
    };
    EXPECT_NE(Measure(repeated(0), repeated(30)).kind, Motion::Moved);
    // Numbered lines whose text repeats every 40 lines: line k and line k + 40 share all
    // rows but the number's. A page down that leaves no line in view again is no move
    // by the distance between those twins.
    auto numbered = [](int scroll) {
        return View(0, 0, [scroll](int x, int y, unsigned char* p) {
            const int row = y + scroll, line = row / 10, part = row % 10;
            const int key = part < 3 ? line * 8 + part : 100000 + (line % 40) * 8 + part;
            p[0] = p[1] = p[2] = part < 8 && Ink(x, key) ? 0 : 0xff;
        });
    };
    EXPECT_EQ(Measure(numbered(0), numbered(300)).kind, Motion::Jumped);
    const Motion motion2 = Measure(numbered(0), numbered(130));
    EXPECT_EQ(motion2.kind, Motion::Moved);
    EXPECT_EQ(motion2.rows, 130);
}

TEST(ScrollMotion, EdgeStripsThatChangeWhileTheContentMoves) {
    // An overlay thumb at the right edge, moved down with the content; a gutter of line
    // numbers at the left, moving with it.
    auto thumbAt = [](int top) {
        return [top](int x, int y, unsigned char* p) {
            if (x >= width - 5 && x < width - 2 && y >= top && y < top + 30)
                p[0] = p[1] = p[2] = 0x50;
        };
    };
    const Picture before = View(100, 0, thumbAt(20));
    const Picture after = View(160, 0, thumbAt(32));
    const auto pb = PrintRows(before, 16, width - 16), pa = PrintRows(after, 16, width - 16);
    EdgeStrips strips = ChangingEdges(before, after, 60, pb, pa, 0, width, 24);
    EXPECT_EQ(strips.left, 0);  // the view's own pixels reach the left edge and move along
    EXPECT_EQ(strips.right, 5);
    // Measured against a wrong distance, every column differs: nothing is taken for a
    // strip on rows that did not show the content's move.
    strips = ChangingEdges(before, after, 61, pb, pa, 0, width, 24);
    EXPECT_EQ(strips.right, 0);
    // Within the columns asked for: the strip is found at their right edge.
    strips = ChangingEdges(before, after, 60, pb, pa, 10, width - 3, 24);
    EXPECT_EQ(strips.right, 2);

    // At the left edge a strip counts once it was seen on two steps (a caret at the start
    // of a line changes there once and scrolls away); at the right edge at once.
    EdgeWatch watch;
    watch.Note({6, 0});
    EXPECT_EQ(watch.Confirmed().left, 0);
    watch.Note({0, 5});
    EXPECT_EQ(watch.Confirmed().right, 5);
    watch.Note({4, 3});
    EXPECT_EQ(watch.Confirmed().left, 4);
    EXPECT_EQ(watch.Confirmed().right, 5);
}

}  // namespace

// Steps grow from their first length to the longer one only after a step moved exactly
// as far as asked; a step that went further (a word processor speeds up a long turn of
// the wheel) keeps them at the first length for good; the end's short move changes
// nothing; a step out of sight limits every length.
TEST(ScrollMotion, StepsGrowOnlyWhileTheNotchesAddUp) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> steps;  // rows each step moved, rows it asked for
        int32_t limit;                           // 0: none, after the steps
        int32_t notches;                         // the next step's
    } cases[] = {
        {"as asked", {{600, 600}}, 0, 6},
        {"as asked, then as asked", {{600, 600}, {720, 720}}, 0, 6},
        {"further", {{640, 600}}, 0, 5},
        {"further after growing", {{600, 600}, {760, 720}}, 0, 5},
        {"further, then as asked", {{640, 600}, {600, 600}}, 0, 5},
        {"short: the end", {{200, 600}}, 0, 5},
        {"out of sight", {}, 3, 3},
        {"out of sight after growing", {{600, 600}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepNotches steps(5, 6);
        for (const auto& [moved, asked] : c.steps) steps.Learn(asked, moved);
        if (c.limit > 0) {
            steps.Limit(c.limit);
            steps.Learn(c.limit * 120, c.limit * 120);
        }
        EXPECT_EQ(steps.notches, c.notches);
    }
}
