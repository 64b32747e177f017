// Pictures live in image memory, not in screen bitmaps: scrolling captures grow far
// beyond the 32767 pixels a toolkit bitmap (a cairo surface) can hold.
#pragma once

#include <wx/image.h>

#include <memory>

using Picture = wxImage;
using SharedPicture = std::shared_ptr<Picture>;
