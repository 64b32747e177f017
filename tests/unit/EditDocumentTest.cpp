// Edited documents rendered to images with no window: each shape at its place and colour,
// nothing outside its bounds, undo back to the captured bytes, crop, redaction, text.
#include <gtest/gtest.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/EditDocument.h"
#include "editor/LabelShapes.h"
#include "editor/RedactionShapes.h"
#include "editor/ShapeFactory.h"

namespace {

// Every pixel differs from its neighbours, so a stray or missing pixel shows.
std::shared_ptr<const wxImage> Pattern(int width, int height) {
    auto picture = std::make_shared<wxImage>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetRGB(x, y, (x * 7 + y * 3) % 200 + 20, (x * 13) % 256, (y * 11) % 256);
    return picture;
}

wxColour At(const wxImage& picture, int x, int y) {
    return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), 3L * a.GetWidth() * a.GetHeight()) == 0;
}

ShapePtr Make(ShapeKind kind, std::initializer_list<wxPoint2DDouble> points,
              const wxColour& colour = wxColour(220, 0, 40), double width = 4) {
    auto it = points.begin();
    ShapePtr shape = MakeShape(kind, *it, colour, width);
    for (++it; it != points.end(); ++it) shape->DragTo(*it);
    return shape;
}

struct ShapeCase {
    const char* name;
    ShapeKind kind;
    std::initializer_list<wxPoint2DDouble> points;
    std::initializer_list<wxPoint> painted;    // exactly the shape's colour
    std::initializer_list<wxPoint> untouched;  // inside the bounds, yet the picture's own
};

const wxColour red(220, 0, 40);

const ShapeCase shapeCases[] = {
    {"RectangleOutline",
     ShapeKind::Rectangle,
     {{20, 20}, {80, 60}},
     {{20, 40}, {80, 40}, {50, 20}, {50, 60}, {21, 21}},
     {{50, 40}, {25, 25}}},
    {"RectangleFilled",
     ShapeKind::FilledRectangle,
     {{20, 20}, {80, 60}},
     {{20, 20}, {50, 40}, {79, 59}},
     {{80, 60}, {19, 40}}},
    {"Ellipse",
     ShapeKind::Ellipse,
     {{20, 20}, {80, 60}},
     {{50, 20}, {50, 60}, {20, 40}, {80, 40}},
     {{50, 40}, {22, 22}}},
    {"Line", ShapeKind::Line, {{10, 10}, {110, 10}}, {{10, 10}, {60, 10}, {110, 9}}, {{60, 14}}},
    {"Arrow",
     ShapeKind::Arrow,
     {{10, 50}, {110, 50}},
     {{20, 50}, {60, 50}, {100, 50}, {100, 53}, {100, 47}},
     {{60, 56}, {20, 56}}},
    {"Pen",
     ShapeKind::Pen,
     {{10, 100}, {50, 100}, {50, 110}, {90, 110}},
     {{30, 100}, {50, 105}, {70, 110}},
     {{30, 108}, {70, 104}}},
    {"StepMarker",
     ShapeKind::StepMarker,
     {{100, 80}},
     {{100 - 9, 80}, {100 + 9, 80}},
     {{100 - 20, 80 - 20}}},
    {"Blackout", ShapeKind::Blackout, {{30, 30}, {70, 50}}, {}, {{29, 40}, {70, 40}}},
};

class ShapeRenderTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeRenderTest, PaintsItsPlaceInItsColourAndNothingOutsideItsBounds) {
    const ShapeCase& c = GetParam();
    auto picture = Pattern(160, 130);
    EditDocument document(picture);
    ShapePtr shape = Make(c.kind, c.points);
    document.AddShape(shape);
    const wxImage out = document.Render();
    ASSERT_EQ(out.GetSize(), picture->GetSize());

    const wxColour expected = c.kind == ShapeKind::Blackout ? *wxBLACK : red;
    for (const wxPoint& p : c.painted) EXPECT_EQ(At(out, p.x, p.y), expected) << p.x << "," << p.y;
    for (const wxPoint& p : c.untouched)
        EXPECT_EQ(At(out, p.x, p.y), At(*picture, p.x, p.y)) << p.x << "," << p.y;
    const wxRect bounds = shape->Bounds();
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x)
            if (!bounds.Contains(x, y)) {
                ASSERT_EQ(At(out, x, y), At(*picture, x, y)) << "outside at " << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(EachKind, ShapeRenderTest, ::testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditDocumentTest, ADragChangesNoPixelOutsideTheAreaItRepaints) {
    // While a shape is drawn, only the area the last motion names is repainted: every
    // other pixel must be as the motion before left it. Sharp turns, a crossing and a
    // wide translucent stroke test the pen's joins and the highlighter's single path. The
    // grown path's antialiasing may move a pixel by a few levels elsewhere (8 seen), which
    // no eye sees before the drag's end repaints the whole shape; a segment left out of
    // the repaint is off by its whole colour.
    const std::vector<wxPoint2DDouble> path = {{20, 20}, {60, 24},   {24, 30},  {70, 90},
                                               {90, 10}, {40, 100},  {41, 100}, {140, 60},
                                               {30, 60}, {150, 120}, {153, 118}};
    for (const ShapeKind kind : {ShapeKind::Pen, ShapeKind::Highlighter, ShapeKind::Line,
                                 ShapeKind::Arrow, ShapeKind::Rectangle, ShapeKind::Ellipse}) {
        SCOPED_TRACE(int(kind));
        auto picture = Pattern(160, 130);
        ShapePtr shape = MakeShape(kind, path[0], red, kind == ShapeKind::Highlighter ? 16 : 9);
        for (size_t i = 1; i < path.size(); ++i) {
            EditDocument before(picture);
            before.AddShape(shape->Clone());
            const wxRect bounds = shape->Bounds();
            shape->DragTo(path[i]);
            const wxRect area = shape->DraggedArea(bounds);
            EditDocument after(picture);
            after.AddShape(shape->Clone());
            const wxImage was = before.Render(), now = after.Render();
            for (int y = 0; y < now.GetHeight(); ++y)
                for (int x = 0; x < now.GetWidth(); ++x)
                    if (!area.Contains(x, y)) {
                        const wxColour a = At(now, x, y), b = At(was, x, y);
                        const int off =
                            std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()),
                                      std::abs(a.Blue() - b.Blue())});
                        ASSERT_LE(off, 16) << "motion " << i << " changed " << x << "," << y;
                    }
        }
        // Repainted: the newest segment, not the whole stroke.
        if (kind == ShapeKind::Pen) {
            EXPECT_LT(shape->DraggedArea(shape->Bounds()).GetWidth(), 20);
        }
    }
}

TEST(EditDocumentTest, BlackoutIsOpaqueToItsExactEdge) {
    auto picture = Pattern(100, 80);
    EditDocument document(picture);
    // A fractional drag (a zoomed view) still covers whole pixels, with no blended rim.
    document.AddShape(Make(ShapeKind::Blackout, {{10.4, 20.6}, {40.5, 50.2}}));
    const wxImage out = document.Render();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x < 41 && y >= 20 && y < 51;
            ASSERT_EQ(At(out, x, y), inside ? *wxBLACK : At(*picture, x, y)) << x << "," << y;
        }
}

TEST(EditDocumentTest, HighlighterKeepsWhatLiesUnderItReadable) {
    auto white = std::make_shared<wxImage>(60, 40, true);
    white->SetRGB(wxRect(0, 0, 60, 20), 255, 255, 255);  // top half white, bottom half black
    EditDocument document(white);
    document.AddShape(Make(ShapeKind::Highlighter, {{5, 10}, {55, 10}}, wxColour(255, 230, 0), 16));
    document.AddShape(Make(ShapeKind::Highlighter, {{5, 30}, {55, 30}}, wxColour(255, 230, 0), 16));
    const wxImage out = document.Render();
    // Tinted, not painted over: white turns yellowish, black stays dark.
    const wxColour onWhite = At(out, 30, 10), onBlack = At(out, 30, 30);
    EXPECT_EQ(onWhite.Red(), 255);
    EXPECT_LT(onWhite.Blue(), 255);
    EXPECT_GT(onWhite.Blue(), 100);
    EXPECT_LT(onBlack.Red(), 120);
    EXPECT_GT(onBlack.Red(), 40);
}

TEST(EditDocumentTest, PixelateFillsWholeBlocksWithTheOriginalMean) {
    auto picture = Pattern(200, 120);
    EditDocument document(picture);
    // Something drawn first must not leak through: the blocks come from the capture.
    document.AddShape(Make(ShapeKind::FilledRectangle, {{40, 30}, {60, 50}}));
    // A 95 x 47 area starting off the block grid, and a sliver that reaches out of the
    // picture: no block is under 10 pixels a side, not even where the picture's edge cuts.
    document.AddShape(Make(ShapeKind::Pixelate, {{33, 21}, {128, 68}}));
    document.AddShape(Make(ShapeKind::Pixelate, {{195, 100}, {230, 103}}));
    const wxImage out = document.Render();

    struct Area {
        wxRect rect;
    } areas[] = {{wxRect(33, 21, 95, 47)}, {wxRect(190, 97, 10, 10)}};
    for (const Area& area : areas) {
        const auto xs = PixelateShape::BlockEdges(area.rect.x, area.rect.width, 12);
        const auto ys = PixelateShape::BlockEdges(area.rect.y, area.rect.height, 12);
        for (size_t r = 0; r + 1 < ys.size(); ++r)
            for (size_t c = 0; c + 1 < xs.size(); ++c) {
                const int bw = xs[c + 1] - xs[c], bh = ys[r + 1] - ys[r];
                ASSERT_GE(bw, 10);
                ASSERT_GE(bh, 10);
                long sum[3] = {0, 0, 0};
                for (int y = ys[r]; y < ys[r + 1]; ++y)
                    for (int x = xs[c]; x < xs[c + 1]; ++x) {
                        sum[0] += picture->GetRed(x, y);
                        sum[1] += picture->GetGreen(x, y);
                        sum[2] += picture->GetBlue(x, y);
                    }
                const long n = bw * bh;
                const wxColour mean((sum[0] + n / 2) / n, (sum[1] + n / 2) / n,
                                    (sum[2] + n / 2) / n);
                for (int y = ys[r]; y < ys[r + 1]; ++y)
                    for (int x = xs[c]; x < xs[c + 1]; ++x)
                        ASSERT_EQ(At(out, x, y), mean) << x << "," << y;
            }
        // The ring of pixels around the area is the picture's own.
        const wxRect around = wxRect(area.rect).Inflate(1).Intersect(wxRect(out.GetSize()));
        for (int y = around.y; y <= around.GetBottom(); ++y)
            for (int x = around.x; x <= around.GetRight(); ++x)
                if (!area.rect.Contains(x, y)) {
                    ASSERT_EQ(At(out, x, y), At(*picture, x, y)) << x << "," << y;
                }
    }
}

TEST(EditDocumentTest, PixelatedSecretsWithTheSameBlockMeansLeaveTheSameBytes) {
    // Two pictures whose pixels differ inside every block but average alike: what is sent
    // must be the same, so nothing about the difference can be read back.
    auto a = std::make_shared<wxImage>(40, 40, false);
    auto b = std::make_shared<wxImage>(40, 40, false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = ((x + y) % 2) ? 200 : 40;
            a->SetRGB(x, y, v, v, v);
            b->SetRGB(x, y, 240 - v, 240 - v, 240 - v);
        }
    EditDocument first(a), second(b);
    first.AddShape(Make(ShapeKind::Pixelate, {{0, 0}, {40, 40}}));
    second.AddShape(Make(ShapeKind::Pixelate, {{0, 0}, {40, 40}}));
    EXPECT_TRUE(SamePixels(first.Render(), second.Render()));
    EXPECT_FALSE(SamePixels(*a, *b));
}

TEST(EditDocumentTest, UndoReturnsTheCapturedBytesAndRedoTheEdits) {
    auto picture = Pattern(120, 90);
    EditDocument document(picture);
    int changes = 0;
    document.changed = [&] { ++changes; };
    document.AddShape(Make(ShapeKind::Rectangle, {{10, 10}, {60, 40}}));
    document.AddShape(Make(ShapeKind::StepMarker, {{80, 60}}));
    ShapePtr moved = document.Shapes()[0]->Clone();
    moved->MoveBy(20, 30);
    document.ReplaceShape(0, moved);
    document.AddShape(Make(ShapeKind::Pixelate, {{0, 0}, {30, 30}}));
    document.RemoveShape(1);
    document.SetCrop(wxRect(5, 5, 100, 70));
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(document.Edited());
    const wxImage edited = document.Render();
    EXPECT_EQ(edited.GetSize(), wxSize(100, 70));

    while (document.CanUndo()) document.Undo();
    EXPECT_FALSE(document.Edited());
    EXPECT_TRUE(document.Shapes().empty());
    EXPECT_TRUE(SamePixels(document.Render(), *picture));

    while (document.CanRedo()) document.Redo();
    EXPECT_TRUE(SamePixels(document.Render(), edited));

    // A new step after an undo drops what could have been redone.
    document.Undo();
    document.AddShape(Make(ShapeKind::Line, {{0, 0}, {50, 50}}));
    EXPECT_FALSE(document.CanRedo());
    EXPECT_EQ(document.Crop(), wxRect(0, 0, 120, 90));
}

TEST(EditDocumentTest, CropSendsThePartWithShapesAtTheirPicturePlace) {
    auto picture = Pattern(120, 90);
    EditDocument document(picture);
    document.AddShape(Make(ShapeKind::FilledRectangle, {{40, 40}, {50, 50}}));
    EXPECT_FALSE(document.SetCrop(wxRect(200, 200, 10, 10)));  // outside: refused
    EXPECT_TRUE(document.SetCrop(wxRect(30, 20, 200, 50)));    // held to the picture
    const wxImage out = document.Render();
    ASSERT_EQ(out.GetSize(), wxSize(90, 50));
    EXPECT_EQ(At(out, 15, 25), red);  // picture (45, 45)
    EXPECT_EQ(At(out, 0, 0), At(*picture, 30, 20));
    EXPECT_EQ(At(out, 89, 49), At(*picture, 119, 69));
}

TEST(EditDocumentTest, TextIsDrawnInItsColourInsideItsBox) {
    auto white = std::make_shared<wxImage>(300, 80, false);
    white->SetRGB(wxRect(0, 0, 300, 80), 255, 255, 255);
    EditDocument document(white);
    auto text = std::static_pointer_cast<TextShape>(
        MakeShape(ShapeKind::Text, {20, 15}, wxColour(0, 0, 200), 5));
    text->text = "Password";
    document.AddShape(text);
    const wxImage one = document.Render();

    const wxRect box = PixelsCovering(text->Frame());
    EXPECT_GT(box.width, 60);
    EXPECT_GT(box.height, 12);
    int inked = 0, exact = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 300; ++x) {
            const wxColour c = At(one, x, y);
            if (c == *wxWHITE) continue;
            ASSERT_TRUE(text->Bounds().Contains(x, y)) << x << "," << y;
            ++inked;
            if (c == wxColour(0, 0, 200)) ++exact;
            EXPECT_GE(c.Blue(), c.Red());  // blue ink, antialiased towards white
        }
    EXPECT_GT(inked, 150);
    EXPECT_GT(exact, 20);

    auto other = std::static_pointer_cast<TextShape>(text->Clone());
    other->text = "Passw0rd";
    document.ReplaceShape(0, other);
    EXPECT_FALSE(SamePixels(document.Render(), one));
}

TEST(EditDocumentTest, ShapesAcrossBandsOfATallPictureAreWhole) {
    auto tall = Pattern(64, 9000);
    EditDocument document(tall);
    document.AddShape(Make(ShapeKind::Line, {{20, 1500}, {20, 8500}}, red, 6));
    const wxImage out = document.Render();
    for (int y = 1500; y <= 8500; ++y) ASSERT_EQ(At(out, 20, y), red) << y;
    EXPECT_EQ(At(out, 40, 4096), At(*tall, 40, 4096));
}

TEST(EditDocumentTest, MarksApartAndOverlappingRenderAsInOneContextOverTheWholePicture) {
    auto picture = Pattern(400, 300);
    EditDocument document(picture);
    // Two boxes over each other, a pixelated area over the second, a far arrow, and a
    // line that reaches the first group.
    document.AddShape(Make(ShapeKind::Rectangle, {{20, 20}, {120, 90}}));
    document.AddShape(
        Make(ShapeKind::FilledRectangle, {{100, 70}, {160, 130}}, wxColour(0, 90, 200)));
    document.AddShape(Make(ShapeKind::Pixelate, {{140, 110}, {200, 170}}));
    document.AddShape(Make(ShapeKind::Arrow, {{380, 280}, {300, 220}}));
    document.AddShape(Make(ShapeKind::Line, {{195, 175}, {240, 20}}, wxColour(10, 200, 10), 3));
    ASSERT_EQ(document.ReachedAreas().size(), 2u);

    wxImage whole = picture->Copy();
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(whole));
        document.DrawShapes(*gc, wxRect(whole.GetSize()));
    }
    EXPECT_TRUE(SamePixels(document.Render(), whole));
}

TEST(EditDocumentTest, PicksTheTopmostShapeAndNumbersStepsOnward) {
    auto picture = Pattern(200, 200);
    EditDocument document(picture);
    document.AddShape(Make(ShapeKind::FilledRectangle, {{10, 10}, {100, 100}}));
    document.AddShape(Make(ShapeKind::Rectangle, {{50, 50}, {150, 150}}));
    auto marker =
        std::static_pointer_cast<StepMarkerShape>(Make(ShapeKind::StepMarker, {{180, 20}}));
    marker->number = document.NextStepNumber();
    document.AddShape(marker);
    struct {
        wxPoint2DDouble at;
        int expected;
    } picks[] = {{{30, 30}, 0},   {{50, 70}, 1},  {{75, 75}, 0}, {{120, 120}, -1},
                 {{151, 100}, 1}, {{180, 25}, 2}, {{5, 5}, -1}};
    for (const auto& pick : picks)
        EXPECT_EQ(document.ShapeAt(pick.at, 2), pick.expected) << pick.at.m_x << "," << pick.at.m_y;
    EXPECT_EQ(marker->number, 1);
    EXPECT_EQ(document.NextStepNumber(), 2);
}

}  // namespace
