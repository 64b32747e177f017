// The main dialog's global hot key: registration and its refusal message.
#include <wx/msgdlg.h>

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
    if (!registered) {
        platform::ShowMessage(
            "Failed to register system hotkey, please goto Settings -> System to change it.",
            "Message", wxOK | wxICON_ERROR);
    }
    return registered;
}

void TavCaptureDlg::UnregisterCaptureHotKey() {
    platform::Get().UnregisterHotKey(CaptureHotKeyId);
}
