// The main dialog's global hot key: registration, its refusal message, and at start the
// offer to bind the capture command in the desktop's own shortcuts.
#include <wx/msgdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "platform/DesktopShortcuts.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "settings/CaptureSettings.h"
#include "ui/DesktopShortcutOffer.h"
#include "ui/TavCaptureDlg.h"

namespace {

// Offers once to bind the capture command to the refused key in the desktop's own
// shortcuts, or says where to bind it by hand; keeps the user's answer.
void OfferDesktopShortcut() {
    CaptureSettings& settings = Settings();
    if (settings.desktopShortcut != DesktopShortcut::NotAsked) return;
    wxString current;
    wxGetEnv("XDG_CURRENT_DESKTOP", &current);
    const platform::ShortcutDesktop desktop = DesktopFromXdg(current);
    const wxString accelerator =
        DesktopAccelerator(desktop, settings.HotKeyCode(), settings.hotKeyModifier);
    const wxString command = CaptureCommand(platform::Get().ExecutablePath(), settings.mode);
    std::unique_ptr<platform::ShortcutStore> store = platform::OpenShortcutStore(desktop);
    std::vector<platform::ShortcutEntry> entries;
    const bool readable = store && store->Read(entries);
    ShortcutPlan plan = PlanDesktopShortcut(readable, entries, accelerator, command);
    if (plan.kind == ShortcutPlan::AlreadyBound) {
        settings.desktopShortcut = DesktopShortcut::Bound;
        return;
    }
    const wxString keyName = settings.hotKeyName.empty() ? "Print Screen" : settings.hotKeyName;
    const bool offer = plan.kind == ShortcutPlan::Offer;
    wxRichMessageDialog question(
        nullptr, ShortcutOfferText(desktop, plan, keyName, command), _("Message"),
        offer ? wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION : wxOK | wxICON_INFORMATION);
    if (offer) question.SetYesNoLabels(_("&Add shortcut"), _("&Not now"));
    question.ShowCheckBox(_("&Don't ask again"));
    const int answer = question.ShowModal();
    if (offer && answer == wxID_YES) {
        if (store->Bind("Morvane Screen Capture", command, accelerator, plan.release)) {
            settings.desktopShortcut = DesktopShortcut::Bound;
            return;
        }
        platform::ShowMessage(_("The desktop's settings did not take the shortcut."), _("Message"),
                              wxOK | wxICON_ERROR);
    }
    if (question.IsCheckBoxChecked()) settings.desktopShortcut = DesktopShortcut::DoNotAsk;
}

}  // namespace

bool TavCaptureDlg::RegisterCaptureHotKey(bool atStart) {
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
    } else if (!registered && atStart) {
        OfferDesktopShortcut();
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
