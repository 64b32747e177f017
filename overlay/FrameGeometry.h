// Which pixels a selection frame covers, free of any window.
#pragma once

#include <wx/region.h>

#include "capture/WindowNode.h"

// The area a window frame outlines: the window's shape (cut to the client rectangle when
// the client area is meant) or its capture rectangle; the same pixels a window capture cuts.
wxRegion HitArea(const WindowHit& hit);

// The border `width` pixels wide along the inside of `area`'s outline: every pixel of the
// area that has a pixel outside the area within `width` pixels straight left, right, up
// or down.
wxRegion FramePixels(const wxRegion& area, int width);
