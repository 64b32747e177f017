// Makes a new shape of a kind, started at one picture point.
#pragma once

#include "editor/Shape.h"

ShapePtr MakeShape(ShapeKind kind, const wxPoint2DDouble& start, const wxColour& colour,
                   double width);
