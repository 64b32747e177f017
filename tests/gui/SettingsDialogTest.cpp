// The settings dialog: what OK writes back, what Cancel leaves alone, the naming
// controls, the file name dialog and the hot-key re-registration rule.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/DialogDriver.h"
#include "output/AutomaticFileName.h"
#include "output/FileNaming.h"
#include "platform/FakePlatform.h"
#include "settings/CaptureSettings.h"
#include "support/ScratchSettingsFile.h"
#include "support/SettingsRestorer.h"
#include "ui/TavCaptureSettingsDlg.h"

using namespace testdialogs;

namespace {

// The fields the dialog edits, for comparing before and after.
struct Snapshot {
    wxString hotKeyName;
    int hotKeyModifier;
    bool autoRun, autoUpdate, closeToTray;
    int captureNameMethod, captureFileType;
    wxString captureFolderName;
    int pngColorMode, jpgQuality, bmpColorMode;
    bool createSubFolder;
    wxString autoSubFolderName, autoFileName;

    // Builds the snapshot by aggregate initialisation, so the values must follow the field order
    // above; two neighbours of the same type placed in the wrong order would be swapped silently.
    static Snapshot Take() {
        const CaptureSettings& s = Settings();
        return {s.hotKeyName,        s.hotKeyModifier,    s.autoRun,         s.autoUpdate,
                s.closeToTray,       s.captureNameMethod, s.captureFileType, s.captureFolderName,
                s.pngColorMode,      s.jpgQuality,        s.bmpColorMode,    s.createSubFolder,
                s.autoSubFolderName, s.autoFileName};
    }
    // Compares every field; a field added to Snapshot must also be added here, or a change to it
    // goes unnoticed.
    bool operator==(const Snapshot& o) const {
        return hotKeyName == o.hotKeyName && hotKeyModifier == o.hotKeyModifier &&
               autoRun == o.autoRun && autoUpdate == o.autoUpdate && closeToTray == o.closeToTray &&
               captureNameMethod == o.captureNameMethod && captureFileType == o.captureFileType &&
               captureFolderName == o.captureFolderName && pngColorMode == o.pngColorMode &&
               jpgQuality == o.jpgQuality && bmpColorMode == o.bmpColorMode &&
               createSubFolder == o.createSubFolder && autoSubFolderName == o.autoSubFolderName &&
               autoFileName == o.autoFileName;
    }
};

// Each test starts with a fake platform installed, a fresh empty folder as the capture folder,
// known settings and a fixed clock for file names; TearDown puts back the clock and platform and
// deletes the folder.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The archive must be loaded before any dialog is built, so that the XRCID lookups in Control
    // find the controls.
    void SetUp() override {
        LoadArchive();
        // The raw pointer stays valid only while the fake is installed; Install takes ownership
        // and hands back the platform it replaced.
        auto owned = std::make_unique<platform::FakePlatform>();
        fake = owned.get();
        previousPlatform = platform::Install(std::move(owned));
        // CreateTempFileName makes a file with a unique name; removing it and making a folder
        // under that name gives an empty folder no other run uses.
        scratch = wxFileName::CreateTempFileName("kestrun-settings");
        wxRemoveFile(scratch);
        wxFileName::Mkdir(scratch);
        CaptureSettings& s = Settings();
        s.hotKeyName = "F5";
        s.hotKeyModifier = HotKeyModifier::Ctrl | HotKeyModifier::Alt;
        s.autoRun = false;
        s.autoUpdate = true;
        s.closeToTray = true;
        s.captureNameMethod = CaptureNameMethod::Auto;
        s.captureFileType = CaptureFileType::Png;
        // The trailing slash is part of the stored value; the folder picker shows it as is, and
        // the tests compare against scratch + "/".
        s.captureFolderName = scratch + "/";
        s.jpgQuality = 75;
        s.createSubFolder = false;
        s.autoFileName = "Capture Y-M-D h.m.s";
        // With the clock fixed at 14:07:09 on 5 March 2009, the format "Capture Y-M-D h.m.s"
        // previews as "Capture 2009-03-05 14.07.09.png".
        previousClock = SetNameClock([] { return wxDateTime(5, wxDateTime::Mar, 2009, 14, 7, 9); });
    }
    void TearDown() override {
        SetNameClock(previousClock);
        // The unique_ptr that Install hands back owns the fake and is discarded here, so `fake`
        // must not be used after this line.
        platform::Install(std::move(previousPlatform));
        wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
    }

    // Runs the Options command with the dialog driven by `steps`; counts
    // re-registrations of the hot key.
    int RunOptions(std::function<std::vector<Step>(TavCaptureSettingsDlg&)> steps) {
        // Raised by the callback that Run receives, once for each re-registration.
        int reRegistrations = 0;
        // The dialog is created inside Run(); the driver attaches to it as soon as
        // it is the active modal dialog.
        struct Attach : wxModalDialogHook {
            std::function<void(wxDialog*)> onEnter;
            int Enter(wxDialog* dialog) override {
                if (onEnter) onEnter(dialog);
                return wxID_NONE;
            }
        } attach;
        std::unique_ptr<ModalDriver> driver;
        attach.onEnter = [&](wxDialog* dialog) {
            // Only the first settings dialog gets a driver; later modal dialogs, such as the file
            // name dialog, pass through untouched.
            if (auto* sheet = dynamic_cast<TavCaptureSettingsDlg*>(dialog); sheet && !driver) {
                driver = std::make_unique<ModalDriver>(*sheet, steps(*sheet));
                driver->Attach();
            }
        };
        // The hook is registered only around Run, so that dialogs shown elsewhere in the test are
        // not hooked.
        attach.Register();
        // Returns once the modal dialog has ended.
        TavCaptureSettingsDlg::Run(nullptr, [&] { ++reRegistrations; });
        attach.Unregister();
        EXPECT_TRUE(driver) << "the settings dialog was not shown";
        // Called only when a driver was made, after the dialog has ended.
        if (driver) driver->Finish();
        return reRegistrations;
    }

    template <typename T>
    static T* Control(wxWindow& dialog, const char* name) {
        // Returns null when no descendant has that id or the type differs; the callers dereference
        // the result, so each name must exist in the archive with that type.
        return dynamic_cast<T*>(wxWindow::FindWindowById(XRCID(name), &dialog));
    }
    static Step Press(wxDialog& dialog, int id) {
        // `dialog` is captured by reference and must outlive the step.
        return {[&dialog] { return HasFocusWithin(dialog); },
                [&dialog, id] { ClickOn(dialog.FindWindow(id)); }};
    }

    testsupport::SettingsRestorer restoreSettings;
    // Not owned; it points into the platform installed in SetUp.
    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previousPlatform;
    wxString scratch;
    NameClock previousClock;
    testsupport::ScratchSettingsFile settingsFile;  // OK writes the settings file
};

}  // namespace

// The dialog is built but never shown; its controls are read straight from the values set in
// SetUp.
TEST_F(SettingsDialogTest, FilledFromSettings) {
    TavCaptureSettingsDlg dialog(nullptr);
    EXPECT_EQ(Control<wxChoice>(dialog, "ID_CHOICE_SHORTCUT_KEY")->GetStringSelection(), "F5");
    EXPECT_TRUE(Control<wxCheckBox>(dialog, "ID_CHECKBOX_SHORTCUT_CTRL")->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(dialog, "ID_CHECKBOX_SHORTCUT_ALT")->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(dialog, "ID_CHECKBOX_SHORTCUT_SHIFT")->GetValue());
    EXPECT_TRUE(Control<wxRadioButton>(dialog, "ID_RADIOBUTTON_FILENAME_AUTO")->GetValue());
    EXPECT_EQ(Control<wxStaticText>(dialog, "wxID_STATIC_FILENAME_PREVIEW")->GetLabel(),
              "Capture 2009-03-05 14.07.09.png");
    EXPECT_EQ(Control<wxDirPickerCtrl>(dialog, "ID_DIRPICKERCTRL_TARGET_FOLDER")->GetPath(),
              scratch + "/");
    // The five pages are file types, and page 1 is the JPG page, as JpgPageStoresOne relies on.
    EXPECT_EQ(Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_FILETYPE")->GetPageCount(), 5u);
}

// OK without changes leaves every field as it was and does not touch the hot key;
// the log-on start entry is brought in line again.
TEST_F(SettingsDialogTest, OkWithoutChangesChangesNothing) {
    // Taken before the dialog runs, then compared field by field after OK.
    const Snapshot before = Snapshot::Take();
    int reRegistrations = RunOptions(
        [&](TavCaptureSettingsDlg& dialog) { return std::vector<Step>{Press(dialog, wxID_OK)}; });
    EXPECT_EQ(reRegistrations, 0);
    EXPECT_TRUE(Snapshot::Take() == before);
    // autoRun is false in SetUp, and the fake's autoStart is still empty after OK.
    EXPECT_TRUE(fake->autoStart.empty());
}

TEST_F(SettingsDialogTest, ChangedModifiersReRegisterTheHotKey) {
    // Ticking Shift adds one modifier to Ctrl and Alt; on OK the hot key is registered once and
    // the stored modifier becomes Ctrl, Alt and Shift.
    int reRegistrations = RunOptions([&](TavCaptureSettingsDlg& dialog) {
        return std::vector<Step>{
            {[&] { return HasFocusWithin(dialog); },
             [&] { Control<wxCheckBox>(dialog, "ID_CHECKBOX_SHORTCUT_SHIFT")->SetValue(true); }},
            Press(dialog, wxID_OK)};
    });
    EXPECT_EQ(reRegistrations, 1);
    EXPECT_EQ(Settings().hotKeyModifier,
              HotKeyModifier::Ctrl | HotKeyModifier::Alt | HotKeyModifier::Shift);
}

// A confirmed change is in the settings file at once; a cancelled one is not.
TEST_F(SettingsDialogTest, OkWritesTheSettingsFileAndCancelDoesNot) {
    // Yields "(no file)" while nothing has been written, as the first expectation below relies on.
    auto stored = [&](const char* key) { return settingsFile.Stored(key); };
    auto untick = [&](TavCaptureSettingsDlg& dialog, int button) {
        return std::vector<Step>{
            {[&] { return HasFocusWithin(dialog); },
             [&] { Control<wxCheckBox>(dialog, "ID_CHECKBOX_CLOSE_TO_TRAY")->SetValue(false); }},
            Press(dialog, button)};
    };
    // Cancel runs first, so the check sees that no file was written at all.
    RunOptions([&](TavCaptureSettingsDlg& dialog) { return untick(dialog, wxID_CANCEL); });
    EXPECT_EQ(stored("/System/CloseToTray"), "(no file)");
    RunOptions([&](TavCaptureSettingsDlg& dialog) { return untick(dialog, wxID_OK); });
    EXPECT_EQ(stored("/System/CloseToTray"), "0");
    // OK writes unchanged values as well, such as the hot key name set in SetUp.
    EXPECT_EQ(stored("/System/HotKeyName"), "F5");
}

TEST_F(SettingsDialogTest, JpgPageStoresOne) {
    RunOptions([&](TavCaptureSettingsDlg& dialog) {
        return std::vector<Step>{
            {[&] { return HasFocusWithin(dialog); },
             [&] { Control<wxChoicebook>(dialog, "ID_CHOICEBOOK_FILETYPE")->SetSelection(1); }},
            Press(dialog, wxID_OK)};
    });
    // SetUp stored PNG, so only the page change can have led to JPG.
    EXPECT_EQ(Settings().captureFileType, CaptureFileType::Jpg);
}

// A new folder and a new modifier before Cancel: the folder stays unstored and uncreated, and the
// hot key is left alone.
TEST_F(SettingsDialogTest, NewFolderThenCancelStoresAndCreatesNothing) {
    const wxString folder = scratch + "/new-folder";
    int reRegistrations = RunOptions([&](TavCaptureSettingsDlg& dialog) {
        return std::vector<Step>{
            {[&] { return HasFocusWithin(dialog); },
             [&] {
                 Control<wxDirPickerCtrl>(dialog, "ID_DIRPICKERCTRL_TARGET_FOLDER")
                     ->SetPath(folder);
                 Control<wxCheckBox>(dialog, "ID_CHECKBOX_SHORTCUT_SHIFT")->SetValue(true);
             }},
            Press(dialog, wxID_CANCEL)};
    });
    EXPECT_EQ(Settings().captureFolderName, scratch + "/");
    EXPECT_FALSE(wxFileName::DirExists(folder));
    EXPECT_EQ(reRegistrations, 0);
    EXPECT_EQ(Settings().hotKeyModifier, HotKeyModifier::Ctrl | HotKeyModifier::Alt);
}

TEST_F(SettingsDialogTest, NewFolderThenOkIsCreated) {
    const wxString folder = scratch + "/shots";
    RunOptions([&](TavCaptureSettingsDlg& dialog) {
        return std::vector<Step>{{[&] { return HasFocusWithin(dialog); },
                                  [&] {
                                      Control<wxDirPickerCtrl>(dialog,
                                                               "ID_DIRPICKERCTRL_TARGET_FOLDER")
                                          ->SetPath(folder);
                                  }},
                                 Press(dialog, wxID_OK)};
    });
    // The picker's path had no trailing slash; one is added when it is stored, and the folder is
    // created on OK.
    EXPECT_EQ(Settings().captureFolderName, folder + "/");
    EXPECT_TRUE(wxFileName::DirExists(folder));
}

// Choosing "ask for" disables the naming controls at once, before OK; automatic
// naming enables them again.
TEST_F(SettingsDialogTest, AskForDisablesNamingControlsAtOnce) {
    // Driven directly rather than through RunOptions, so that the enabled states can be read in
    // the middle of the dialog.
    TavCaptureSettingsDlg dialog(nullptr);
    auto* askFor = Control<wxRadioButton>(dialog, "ID_RADIOBUTTON_FILENAME_ASKFOR");
    auto* autoName = Control<wxRadioButton>(dialog, "ID_RADIOBUTTON_FILENAME_AUTO");
    auto naming = [&] {
        return std::vector<bool>{
            Control<wxButton>(dialog, "ID_BUTTON_FILENAME_OPTIONS")->IsEnabled(),
            Control<wxStaticText>(dialog, "wxID_STATIC_FILENAME_TXT_PREVIEW")->IsEnabled(),
            Control<wxStaticText>(dialog, "wxID_STATIC_FILENAME_PREVIEW")->IsEnabled()};
    };
    std::vector<bool> afterAskFor, afterAuto;
    ModalDriver driver(dialog,
                       {{[&] { return HasFocusWithin(dialog); },
                         [&] {
                             // The radio buttons are on this page and can only be clicked once it
                             // is shown, which the next step waits for.
                             dialog.GetBookCtrl()->SetSelection(1);  // the file name page
                         }},
                        {[&] { return askFor->IsShownOnScreen(); }, [&] { ClickOn(askFor); }},
                        {[&] { return askFor->GetValue(); },
                         [&] {
                             afterAskFor = naming();
                             ClickOn(autoName);
                         }},
                        {[&] { return autoName->GetValue(); },
                         [&] {
                             afterAuto = naming();
                             // Ends the dialog with Cancel, so nothing is stored.
                             dialog.EndModal(wxID_CANCEL);
                         }}});
    driver.Run();
    EXPECT_EQ(afterAskFor, std::vector<bool>({false, false, false}));
    EXPECT_EQ(afterAuto, std::vector<bool>({true, true, true}));
    EXPECT_EQ(Settings().captureNameMethod, CaptureNameMethod::Auto);  // cancelled
}

// The file name dialog stores its formats on its own OK and the preview follows,
// even when the settings dialog is then cancelled.
TEST_F(SettingsDialogTest, FileNameDialogOkRefreshesPreviewDespiteCancel) {
    TavCaptureSettingsDlg dialog(nullptr);
    auto* preview = Control<wxStaticText>(dialog, "wxID_STATIC_FILENAME_PREVIEW");
    auto* options = Control<wxButton>(dialog, "ID_BUTTON_FILENAME_OPTIONS");
    auto nameDialog = [] {
        // Searches the top-level windows for the file name dialog; it yields null once that dialog
        // has closed, and the last step waits for that.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* names = dynamic_cast<AutomaticFileName*>(top)) return names;
        return static_cast<AutomaticFileName*>(nullptr);
    };
    wxString previewAfterNames;
    ModalDriver driver(
        dialog,
        {{[&] { return HasFocusWithin(dialog); }, [&] { dialog.GetBookCtrl()->SetSelection(1); }},
         {[&] { return options->IsShownOnScreen(); }, [&] { ClickOn(options); }},
         {[&] { return nameDialog() && HasFocusWithin(*nameDialog()); },
          [&] {
              // With the fixed clock, the format "Shot s" previews as "S14ot 09.png": the h
              // becomes 14, the s becomes 09, and the other letters stay.
              XRCCTRL(*nameDialog(), "ID_TEXTCTRL_FILENAME_FORMAT", wxTextCtrl)->SetValue("Shot s");
              ClickOn(nameDialog()->FindWindow(wxID_OK));
          }},
         {[&] { return !nameDialog() && HasFocusWithin(dialog); },
          [&] {
              // The preview is read after the file name dialog has closed and before Cancel, so it
              // shows the refresh made by that dialog's own OK.
              previewAfterNames = preview->GetLabel();
              ClickOn(dialog.FindWindow(wxID_CANCEL));
          }}});
    EXPECT_EQ(driver.Run(), wxID_CANCEL);
    EXPECT_EQ(previewAfterNames, "S14ot 09.png");
    // Stored by the file name dialog's OK, and it stays stored although the settings dialog was
    // then cancelled.
    EXPECT_EQ(Settings().autoFileName, "Shot s");
}

// The notification switch and the delay show the stored values; OK stores the new ones.
TEST_F(SettingsDialogTest, NotificationAndDelayAreStoredOnOk) {
    // Set before RunOptions builds the dialog, so the controls start from these values.
    Settings().notifyAfterCapture = true;
    Settings().captureDelay = 7;
    RunOptions([&](TavCaptureSettingsDlg& dialog) {
        return std::vector<Step>{
            {[&] { return HasFocusWithin(dialog); },
             [&] {
                 auto* notify = Control<wxCheckBox>(dialog, "ID_CHECKBOX_NOTIFY");
                 auto* delay = Control<wxSpinCtrl>(dialog, "ID_SPINCTRL_SETTINGS_DELAY");
                 EXPECT_TRUE(notify->GetValue());
                 EXPECT_EQ(delay->GetValue(), 7);
                 notify->SetValue(false);
                 delay->SetValue(12);
             }},
            Press(dialog, wxID_OK)};
    });
    EXPECT_FALSE(Settings().notifyAfterCapture);
    EXPECT_EQ(Settings().captureDelay, 12);
    // Written to the settings file as text: false as "0", the delay as "12".
    EXPECT_EQ(settingsFile.Stored("/General/Notify"), "0");
    EXPECT_EQ(settingsFile.Stored("/General/Delay"), "12");
}
