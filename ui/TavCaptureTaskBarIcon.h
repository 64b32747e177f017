// The notification-area icon and its menu: a StatusNotifierItem where a panel
// watches for those, else the XEmbed tray icon; never both at once.
#pragma once

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include <memory>
#include <vector>

#include "platform/StatusNotifier.h"

class wxWindow;

class TavCaptureTaskBarIcon : public wxTaskBarIcon {
public:
    TavCaptureTaskBarIcon();
    ~TavCaptureTaskBarIcon() override;
    // Adds the icon to the notification area or refreshes it there.
    void ShowTrayIcon();
    // Takes the icon out of the notification area, whichever kind shows it.
    bool RemoveIcon();
    // Shows the icon during a scrolling capture, its tooltip telling how far it got and
    // how to stop it; its menu then offers only that.
    void ShowScrollingProgress(int pages, int rows);
    // Shows the icon while a delayed capture waits, its tooltip counting down the
    // seconds; its menu then offers only to cancel it.
    void ShowCountdown(int seconds);

    // Whether the icon can be seen now: it is set and a panel shows it (a
    // StatusNotifier watcher took it, or an XEmbed tray runs on the display).
    // Without one, hiding the main dialog to the tray would leave the program
    // unreachable.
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
    void OnCancelCapture(wxCommandEvent& event);
    void OnCaptureAndEdit(wxCommandEvent& event);
    void OnClick(wxTaskBarIconEvent& event);
    void OpenMainDialog();
    // Shows the icon with this tooltip in whichever kind of notification area there is.
    void Present(const wxString& tooltip);
    // The XEmbed icon shows only while no StatusNotifier panel has the icon.
    void ChooseKind();
    // The menu as the StatusNotifier panel shows it: the popup menu's items and states.
    std::vector<platform::NotifierMenuItem> NotifierMenu();
    // The icon's picture, read from the resources once (progress sets it every page).
    const wxIcon& AppIcon();

    wxIcon appIcon;
    std::unique_ptr<platform::StatusNotifier> notifier;  // null without a session bus
    bool notifierHasIcon = false;
    bool wanted = false;  // shown, not removed
    wxString tooltip;
    // Never shown; only the menu's owner. Created with the first menu.
    wxWindow* menuHost = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The one tray icon; null before start-up creates it and after it is gone.
extern TavCaptureTaskBarIcon* trayIcon;

// Whether the main dialog may hide itself to the tray: the tray icon exists and a
// notification area shows it.
bool TrayIconReachable();
