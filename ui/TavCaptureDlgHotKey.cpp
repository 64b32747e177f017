// The main dialog's global hot key: registration and its refusal message.
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"

bool TavCaptureDlg::RegisterCaptureHotKey() {
    CaptureSettings& settings = Settings();
    bool registered = platform::Get().RegisterHotKey(
        CaptureHotKeyId, settings.hotKeyModifier, settings.HotKeyCode(), [this] {
            // Queued, not handled inside the platform's event filter.
            auto* press = new wxKeyEvent(EVT_TAV_HOTKEY);
            press->SetId(CaptureHotKeyId);
            press->SetEventObject(this);
            wxQueueEvent(this, press);
        });
    if (platform::Get().IsWaylandSession()) {
        // XWayland takes the grab, but hands it only the keys typed into X11 programs.
        // Said once a run, not again for each change of the settings.
        static bool told = false;
        if (told) return registered;
        told = true;
        platform::ShowMessage(
            _("The system hotkey cannot work on Wayland: it reaches this program only while a "
              "window of an X11 program has the focus. To capture from anywhere, bind the "
              "command \"kestrun --capture=fullscreen\" (or window, region, scrolling) to a key "
              "in your desktop's keyboard shortcut settings."),
            _("Message"), wxOK | wxICON_INFORMATION);
    } else if (!registered) {
        platform::ShowMessage(
            _("Failed to register system hotkey, please goto Settings -> System to change it."),
            _("Message"), wxOK | wxICON_ERROR);
    }
    return registered;
}

void TavCaptureDlg::UnregisterCaptureHotKey() {
    platform::Get().UnregisterHotKey(CaptureHotKeyId);
}
