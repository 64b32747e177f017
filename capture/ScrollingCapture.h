// Helpers of the scrolling capture that callers and tests reach: the hook library's file name and
// the framing of tall pictures.
#pragma once

#include <functional>

#include "capture/FramedBitmap.h"
#include "capture/Picture.h"

// The scroll hook library, beside the executable.
extern const char* const scrollHookLibraryName;

// Paints the frame of `style` into the margin of a picture whose content already sits
// at (m, m), without a second picture of its size: scrolling captures are huge.
bool FrameInPlace(Picture& picture, const FrameStyle& style);
