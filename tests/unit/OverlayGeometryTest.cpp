// Pure geometry of the selection overlay: magnifier placement and pixels, the tip's
// corner jump, region selection from anchor points, and frame pixels.
#include <gtest/gtest.h>

#include "overlay/FrameGeometry.h"
#include "overlay/MagnifierGeometry.h"
#include "overlay/RegionSelection.h"
#include "overlay/TavTipBase.h"

namespace {

const MagnifierSizes kDefault = MagnifierSizes::From(11, 5);

TEST(MagnifierSizes, DefaultsAndALargerSample) {
    EXPECT_EQ(55, kDefault.M);
    EXPECT_EQ(59, kDefault.B);
    EXPECT_EQ(29, kDefault.F);
    EXPECT_EQ(30, kDefault.h);
    EXPECT_EQ(3, kDefault.o);
    EXPECT_EQ(63, kDefault.D);
    EXPECT_EQ(wxRect(27, 27, 7, 7), kDefault.CentreSquare());

    const MagnifierSizes big = MagnifierSizes::From(21, 3);
    EXPECT_EQ(67, big.B);
    EXPECT_EQ(34, big.h);
    EXPECT_EQ(wxRect(32, 32, 5, 5), big.CentreSquare());

    // An unselected choice stores 0: the smallest magnifier instead of an empty one.
    const MagnifierSizes zero = MagnifierSizes::From(0, 0);
    EXPECT_EQ(1, zero.S);
    EXPECT_EQ(1, zero.Z);
    EXPECT_EQ(5, zero.B);

    // Sizes a hand-edited file could hold: the box stays small, its size in range.
    const MagnifierSizes huge = MagnifierSizes::From(2147483647, 2147483647);
    EXPECT_EQ(63, huge.S);
    EXPECT_EQ(16, huge.Z);
    EXPECT_EQ(63 * 16 + 4, huge.B);
}

struct PlacementCase {
    const char* name;
    std::vector<wxPoint> corners;
    std::vector<wxPoint> boxes;
};

TEST(MagnifierPlacement, WorkedExamplesAndScreenEdges) {
    const std::vector<PlacementCase> cases = {
        {"drag (100,100)-(300,200)",
         {{300, 200}, {100, 200}, {100, 100}, {300, 100}},
         {{302, 202}, {40, 202}, {40, 40}, {302, 40}}},
        {"drag toward the upper left",
         {{100, 100}, {300, 100}, {300, 200}, {100, 200}},
         {{40, 40}, {302, 40}, {302, 202}, {40, 202}}},
        {"single pointer", {{500, 400}}, {{502, 402}}},
        {"vertical line", {{100, 200}, {100, 100}}, {{71, 202}, {71, 40}}},
        {"start and pointer on one pixel", {{150, 150}, {150, 150}}, {{121, 121}, {121, 121}}},
        {"corner near the left and top edges",
         {{10, 10}, {200, 10}, {200, 200}, {10, 200}},
         // x = 10 - 31 - 29 = -50 -> +63 = 13; likewise y.
         {{13, 13}, {202, 13}, {202, 202}, {13, 202}}},
        {"corner x below 60 to the left",
         {{59, 300}, {59, 100}, {300, 100}, {300, 300}},
         {{62, 302}, {62, 40}, {302, 40}, {302, 302}}},
        {"corners near the right and bottom edges (1600x1200)",
         {{1590, 1190}, {1400, 1190}, {1400, 1000}, {1590, 1000}},
         // 1592 + 58 > 1600 -> 1529; 1192 + 58 > 1200 -> 1129.
         {{1529, 1129}, {1340, 1129}, {1340, 940}, {1529, 940}}},
        // The comparison is against the width itself: a box whose last column is x = 1600
        // stays, one column further moves.
        {"box ending at x = width stays", {{1540, 300}, {1400, 300}}, {{1542, 271}, {1340, 271}}},
        {"box ending past the width moves", {{1541, 300}, {1400, 300}}, {{1480, 271}, {1340, 271}}},
    };
    for (const PlacementCase& c : cases) {
        const std::vector<wxRect> boxes = PlaceMagnifiers(c.corners, kDefault, 1600, 1200);
        ASSERT_EQ(c.boxes.size(), boxes.size()) << c.name;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(c.boxes[i], boxes[i].GetPosition()) << c.name << " box " << i;
            EXPECT_EQ(wxSize(59, 59), boxes[i].GetSize()) << c.name;
        }
    }
}

// A screen whose pixel (x, y) is (x mod 256, y mod 256, 7).
wxImage Pattern(int w, int h) {
    wxImage image(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetRGB(x, y, x & 255, y & 255, 7);
    return image;
}

bool Inverted(const wxImage& box, int x, int y, const wxImage& screen, int sx, int sy) {
    return box.GetRed(x, y) == 255 - screen.GetRed(sx, sy) &&
           box.GetGreen(x, y) == 255 - screen.GetGreen(sx, sy) &&
           box.GetBlue(x, y) == 255 - screen.GetBlue(sx, sy);
}

bool Same(const wxImage& box, int x, int y, const wxImage& screen, int sx, int sy) {
    return box.GetRed(x, y) == screen.GetRed(sx, sy) &&
           box.GetGreen(x, y) == screen.GetGreen(sx, sy) &&
           box.GetBlue(x, y) == screen.GetBlue(sx, sy);
}

TEST(MagnifierPixels, EnlargedSampleFramesAndCrossHair) {
    const wxImage screen = Pattern(800, 600);
    wxImage box = NewMagnifierImage(kDefault);
    RenderMagnifier(box, screen, wxPoint(500, 400), kDefault);
    const int B = kDefault.B;
    for (int i = 0; i < B; ++i) {
        EXPECT_EQ(255, box.GetRed(i, 0));
        EXPECT_EQ(255, box.GetBlue(B - 1, i));
    }
    for (int i = 1; i < B - 1; ++i) {
        EXPECT_EQ(0, box.GetRed(i, 1));
        EXPECT_EQ(0, box.GetGreen(B - 2, i));
    }
    const wxRect q = kDefault.CentreSquare();
    auto onCross = [&](int x, int y) {
        const bool outline = (x == q.x || x == q.GetRight()) && y >= q.y && y <= q.GetBottom();
        const bool outlineH = (y == q.y || y == q.GetBottom()) && x >= q.x && x <= q.GetRight();
        const bool arm = (x == kDefault.h && (y < q.y || y > q.GetBottom())) ||
                         (y == kDefault.h && (x < q.x || x > q.GetRight()));
        return outline || outlineH || arm;
    };
    int inverted = 0;
    for (int y = 2; y < B - 2; ++y)
        for (int x = 2; x < B - 2; ++x) {
            // Box pixel (x, y) shows screen pixel 495 + (x-2)/5, 395 + (y-2)/5.
            const int sx = 495 + (x - 2) / 5, sy = 395 + (y - 2) / 5;
            if (onCross(x, y)) {
                ++inverted;
                EXPECT_TRUE(Inverted(box, x, y, screen, sx, sy)) << x << "," << y;
            } else {
                EXPECT_TRUE(Same(box, x, y, screen, sx, sy)) << x << "," << y;
            }
        }
    // Arms: 25 + 23 pixels each of two, twice; square outline: 24.
    EXPECT_EQ(2 * (25 + 23) + 24, inverted);
    // The pointer's pixel is the 5 x 5 block from (27, 27); its inner part is untouched.
    EXPECT_TRUE(Same(box, 28, 28, screen, 500, 400));
    EXPECT_TRUE(Same(box, 31, 31, screen, 500, 400));

    // Rendering again over the same box gives the same picture (nothing accumulates).
    wxImage again = box.Copy();
    RenderMagnifier(again, screen, wxPoint(500, 400), kDefault);
    EXPECT_EQ(0, memcmp(box.GetData(), again.GetData(), 3 * B * B));
}

TEST(MagnifierPixels, SampleOffTheScreenIsBlack) {
    const wxImage screen = Pattern(100, 100);
    wxImage box = NewMagnifierImage(kDefault);
    RenderMagnifier(box, screen, wxPoint(0, 0), kDefault);
    // Column 0 of the sample is screen x = -5: black.
    EXPECT_EQ(0, box.GetRed(3, 3) | box.GetGreen(3, 3) | box.GetBlue(3, 3));
    EXPECT_TRUE(Same(box, 28, 28, screen, 0, 0));
}

TEST(TipBox, JumpsBetweenTheUpperCorners) {
    const wxRect screen(0, 0, 1600, 1200);
    wxRect rect(0, 0, 220, 100);
    EXPECT_FALSE(JumpAwayFrom(rect, wxPoint(220, 50), screen));
    EXPECT_FALSE(JumpAwayFrom(rect, wxPoint(10, 100), screen));
    EXPECT_EQ(0, rect.x);
    EXPECT_TRUE(JumpAwayFrom(rect, wxPoint(219, 99), screen));
    EXPECT_EQ(wxRect(1380, 0, 220, 100), rect);
    EXPECT_FALSE(JumpAwayFrom(rect, wxPoint(1379, 10), screen));
    EXPECT_TRUE(JumpAwayFrom(rect, wxPoint(1380, 0), screen));
    EXPECT_EQ(wxRect(0, 0, 220, 100), rect);

    // On a primary monitor right of another one: its own corners.
    const wxRect primary(1280, 0, 1920, 1080);
    rect = wxRect(1280, 0, 220, 100);
    EXPECT_TRUE(JumpAwayFrom(rect, wxPoint(1300, 10), primary));
    EXPECT_EQ(wxRect(2980, 0, 220, 100), rect);
    EXPECT_TRUE(JumpAwayFrom(rect, wxPoint(3000, 10), primary));
    EXPECT_EQ(wxRect(1280, 0, 220, 100), rect);
}

TEST(RegionSelection, InitialPoints) {
    EXPECT_TRUE(InitialPoints(false, {5, 6}, false, {400, 400}, {10, 20}).empty());
    EXPECT_EQ(std::vector<wxPoint>({{5, 6}}),
              InitialPoints(true, {5, 6}, true, {400, 400}, {10, 20}));
    EXPECT_EQ(std::vector<wxPoint>({{10, 20}, {409, 419}}),
              InitialPoints(false, {5, 6}, true, {400, 400}, {10, 20}));
}

TEST(RegionSelection, FollowsThePointer) {
    struct Case {
        const char* name;
        std::vector<wxPoint> points;
        wxPoint cur;
        wxRect selection;
        size_t corners;
    };
    const wxSize fixed(400, 400);
    const std::vector<Case> cases = {
        {"drag down right", {{50, 60}}, {100, 100}, {50, 60, 51, 41}, 4},
        {"drag up left", {{100, 100}}, {50, 60}, {50, 60, 51, 41}, 4},
        {"one row", {{50, 60}}, {100, 60}, {}, 2},
        {"one column", {{50, 60}}, {50, 100}, {}, 2},
        {"same pixel", {{50, 60}}, {50, 60}, {}, 2},
        {"fixed size", {{0, 0}, {399, 399}}, {10, 20}, {10, 20, 400, 400}, 4},
        {"fixed start", {{100, 100}}, {300, 250}, {100, 100, 201, 151}, 4},
    };
    for (Case c : cases) {
        RegionFollow follow = FollowPointer(c.points, c.cur, fixed);
        EXPECT_TRUE(follow.changed) << c.name;
        EXPECT_EQ(c.selection, follow.selection) << c.name;
        ASSERT_EQ(c.corners, follow.corners.size()) << c.name;
    }

    // The corner list starts at the pointer and runs around the rectangle.
    std::vector<wxPoint> points = {{100, 100}};
    EXPECT_EQ(std::vector<wxPoint>({{300, 200}, {100, 200}, {100, 100}, {300, 100}}),
              FollowPointer(points, {300, 200}, fixed).corners);
    // Fixed size: both anchors move with the pointer.
    points = {{0, 0}, {399, 399}};
    FollowPointer(points, {10, 20}, fixed);
    EXPECT_EQ(std::vector<wxPoint>({{10, 20}, {409, 419}}), points);
    // A fixed size below one pixel selects nothing.
    points = {{0, 0}, {0, 0}};
    EXPECT_TRUE(FollowPointer(points, {10, 20}, wxSize(0, 50)).selection.IsEmpty());

    // Free selection before the button: one corner, selection left alone.
    points.clear();
    RegionFollow free = FollowPointer(points, {500, 400}, fixed);
    EXPECT_FALSE(free.changed);
    EXPECT_EQ(std::vector<wxPoint>({{500, 400}}), free.corners);
}

TEST(RegionSelection, LeftButtonDown) {
    std::vector<wxPoint> points;
    EXPECT_FALSE(RegionLeftDown(points, {5, 6}, false, false, false));  // a drag begins
    EXPECT_EQ(std::vector<wxPoint>({{5, 6}}), points);
    points.clear();
    EXPECT_TRUE(RegionLeftDown(points, {5, 6}, false, false, true));  // point pick
    EXPECT_EQ(std::vector<wxPoint>({{5, 6}}), points);
    points = {{1, 1}, {400, 400}};
    EXPECT_TRUE(RegionLeftDown(points, {5, 6}, true, false, false));  // fixed size: kept
    EXPECT_EQ(2u, points.size());
    points = {{100, 100}};
    EXPECT_TRUE(RegionLeftDown(points, {300, 250}, false, true, false));  // fixed start
}

TEST(FramePixels, RectangleBorderIsExactlyTheInnerWidth) {
    const wxRegion frame = FramePixels(wxRegion(10, 20, 100, 50), 5);
    int count = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x) {
            const bool inRect = x >= 10 && x < 110 && y >= 20 && y < 70;
            const bool inInside = x >= 15 && x < 105 && y >= 25 && y < 65;
            const bool want = inRect && !inInside;
            EXPECT_EQ(want, frame.Contains(x, y) == wxInRegion) << x << "," << y;
            count += want;
        }
    EXPECT_EQ(100 * 50 - 90 * 40, count);
    // One-pixel frames of a region, and areas too thin for an inside.
    EXPECT_EQ(2 * 51 + 2 * 39, [] {
        int n = 0;
        for (wxRegionIterator it(FramePixels(wxRegion(50, 60, 51, 41), 1)); it; ++it)
            n += it.GetW() * it.GetH();
        return n;
    }());
    EXPECT_EQ(wxRect(0, 0, 8, 3), FramePixels(wxRegion(0, 0, 8, 3), 5).GetBox());
    EXPECT_TRUE(FramePixels(wxRegion(), 5).IsEmpty());
}

TEST(FramePixels, ShapedWindowAreaFollowsTheShapeAndTheClientRectangle) {
    WindowNode node;
    node.rect = wxRect(100, 100, 200, 100);
    node.windowOrigin = wxPoint(100, 100);
    node.clientRect = wxRect(10, 30, 180, 60);
    // An L-shaped window: the shape, not its bounding box, is framed.
    wxRegion shape(100, 100, 200, 50);
    shape.Union(wxRect(100, 150, 50, 50));
    node.region = shape;
    node.hasRegion = true;
    EXPECT_EQ(wxInRegion, FramePixels(HitArea({&node, false}), 5).Contains(149, 199));
    EXPECT_NE(wxInRegion, FramePixels(HitArea({&node, false}), 5).Contains(299, 199));
    // The client area of a shaped window: the shape cut to the client rectangle.
    EXPECT_EQ(wxRect(110, 130, 180, 60), HitArea({&node, true}).GetBox());
    EXPECT_NE(wxInRegion, HitArea({&node, true}).Contains(200, 170));
    EXPECT_TRUE(HitArea({nullptr, false}).IsEmpty());
}

}  // namespace
