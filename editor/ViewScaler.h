// The picture's pixels as the editor's view shows them at a zoom, written straight into
// the view's pixel buffer.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdint>

// Writes the view pixels inside `area` that show the picture, placed with its top left
// corner at `origin` and `zoom` view pixels a picture pixel, into `target` (0x00RRGGBB,
// `stride` bytes a row, indexed in view pixels); view pixels beside the picture are left
// as they are. Below 100% each view pixel is the mean of the picture pixels whose top left
// corners fall in it, at 100% and above the picture pixel under its centre. A pixel's
// value depends only on where it is, so redrawing part of the view matches the whole.
void ScalePictureToView(const wxImage& picture, double zoom, const wxPoint& origin,
                        const wxRect& area, std::uint32_t* target, int stride);
