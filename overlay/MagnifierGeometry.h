// Sizes, placement and pixels of the corner magnifiers, free of any window so that
// tests can check them directly.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <vector>

struct MagnifierSizes {
    int S;  // side of the sampled square of screen pixels
    int Z;  // zoom factor
    int M;  // side of the enlarged sample
    int B;  // side of a box: the sample plus two one-pixel frames on each side
    int F;  // half a box
    int h;  // row and column of the cross-hair
    int o;  // half-extent of the cross-hair's centre square
    int D;  // distance by which a box is moved back onto the screen

    // From the settings; values below 1 (an unselected choice stores 0) count as 1.
    static MagnifierSizes From(int sampleWindowSize, int sampleScaleSize);
    wxRect CentreSquare() const { return wxRect(h - o, h - o, 2 * o + 1, 2 * o + 1); }
};

// The point the boxes are placed away from: the corners' mean, or for a single corner a
// point up and left of it so that its box goes to the lower right.
wxPoint MagnifierCentre(const std::vector<wxPoint>& corners, const MagnifierSizes& sizes);

// Box rectangles for the corners, diagonally outside each corner, then moved back onto a
// screen of screenWidth x screenHeight pixels.
std::vector<wxRect> PlaceMagnifiers(const std::vector<wxPoint>& corners,
                                    const MagnifierSizes& sizes, int screenWidth, int screenHeight);

// A new box: white outer frame, black frame one pixel inside, black interior.
wxImage NewMagnifierImage(const MagnifierSizes& sizes);

// Fills the box's interior with the enlarged S x S sample of `screen` around `corner`
// (pixels off the screen show black) and inverts the cross-hair over it.
void RenderMagnifier(wxImage& box, const wxImage& screen, const wxPoint& corner,
                     const MagnifierSizes& sizes);
