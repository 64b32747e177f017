// Opens the editor on a captured picture: the way the program's flow reaches it.
#pragma once

#include <wx/image.h>

class wxWindow;

// Shows the editor (modal, on the monitor under the pointer, where the capture was taken)
// with `picture`. True when the user sent it, with the edited picture in `edited`; false
// when the user discarded it.
bool EditPicture(const wxImage& picture, wxImage& edited, wxWindow* parent = nullptr);

// "Capture and edit": the next capture opens the editor whatever the settings say.
void EditNextCapture();
// True once after EditNextCapture().
bool TakeEditNextCapture();
