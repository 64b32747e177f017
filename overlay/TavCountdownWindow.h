// The small countdown on the screen while a delayed capture waits.
#pragma once

#include <wx/popupwin.h>

// A window that never takes the focus, so menus the user opens meanwhile stay open.
class TavCountdownWindow : public wxPopupWindow {
public:
    TavCountdownWindow();
    // Shows the seconds left near the top of the monitor under the pointer.
    void ShowSeconds(int seconds);

private:
    void OnPaint(wxPaintEvent& event);
    int secondsLeft = 0;
};
