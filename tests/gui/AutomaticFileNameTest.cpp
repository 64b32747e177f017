// The automatic file name dialog: previews, the sub-folder box, forbidden
// characters and what OK and Cancel store.
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "gui/DialogDriver.h"
#include "output/AutomaticFileName.h"
#include "output/FileNaming.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

using namespace testdialogs;

namespace {

// Each test starts from known settings: the sub-folder box ticked, the sub-folder format "YM" and
// the file format "Capture Y-M-D h.m.s". A fixed clock makes the previews predictable, and message
// boxes are replaced by a recorder that answers OK.
class AutomaticFileNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadArchive();
        CaptureSettings& settings = Settings();
        settings.createSubFolder = true;
        settings.autoSubFolderName = "YM";
        settings.autoFileName = "Capture Y-M-D h.m.s";
        // With this clock the previews are fixed: "YM" gives "200903", and "Capture Y-M-D h.m.s"
        // gives "Capture 2009-03-05 14.07.09".
        previousClock = SetNameClock([] { return wxDateTime(5, wxDateTime::Mar, 2009, 14, 7, 9); });
        previousBox =
            platform::SetMessageBox([this](const wxString& text, const wxString&, long, wxWindow*) {
                // Each message text is kept rather than shown, so tests can count the warnings and
                // check their wording.
                messages.push_back(text);
                return wxOK;
            });
    }
    void TearDown() override {
        // This puts back the message box and clock that SetUp saved, so later tests do not see
        // this fixture's replacements.
        platform::SetMessageBox(previousBox);
        SetNameClock(previousClock);
    }

    static wxTextCtrl* Text(wxWindow& dialog, const char* name) {
        return XRCCTRL(dialog, name, wxTextCtrl);
    }
    // Steps that type into a box wait on this, because simulated keys reach whichever window has
    // the focus.
    static bool Focused(wxWindow* window) { return wxWindow::FindFocus() == window; }

    testsupport::SettingsRestorer restoreSettings;
    NameClock previousClock;
    platform::MessageBoxFunction previousBox;
    std::vector<wxString> messages;
};

}  // namespace

TEST_F(AutomaticFileNameTest, OpensWithSettingsAndPreviews) {
    AutomaticFileName dialog(nullptr);
    EXPECT_TRUE(XRCCTRL(dialog, "ID_CHECKBOX_FILENAME_SUBFOLDER", wxCheckBox)->GetValue());
    EXPECT_TRUE(Text(dialog, "ID_TEXTCTRL_SUBFOLDER_FORMAT")->IsEnabled());
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_SUBFOLDER_FORMAT")->GetValue(), "YM");
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_SUBFOLDER_PREVIEW")->GetValue(), "200903");
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_FILENAME_FORMAT")->GetValue(), "Capture Y-M-D h.m.s");
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_FILENAME_PREVIEW")->GetValue(),
              "Capture 2009-03-05 14.07.09");
    // Formats without forbidden characters open without any warning.
    EXPECT_TRUE(messages.empty());
}

// A stored format with forbidden characters is cleaned as the dialog opens.
TEST_F(AutomaticFileNameTest, StoredForbiddenCharactersAreRemovedOnOpening) {
    Settings().autoFileName = "a|b|c";
    AutomaticFileName dialog(nullptr);
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_FILENAME_FORMAT")->GetValue(), "abc");
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_FILENAME_PREVIEW")->GetValue(), "abc");
    // Two messages for the two '|' characters. Across these tests the count matches the number of
    // characters removed.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(Settings().autoFileName, "a|b|c");  // nothing stored before OK
}

TEST_F(AutomaticFileNameTest, TypedColonIsRemovedWithOneMessage) {
    Settings().autoFileName = "ab";
    AutomaticFileName dialog(nullptr);
    wxTextCtrl* format = Text(dialog, "ID_TEXTCTRL_FILENAME_FORMAT");
    wxString afterTyping;
    // The driver's steps are condition/action pairs. They put the focus in the format box, type
    // "x:y" at its end once it has the focus, then read the value and cancel.
    ModalDriver driver(dialog,
                       {{[&] { return HasFocusWithin(dialog); }, [&] { format->SetFocus(); }},
                        {[&] { return Focused(format); },
                         [&] {
                             format->SetInsertionPointEnd();
                             wxUIActionSimulator().Text("x:y");
                         }},
                        {[&] { return format->GetValue().length() >= 4; },
                         [&] {
                             afterTyping = format->GetValue();
                             // Cancelling leaves the settings untouched. This test checks only the
                             // box, the preview and the message.
                             dialog.EndModal(wxID_CANCEL);
                         }}});
    driver.Run();
    EXPECT_EQ(afterTyping, "abxy");
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_FILENAME_PREVIEW")->GetValue(), "abxy");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Invalid characters for Windows file name!");
}

TEST_F(AutomaticFileNameTest, PastedQuestionMarksGiveTwoMessages) {
    AutomaticFileName dialog(nullptr);
    wxTextCtrl* format = Text(dialog, "ID_TEXTCTRL_SUBFOLDER_FORMAT");
    ASSERT_TRUE(wxTheClipboard->Open());
    // Pasted at the end of "YM", this gives "YM?D?". Both '?' are removed, leaving "YMD", with two
    // messages.
    wxTheClipboard->SetData(new wxTextDataObject("?D?"));
    wxTheClipboard->Close();
    ModalDriver driver(
        dialog, {{[&] { return HasFocusWithin(dialog); }, [&] { format->SetFocus(); }},
                 {[&] { return Focused(format); },
                  [&] {
                      format->SetInsertionPointEnd();
                      wxUIActionSimulator().Char('v', wxMOD_CONTROL);
                  }},
                 {[&] { return format->GetValue() != "YM"; }, [&] { dialog.EndModal(wxID_OK); }}});
    driver.Run();
    EXPECT_EQ(format->GetValue(), "YMD");
    // "YMD" with the fixed clock previews as "20090305".
    EXPECT_EQ(Text(dialog, "ID_TEXTCTRL_SUBFOLDER_PREVIEW")->GetValue(), "20090305");
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(AutomaticFileNameTest, CancelStoresNothing) {
    AutomaticFileName dialog(nullptr);
    auto* subFolder = XRCCTRL(dialog, "ID_CHECKBOX_FILENAME_SUBFOLDER", wxCheckBox);
    ModalDriver driver(dialog, {{[&] { return HasFocusWithin(dialog); },
                                 [&] {
                                     // All three edits are made without OK. Escape then ends the
                                     // dialog with wxID_CANCEL, so the settings must still hold
                                     // SetUp's values.
                                     subFolder->SetValue(false);
                                     Text(dialog, "ID_TEXTCTRL_SUBFOLDER_FORMAT")->SetValue("Y");
                                     Text(dialog, "ID_TEXTCTRL_FILENAME_FORMAT")->SetValue("D");
                                     wxUIActionSimulator().Char(WXK_ESCAPE);
                                 }}});
    EXPECT_EQ(driver.Run(), wxID_CANCEL);
    EXPECT_TRUE(Settings().createSubFolder);
    EXPECT_EQ(Settings().autoSubFolderName, "YM");
    EXPECT_EQ(Settings().autoFileName, "Capture Y-M-D h.m.s");
}

// Unticking the box disables the sub-folder format at once; OK stores the box and
// both formats as edited.
TEST_F(AutomaticFileNameTest, OkStoresBoxAndFormats) {
    AutomaticFileName dialog(nullptr);
    auto* subFolder = XRCCTRL(dialog, "ID_CHECKBOX_FILENAME_SUBFOLDER", wxCheckBox);
    wxTextCtrl* subFormat = Text(dialog, "ID_TEXTCTRL_SUBFOLDER_FORMAT");
    bool enabledAfterUntick = true;
    ModalDriver driver(dialog,
                       {{[&] { return HasFocusWithin(dialog); },
                         [&] {
                             subFormat->SetValue("Y-M");
                             Text(dialog, "ID_TEXTCTRL_FILENAME_FORMAT")->SetValue("Shot s");
                             // SetUp ticked the box, so this click unticks it. The next step runs
                             // once its value is false.
                             ClickOn(subFolder);
                         }},
                        {[&] { return !subFolder->GetValue(); },
                         [&] {
                             // The enabled state is read before OK, to show that unticking
                             // disables the sub-folder format right away, not only when the dialog
                             // closes.
                             enabledAfterUntick = subFormat->IsEnabled();
                             // OK stores the unticked box and both edited formats, which the
                             // checks below compare with the typed values.
                             ClickOn(dialog.FindWindow(wxID_OK));
                         }}});
    EXPECT_EQ(driver.Run(), wxID_OK);
    EXPECT_FALSE(enabledAfterUntick);
    EXPECT_FALSE(Settings().createSubFolder);
    EXPECT_EQ(Settings().autoSubFolderName, "Y-M");
    EXPECT_EQ(Settings().autoFileName, "Shot s");
}
