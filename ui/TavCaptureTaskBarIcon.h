// The notification-area icon and its menu.
#pragma once

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

class wxWindow;

class TavCaptureTaskBarIcon : public wxTaskBarIcon {
public:
    TavCaptureTaskBarIcon();
    ~TavCaptureTaskBarIcon() override;
    // Adds the icon to the notification area or refreshes it there.
    void ShowTrayIcon();
    // Shows the icon during a scrolling capture, its tooltip telling how far it got and
    // how to stop it; its menu then offers only that.
    void ShowScrollingProgress(int pages, int rows);

    // Whether the icon can be seen now: it is set and a notification area (system
    // tray) runs on the display. Without one, hiding the main dialog to the tray
    // would leave the program unreachable.
    bool IsReachable() const;

    // Shows the menu from a hidden window that hands its events to the icon, and
    // returns when the menu has closed.
    bool PopupMenu(wxMenu* menu) override;

protected:
    wxMenu* CreatePopupMenu() override;

private:
    void OnForward(wxCommandEvent& event);
    void OnUpdateMode(wxUpdateUIEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnStopCapture(wxCommandEvent& event);
    void OnCaptureAndEdit(wxCommandEvent& event);
    void OnClick(wxTaskBarIconEvent& event);
    void OpenMainDialog();
    // The icon's picture, read from the resources once (progress sets it every page).
    const wxIcon& AppIcon();

    wxIcon appIcon;
    // Never shown; only the menu's owner. Created with the first menu.
    wxWindow* menuHost = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The one tray icon; null before start-up creates it and after it is gone.
extern TavCaptureTaskBarIcon* trayIcon;

// Whether the main dialog may hide itself to the tray: the tray icon exists and a
// notification area shows it.
bool TrayIconReachable();
