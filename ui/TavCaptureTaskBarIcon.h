// The notification-area icon and its menu.
#pragma once

#include <wx/menu.h>
#include <wx/taskbar.h>

class TavCaptureTaskBarIcon : public wxTaskBarIcon {
public:
    TavCaptureTaskBarIcon();
    // Adds the icon to the notification area or refreshes it there.
    void ShowTrayIcon();

protected:
    wxMenu* CreatePopupMenu() override;

private:
    wxDECLARE_EVENT_TABLE();
};

// The one tray icon; null before start-up creates it and after it is gone.
extern TavCaptureTaskBarIcon* trayIcon;
