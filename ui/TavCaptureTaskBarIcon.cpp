// The notification-area icon: its menu forwards to the main dialog.
#include "ui/TavCaptureTaskBarIcon.h"

#include <wx/icon.h>
#include <wx/xrc/xmlres.h>

TavCaptureTaskBarIcon* trayIcon = nullptr;

wxBEGIN_EVENT_TABLE(TavCaptureTaskBarIcon, wxTaskBarIcon) wxEND_EVENT_TABLE()

    TavCaptureTaskBarIcon::TavCaptureTaskBarIcon() = default;

void TavCaptureTaskBarIcon::ShowTrayIcon() {
    SetIcon(wxXmlResource::Get()->LoadIcon("EXID_ICON_APP_16"), "Morvane Screen Capture");
}

wxMenu* TavCaptureTaskBarIcon::CreatePopupMenu() {
    return wxXmlResource::Get()->LoadMenu("ID_MENU_TASKBAR");
}
