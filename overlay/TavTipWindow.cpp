// The window tip: six fixed hint lines.
#include "overlay/TavTipWindow.h"

#include <wx/translation.h>

TavTipWindow::TavTipWindow() {
    BuildImage();
}

// The lines are static, so they are translated once, on the first build of any window tip;
// DrawTipImage renders them and sizes the box.
void TavTipWindow::BuildImage() {
    static const wxString lines[6] = {
        _("Capture Tips:"),
        _("- Move the mouse over a window to"),
        _("  highlight current selection."),
        _("- Left Click / Enter: Capture."),
        _("- Right Click / Escape: Cancel."),
        _("- Arrow Keys: Move mouse by pixel."),
    };
    DrawTipImage(*this, lines);
}
