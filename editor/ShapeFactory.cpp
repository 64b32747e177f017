// The one place that knows every shape class.
#include "editor/ShapeFactory.h"

#include <algorithm>

#include "editor/BoxShapes.h"
#include "editor/LabelShapes.h"
#include "editor/RedactionShapes.h"
#include "editor/StrokeShapes.h"

ShapePtr MakeShape(ShapeKind kind, const wxPoint2DDouble& start, const wxColour& colour,
                   double width) {
    ShapePtr shape;
    switch (kind) {
        case ShapeKind::Rectangle:
            // The bool passed to RectangleShape is the only thing that sets the two rectangle
            // kinds apart here.
            shape = std::make_shared<RectangleShape>(false);
            break;
        case ShapeKind::FilledRectangle:
            shape = std::make_shared<RectangleShape>(true);
            break;
        case ShapeKind::Ellipse:
            shape = std::make_shared<EllipseShape>();
            break;
        case ShapeKind::Line:
            shape = std::make_shared<LineShape>();
            break;
        case ShapeKind::Arrow:
            shape = std::make_shared<ArrowShape>();
            break;
        case ShapeKind::Pen:
            shape = std::make_shared<PenShape>();
            break;
        case ShapeKind::Highlighter:
            shape = std::make_shared<HighlighterShape>();
            break;
        case ShapeKind::Text: {
            auto text = std::make_shared<TextShape>();
            // The font size is four times the width but at least 10: width 4 gives 16, and width 2
            // gives 10.
            text->size = std::max(10.0, width * 4);
            shape = text;
            break;
        }
        case ShapeKind::StepMarker: {
            auto marker = std::make_shared<StepMarkerShape>();
            // The radius is three times the width but at least 12: width 4 gives 12, and width 6
            // gives 18.
            marker->radius = std::max(12.0, width * 3);
            shape = marker;
            break;
        }
        case ShapeKind::Pixelate:
            shape = std::make_shared<PixelateShape>();
            break;
        case ShapeKind::Blackout:
            shape = std::make_shared<BlackoutShape>();
            break;
    }
    // Colour, width and the first point are set after the switch for every kind, so the later
    // DragTo calls only add or move the following points.
    shape->colour = colour;
    shape->width = width;
    shape->points.push_back(start);
    return shape;
}
