// The notification-area icon: its menu forwards to the main dialog.
#include "ui/TavCaptureTaskBarIcon.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "capture/CaptureController.h"
#include "editor/PictureEditor.h"
#include "settings/CaptureSettings.h"
#include "ui/TavCaptureDlg.h"

TavCaptureTaskBarIcon* trayIcon = nullptr;

namespace {
// Mode of each check item of the menu; the items carry the mode buttons' names.
const struct {
    const char* name;
    int mode;
} kModeItems[] = {{"ID_BITMAPBUTTON_WINDOW", CaptureMode::Window},
                  {"ID_BITMAPBUTTON_REGION", CaptureMode::Region},
                  {"ID_BITMAPBUTTON_SCROLLING", CaptureMode::Scrolling},
                  {"ID_BITMAPBUTTON_FULLSCREEN", CaptureMode::FullScreen}};

const char* const kProgramName = "Morvane Screen Capture";

std::vector<platform::NotifierMenuItem> NotifierItems(const wxMenu& menu) {
    using Item = platform::NotifierMenuItem;
    std::vector<Item> items;
    for (const wxMenuItem* entry : menu.GetMenuItems()) {
        Item item;
        item.command = entry->GetId();
        item.label = entry->GetItemLabel();
        item.kind = entry->IsSeparator() ? Item::Kind::Separator
                    : entry->IsRadio()   ? Item::Kind::Radio
                    : entry->IsCheck()   ? Item::Kind::Check
                                         : Item::Kind::Normal;
        item.checked = entry->IsCheckable() && entry->IsChecked();
        item.enabled = entry->IsEnabled();
        if (const wxMenu* submenu = entry->GetSubMenu()) item.children = NotifierItems(*submenu);
        items.push_back(item);
    }
    return items;
}
}  // namespace

wxBEGIN_EVENT_TABLE(TavCaptureTaskBarIcon, wxTaskBarIcon)
    EVT_MENU(XRCID("ID_BITMAPBUTTON_CAPTURE"), TavCaptureTaskBarIcon::OnForward)
    EVT_MENU(XRCID("ID_MENUITEM_CAPTURE_EDIT"), TavCaptureTaskBarIcon::OnCaptureAndEdit)
    EVT_MENU(XRCID("ID_BITMAPBUTTON_WINDOW"), TavCaptureTaskBarIcon::OnForward)
    EVT_MENU(XRCID("ID_BITMAPBUTTON_REGION"), TavCaptureTaskBarIcon::OnForward)
    EVT_MENU(XRCID("ID_BITMAPBUTTON_SCROLLING"), TavCaptureTaskBarIcon::OnForward)
    EVT_MENU(XRCID("ID_BITMAPBUTTON_FULLSCREEN"), TavCaptureTaskBarIcon::OnForward)
    EVT_UPDATE_UI(XRCID("ID_BITMAPBUTTON_WINDOW"), TavCaptureTaskBarIcon::OnUpdateMode)
    EVT_UPDATE_UI(XRCID("ID_BITMAPBUTTON_REGION"), TavCaptureTaskBarIcon::OnUpdateMode)
    EVT_UPDATE_UI(XRCID("ID_BITMAPBUTTON_SCROLLING"), TavCaptureTaskBarIcon::OnUpdateMode)
    EVT_UPDATE_UI(XRCID("ID_BITMAPBUTTON_FULLSCREEN"), TavCaptureTaskBarIcon::OnUpdateMode)
    EVT_MENU(XRCID("ID_MENUITEM_EXIT"), TavCaptureTaskBarIcon::OnExit)
    EVT_MENU(XRCID("ID_MENUITEM_OPEN_MAIN"), TavCaptureTaskBarIcon::OnOpen)
    EVT_MENU(XRCID("ID_MENUITEM_STOP_CAPTURE"), TavCaptureTaskBarIcon::OnStopCapture)
    EVT_MENU(XRCID("ID_MENUITEM_CANCEL_CAPTURE"), TavCaptureTaskBarIcon::OnCancelCapture)
    // GTK reports a left click as "activate", which arrives as a button-down event;
    // other toolkits send the release.
    EVT_TASKBAR_LEFT_DOWN(TavCaptureTaskBarIcon::OnClick)
    EVT_TASKBAR_LEFT_UP(TavCaptureTaskBarIcon::OnClick)
wxEND_EVENT_TABLE()

TavCaptureTaskBarIcon::TavCaptureTaskBarIcon() {
    // The panel's requests are answered first; the commands run from the event loop,
    // as those of the toolkit's own tray menu do.
    platform::StatusNotifier::Handlers handlers;
    handlers.activate = [this] { CallAfter(&TavCaptureTaskBarIcon::OpenMainDialog); };
    handlers.contextMenu = [this] {
        CallAfter([this] {
            std::unique_ptr<wxMenu> menu(CreatePopupMenu());
            if (menu) PopupMenu(menu.get());
        });
    };
    handlers.choose = [this](int command) {
        auto run = [this, command] {
            wxCommandEvent event(wxEVT_MENU, command);
            event.SetEventObject(this);
            ProcessEvent(event);
        };
        // Stopping or cancelling a running capture only raises its flag, and must
        // reach it now: the capture's waits let no queued call through.
        if (command == XRCID("ID_MENUITEM_CANCEL_CAPTURE") ||
            command == XRCID("ID_MENUITEM_STOP_CAPTURE"))
            run();
        else
            CallAfter(run);
    };
    handlers.menu = [this] { return NotifierMenu(); };
    handlers.panelChanged = [this] { ChooseKind(); };
    notifier = platform::CreateStatusNotifier(
        std::move(handlers), wxTheApp && wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft);
}

TavCaptureTaskBarIcon::~TavCaptureTaskBarIcon() {
    notifier.reset();
    if (menuHost) {
        menuHost->PopEventHandler();
        delete menuHost;
    }
}

void TavCaptureTaskBarIcon::ShowTrayIcon() {
    Present(kProgramName);
}

void TavCaptureTaskBarIcon::Present(const wxString& text) {
    wanted = true;
    tooltip = text;
    if (notifier) {
        if (!notifierHasIcon) {
            std::vector<wxImage> sizes;
            for (const char* name : {"EXID_ICON_APP_16", "EXID_ICON_APP_32", "EXID_ICON_APP_48"}) {
                const wxIcon icon = wxXmlResource::Get()->LoadIcon(name);
                if (icon.IsOk()) sizes.push_back(wxBitmap(icon).ConvertToImage());
            }
            notifier->SetIcon(sizes);
            notifierHasIcon = true;
        }
        // The title on the first line, the rest as the tooltip's text.
        notifier->SetToolTip(text.BeforeFirst('\n'), text.AfterFirst('\n'));
        notifier->MenuChanged();
        notifier->Show(true);
    }
    ChooseKind();
}

void TavCaptureTaskBarIcon::ChooseKind() {
    // While it is not known yet whether a panel takes the StatusNotifier icon, neither
    // shows: the answer comes within moments, and both at once would show two icons.
    const bool notifierMayShow =
        notifier && notifier->Panel() != platform::StatusNotifier::PanelState::None;
    if (wanted && !notifierMayShow)
        SetIcon(AppIcon(), tooltip);
    else if (IsIconInstalled())
        wxTaskBarIcon::RemoveIcon();
}

bool TavCaptureTaskBarIcon::RemoveIcon() {
    wanted = false;
    if (notifier) notifier->Show(false);
    return !IsIconInstalled() || wxTaskBarIcon::RemoveIcon();
}

std::vector<platform::NotifierMenuItem> TavCaptureTaskBarIcon::NotifierMenu() {
    std::unique_ptr<wxMenu> menu(CreatePopupMenu());
    if (!menu) return {};
    menu->UpdateUI(this);
    return NotifierItems(*menu);
}

const wxIcon& TavCaptureTaskBarIcon::AppIcon() {
    if (!appIcon.IsOk()) appIcon = wxXmlResource::Get()->LoadIcon("EXID_ICON_APP_16");
    return appIcon;
}

namespace {
wxString ScrollingProgressText(int pages, int rows) {
    return wxString::Format(_("Scrolling capture: %d pages, %d rows so far"), pages, rows);
}
}  // namespace

void TavCaptureTaskBarIcon::ShowScrollingProgress(int pages, int rows) {
    Present(wxString(kProgramName) + "\n" + ScrollingProgressText(pages, rows) + ".\n" +
            _("Press Esc, or choose \"Stop capture\" in this icon's menu, to stop it and keep "
              "the pages so far."));
}

namespace {
wxString CountdownText(int seconds) {
    return wxString::Format(wxPLURAL("Capture in %d second", "Capture in %d seconds", seconds),
                            seconds);
}
}  // namespace

void TavCaptureTaskBarIcon::ShowCountdown(int seconds) {
    Present(wxString(kProgramName) + "\n" + CountdownText(seconds) + ".\n" +
            _("Press Esc, or choose \"Cancel capture\" in this icon's menu, to cancel it."));
}

bool TavCaptureTaskBarIcon::IsReachable() const {
    if (!wanted) return false;
    if (notifier && notifier->Panel() == platform::StatusNotifier::PanelState::Shown) return true;
    return IsIconInstalled() && wxTaskBarIcon::IsAvailable();
}

bool TrayIconReachable() {
    return trayIcon && trayIcon->IsReachable();
}

wxMenu* TavCaptureTaskBarIcon::CreatePopupMenu() {
    // During a scrolling capture the other commands would disturb it (the main dialog
    // would show over the window being captured): only the way to stop it is offered.
    CaptureController& controller = CaptureController::Get();
    // Likewise while a delayed capture waits: only the way to cancel it.
    if (controller.countingDown) return wxXmlResource::Get()->LoadMenu("ID_MENU_COUNTDOWN");
    if (!controller.scrolling) return wxXmlResource::Get()->LoadMenu("ID_MENU_TASKBAR");
    wxMenu* menu = wxXmlResource::Get()->LoadMenu("ID_MENU_CAPTURING");
    if (menu && menu->FindItem(XRCID("ID_MENUITEM_CAPTURE_PROGRESS")))
        menu->SetLabel(XRCID("ID_MENUITEM_CAPTURE_PROGRESS"),
                       ScrollingProgressText(controller.scrolledPages, controller.scrolledRows));
    return menu;
}

bool TavCaptureTaskBarIcon::PopupMenu(wxMenu* menu) {
    // The toolkit's own tray popup hangs the menu on a hidden frame; while a modal
    // dialog runs (the main dialog's modal run is the program's life) the toolkit
    // drops the events of menus owned by anything but a dialog, so no command
    // arrived. A hidden dialog owns the menu instead and passes its events on to
    // this icon. Only frames refresh a menu's items when it opens: done here.
    if (!menuHost) {
        menuHost = new wxDialog(nullptr, wxID_ANY, wxEmptyString);
        menuHost->PushEventHandler(this);
    }
    menu->UpdateUI(this);
    return menuHost->PopupMenu(menu);
}

void TavCaptureTaskBarIcon::OnForward(wxCommandEvent& event) {
    TavCaptureDlg* dialog = TavCaptureDlg::current;
    if (!dialog) return;
    // Lets the menu close and the screen under it repaint before a capture.
    wxMilliSleep(500);
    dialog->PostButtonClick(event.GetId());
}

void TavCaptureTaskBarIcon::OnCaptureAndEdit(wxCommandEvent& event) {
    if (!TavCaptureDlg::current) return;
    // The current mode, with the editor this time whatever the settings say.
    EditNextCapture();
    event.SetId(XRCID("ID_BITMAPBUTTON_CAPTURE"));
    OnForward(event);
}

void TavCaptureTaskBarIcon::OnUpdateMode(wxUpdateUIEvent& event) {
    for (const auto& item : kModeItems)
        if (event.GetId() == XRCID(item.name)) event.Check(Settings().mode == item.mode);
}

void TavCaptureTaskBarIcon::OnOpen(wxCommandEvent&) {
    OpenMainDialog();
}

void TavCaptureTaskBarIcon::OnClick(wxTaskBarIconEvent&) {
    OpenMainDialog();
}

void TavCaptureTaskBarIcon::OpenMainDialog() {
    TavCaptureDlg* dialog = TavCaptureDlg::current;
    // Not during a capture: the dialog would show in the picture.
    if (!dialog || CaptureController::Get().busy) return;
    if (dialog->IsShown() && !dialog->IsIconized()) return;
    dialog->BringToFront();
}

void TavCaptureTaskBarIcon::OnExit(wxCommandEvent&) {
    // Consumed here: the menu's other handlers must not see it.
    if (TavCaptureDlg* dialog = TavCaptureDlg::current) dialog->EndProgram();
}

void TavCaptureTaskBarIcon::OnStopCapture(wxCommandEvent&) {
    CaptureController::Get().StopScrolling();
}

void TavCaptureTaskBarIcon::OnCancelCapture(wxCommandEvent&) {
    CaptureController::Get().CancelCountdown();
}
