// The output picture of window, region and scrolling captures: background margin and stroke.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "capture/Picture.h"

// The effects that frame a picture; normally taken from the settings.
struct FrameStyle {
    bool extraWidthApply = false;
    int extraWidth = 0;
    bool strokeApply = false;
    int strokeWidth = 0;
    wxColour strokeColor{0, 0, 0};
    wxColour backgroundColor{255, 255, 255};

    static FrameStyle FromSettings();
    // Pixels on every side between the picture's edge and its content.
    int Margin() const;
};

// The largest picture a capture may produce. Pictures are RGB image memory; this keeps
// one below 750 MB and far from the toolkit's own size arithmetic overflowing.
constexpr long long maxPicturePixels = 250000000;

bool PictureSizeAllowed(long long width, long long height);
// The message shown when a capture would exceed maxPicturePixels.
wxString PictureTooLargeMessage(long long width, long long height);
// Tells the user (a message box; the log without a GUI) that a picture is too large.
void ReportPictureTooLarge(long long width, long long height);

// The stroke rectangle S for content of `content` pixels: the stroke's outline is centred
// on its edges, and lines carry it out to the picture's edges.
wxRect FrameStrokeRect(const wxSize& content, const FrameStyle& style);

// Replaces `out` with a (w + 2m) x (h + 2m) picture for content of content's size, filled
// with the background colour and framed by the stroke; the content belongs at (m, m).
// False (and `out` left empty) when the picture would be too large or cannot be allocated.
bool CreateFramedBitmap(Picture& out, const wxRect& content, const FrameStyle& style);
bool CreateFramedBitmap(Picture& out, const wxRect& content);
