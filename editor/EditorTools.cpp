// The tool table and the tool-bar pictures, drawn with the shapes themselves.
#include "editor/EditorTools.h"

#include <wx/intl.h>

#include <cmath>
#include <memory>

#include "editor/LabelShapes.h"
#include "editor/ShapeFactory.h"

// BuildToolBar adds the tools in this order. Each entry has the tool, its key letter, label, tool
// tip, whether it draws a shape and that shape's kind. Select and Crop don't draw, so ShapeKindOf
// never returns their Rectangle kind.
const std::vector<EditorToolInfo>& EditorToolList() {
    static const std::vector<EditorToolInfo> tools = {
        {EditorTool::Select, 'S', _("Select"),
         _("Select, move and resize a mark; Delete removes it (S)"), false, ShapeKind::Rectangle},
        {EditorTool::Crop, 'C', _("Crop"), _("Crop: drag the part of the picture to keep (C)"),
         false, ShapeKind::Rectangle},
        {EditorTool::Rectangle, 'R', _("Rectangle"), _("Rectangle outline (R)"), true,
         ShapeKind::Rectangle},
        {EditorTool::FilledRectangle, 'F', _("Filled rectangle"), _("Filled rectangle (F)"), true,
         ShapeKind::FilledRectangle},
        {EditorTool::Ellipse, 'E', _("Ellipse"), _("Ellipse (E)"), true, ShapeKind::Ellipse},
        {EditorTool::Line, 'L', _("Line"), _("Straight line (L)"), true, ShapeKind::Line},
        {EditorTool::Arrow, 'A', _("Arrow"), _("Arrow, pointing where the drag ends (A)"), true,
         ShapeKind::Arrow},
        {EditorTool::Pen, 'P', _("Pen"), _("Freehand pen (P)"), true, ShapeKind::Pen},
        {EditorTool::Highlighter, 'H', _("Highlighter"),
         _("Highlighter: a translucent stroke that leaves text readable (H)"), true,
         ShapeKind::Highlighter},
        {EditorTool::Text, 'T', _("Text"),
         _("Text: click and type; Enter starts a new line, Escape ends the text (T)"), true,
         ShapeKind::Text},
        {EditorTool::StepMarker, 'N', _("Step number"),
         _("Numbered step marker: 1, 2, 3... with each click (N)"), true, ShapeKind::StepMarker},
        {EditorTool::Pixelate, 'X', _("Pixelate"),
         _("Pixelate an area in coarse blocks, each one colour from the whole block (X).\n"
           "Blur is not offered for secrets: blurred text can often be read back or "
           "restored, while these blocks keep nothing of what was under them."),
         true, ShapeKind::Pixelate},
        {EditorTool::Blackout, 'B', _("Black out"),
         _("Cover an area with solid black (B).\n"
           "Blur is not offered for secrets: blurred text can often be read back or "
           "restored; a black box keeps nothing of what was under it."),
         true, ShapeKind::Blackout},
    };
    return tools;
}

// Lower-case letters become upper case by subtracting 'a' − 'A' (32), so 'r' (114) becomes 'R'
// (82), the Rectangle key. When no letter matches, `tool` is left unchanged.
bool ToolForKey(int key, EditorTool& tool) {
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    for (const EditorToolInfo& info : EditorToolList())
        if (info.key == key) {
            tool = info.tool;
            return true;
        }
    return false;
}

// False for tools that draw no shape, Select and Crop; `kind` is then left unchanged.
bool ShapeKindOf(EditorTool tool, ShapeKind& kind) {
    for (const EditorToolInfo& info : EditorToolList())
        if (info.tool == tool && info.draws) {
            kind = info.kind;
            return true;
        }
    return false;
}

namespace {

// A few strokes on a 24-unit square, in the icon's ink.
void DrawIcon(wxGraphicsContext& gc, EditorTool tool, const wxColour& ink) {
    // A one-pixel picture and a 24-unit area are the canvas the icon shapes are drawn against; the
    // picture is made once.
    static const wxImage none(1, 1);
    const ShapeCanvas canvas{none, wxRect(0, 0, 24, 24)};
    // The first point starts the shape and each later one is a DragTo, as a drag with the pointer
    // would.
    const auto shape = [&](ShapeKind kind, std::initializer_list<wxPoint2DDouble> points,
                           double width = 2) {
        auto it = points.begin();
        ShapePtr made = MakeShape(kind, *it, ink, width);
        for (++it; it != points.end(); ++it) made->DragTo(*it);
        return made;
    };
    wxGraphicsPath path = gc.CreatePath();
    switch (tool) {
        case EditorTool::Select:
            path.MoveToPoint(6, 3);
            path.AddLineToPoint(6, 20);
            path.AddLineToPoint(10, 16);
            path.AddLineToPoint(13, 22);
            path.AddLineToPoint(16, 21);
            path.AddLineToPoint(13, 15);
            path.AddLineToPoint(18, 15);
            path.CloseSubpath();
            gc.SetBrush(gc.CreateBrush(wxBrush(ink)));
            gc.FillPath(path);
            return;
        case EditorTool::Crop:
            path.MoveToPoint(7, 2);
            path.AddLineToPoint(7, 17);
            path.AddLineToPoint(22, 17);
            path.MoveToPoint(2, 7);
            path.AddLineToPoint(17, 7);
            path.AddLineToPoint(17, 22);
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(ink, 2)));
            gc.StrokePath(path);
            return;
        case EditorTool::Rectangle:
            return shape(ShapeKind::Rectangle, {{4, 6}, {20, 18}})->Draw(gc, canvas);
        case EditorTool::FilledRectangle:
            return shape(ShapeKind::FilledRectangle, {{4, 6}, {20, 18}})->Draw(gc, canvas);
        case EditorTool::Ellipse:
            return shape(ShapeKind::Ellipse, {{3, 6}, {21, 18}})->Draw(gc, canvas);
        case EditorTool::Line:
            return shape(ShapeKind::Line, {{4, 20}, {20, 4}})->Draw(gc, canvas);
        case EditorTool::Arrow:
            return shape(ShapeKind::Arrow, {{4, 20}, {20, 4}}, 1.5)->Draw(gc, canvas);
        case EditorTool::Pen:
            return shape(ShapeKind::Pen, {{3, 16}, {7, 8}, {11, 14}, {15, 8}, {20, 14}})
                ->Draw(gc, canvas);
        case EditorTool::Highlighter:
            // Two thin lines stand for text, and the width-8 highlighter stroke goes over them.
            shape(ShapeKind::Line, {{5, 8}, {19, 8}}, 1.5)->Draw(gc, canvas);
            shape(ShapeKind::Line, {{5, 16}, {19, 16}}, 1.5)->Draw(gc, canvas);
            return shape(ShapeKind::Highlighter, {{4, 12}, {20, 12}}, 8)->Draw(gc, canvas);
        case EditorTool::Text: {
            auto text = std::static_pointer_cast<TextShape>(shape(ShapeKind::Text, {{6, 2}}));
            text->text = "T";
            text->size = 14;
            return text->Draw(gc, canvas);
        }
        case EditorTool::StepMarker: {
            auto marker =
                std::static_pointer_cast<StepMarkerShape>(shape(ShapeKind::StepMarker, {{12, 12}}));
            marker->radius = 10;
            return marker->Draw(gc, canvas);
        }
        case EditorTool::Pixelate:
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    // A three-by-three grid of alternating alpha: cells where row plus column is
                    // odd get 90, the rest 230. The corners and the centre are the stronger ones.
                    const unsigned char alpha = (row + col) % 2 ? 90 : 230;
                    gc.SetBrush(gc.CreateBrush(
                        wxBrush(wxColour(ink.Red(), ink.Green(), ink.Blue(), alpha))));
                    gc.DrawRectangle(3 + col * 6, 3 + row * 6, 6, 6);
                }
            return;
        case EditorTool::Blackout:
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(ink, 1.5)));
            gc.SetBrush(gc.CreateBrush(wxBrush(*wxBLACK)));
            gc.DrawRectangle(3.5, 6.5, 17, 11);
            return;
    }
}

}  // namespace

// The image is round(24 × scale) pixels wide, 36 at scale 1.5, and starts fully transparent. The
// context is scaled so DrawIcon works in 24 units. It is destroyed at the block's end, which
// writes the drawing into the image before the bitmap is made.
wxBitmap ToolIcon(EditorTool tool, const wxColour& ink, double scale) {
    const int side = static_cast<int>(std::lround(24 * scale));
    wxImage image(side, side, true);
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + side * side, 0);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->Scale(scale, scale);
        // No pen by default, so the filled shapes without their own pen, such as the pixelate
        // cells, get no outline.
        gc->SetPen(wxNullGraphicsPen);
        DrawIcon(*gc, tool, ink);
    }
    return wxBitmap(image, -1, scale);
}
