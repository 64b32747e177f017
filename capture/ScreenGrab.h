// Helpers of screen grabbing that need no live screen.
#pragma once

#include "capture/Picture.h"
#include "platform/Platform.h"

// Blends the cursor into the picture so that its hot spot sits on the pointer position;
// the parts outside the picture are dropped.
void DrawCursor(Picture& picture, const platform::Platform::CursorImage& cursor);
// True when every pixel is black (or there is no picture): what a root grab through
// XWayland gives.
bool IsBlank(const Picture& picture);
