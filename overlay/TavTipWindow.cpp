// The window tip: six fixed hint lines.
#include "overlay/TavTipWindow.h"

TavTipWindow::TavTipWindow() {
    BuildImage();
}

void TavTipWindow::BuildImage() {
    static const wxString lines[6] = {
        "Capture Tips:",
        "- Move the mouse over a window to",
        "  highlight current selection.",
        "- Left Click / Enter: Capture.",
        "- Right Click / Escape: Cancel.",
        "- Arrow Keys: Move mouse by pixel.",
    };
    DrawTipImage(*this, lines);
}
