// The dialogs in every shipped language and right to left: translated texts, a
// mnemonic on every labelled control with no letter twice in a dialog, and no text
// cut off or controls overlapping.
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choicebk.h>
#include <wx/dir.h>
#include <wx/panel.h>
#include <wx/pickerbase.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <map>
#include <memory>

#include "app/Translations.h"
#include "gui/DialogDriver.h"
#include "output/AutomaticFileName.h"
#include "ui/TavCaptureAboutDlg.h"
#include "ui/TavCaptureDlg.h"
#include "ui/TavCaptureSettingsDlg.h"
#include "ui/TavTransparentButton.h"

using namespace testdialogs;

namespace {

wxString BuildFolder() {
    wxString build;
    if (!wxGetEnv("KESTRUN_BUILD_DIR", &build))
        build = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return build + "/";
}

// The languages with a compiled catalogue in the build folder.
std::vector<wxString> ShippedLanguages() {
    std::vector<wxString> languages;
    wxDir folder(BuildFolder() + "locale");
    wxString name;
    for (bool more = folder.IsOpened() && folder.GetFirst(&name, "", wxDIR_DIRS); more;
         more = folder.GetNext(&name))
        languages.push_back(name);
    std::sort(languages.begin(), languages.end());
    return languages;
}

// The texts in `language` while alive, as the program loads them; English after.
class Language {
public:
    explicit Language(const wxString& language) {
        loaded = UseUserLanguage(BuildFolder(), language);
    }
    ~Language() { UseUserLanguage(BuildFolder(), "en"); }
    wxString loaded;
};

void ShowAndWait(wxWindow& window) {
    window.Show();
    ASSERT_TRUE(WaitFor([&] { return window.IsShownOnScreen(); })) << window.GetName();
    wxYield();
}

bool TakesInput(wxWindow* w) {
    return dynamic_cast<wxTextCtrl*>(w) || dynamic_cast<wxChoice*>(w) ||
           dynamic_cast<wxSlider*>(w) || dynamic_cast<wxSpinCtrl*>(w) ||
           dynamic_cast<wxPickerBase*>(w);
}

bool IsInside(wxWindow* w, const char* ancestorName) {
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent())
        if (p->GetId() == XRCID(ancestorName)) return true;
    return false;
}

// The controls whose text is a label: buttons, check boxes, radio buttons, and the
// texts that stand right before a field.
bool IsLabelled(wxWindow* w) {
    if (dynamic_cast<wxPickerBase*>(w->GetParent())) return false;  // the picker's own button
    if (dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
        dynamic_cast<wxRadioButton*>(w))
        return !w->GetLabel().empty();
    if (!dynamic_cast<wxStaticText*>(w)) return false;
    const wxWindowList& siblings = w->GetParent()->GetChildren();
    auto at = siblings.Find(w);
    return at && at->GetNext() && TakesInput(at->GetNext()->GetData());
}

void Collect(wxWindow* window, std::vector<wxWindow*>& all) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        all.push_back(child);
        Collect(child, all);
    }
}

wxString Describe(wxWindow* w) {
    return w->GetName() + " \"" + w->GetLabel() + "\"";
}

// Mnemonics: one on every labelled control (`exempt` names a part where the letters
// ran out), and no letter twice in the window. Stock buttons bring the toolkit's
// own; only our labels are held against them.
void CheckMnemonics(wxWindow& top, const char* exempt = nullptr) {
    std::vector<wxWindow*> all;
    Collect(&top, all);
    std::map<wxString, wxWindow*> ours, stock;
    for (wxWindow* w : all) {
        if (!IsLabelled(w)) continue;
        wxString text;
        const int at = wxControl::FindAccelIndex(w->GetLabel(), &text);
        const bool isStock = w->GetId() == wxID_OK || w->GetId() == wxID_CANCEL;
        if (at == wxNOT_FOUND) {
            EXPECT_TRUE(isStock || (exempt && IsInside(w, exempt)))
                << "no mnemonic on " << Describe(w);
            continue;
        }
        const wxString letter = text.Mid(at, 1).Lower();
        auto& table = isStock ? stock : ours;
        if (!isStock) {
            EXPECT_EQ(ours.count(letter), 0u)
                << "Alt+" << letter << ": " << Describe(w) << " and " << Describe(ours[letter]);
            EXPECT_EQ(stock.count(letter), 0u) << "Alt+" << letter << ": " << Describe(w);
        } else {
            EXPECT_EQ(ours.count(letter), 0u) << "Alt+" << letter << ": " << Describe(w);
        }
        table[letter] = w;
    }
}

// Shown texts are the translations: a label that the catalogue would still
// translate was shown as written. (Under English nothing is translated.)
void CheckTranslated(wxTopLevelWindow& top) {
    const auto ours = [](const wxString& text) { return wxGetTranslation(text, MessageCatalogue); };
    EXPECT_EQ(ours(top.GetTitle()), top.GetTitle()) << "title " << top.GetTitle();
    std::vector<wxWindow*> all;
    Collect(&top, all);
    for (wxWindow* w : all) {
        const wxString label = w->GetLabel();
        if (label.empty()) continue;
        EXPECT_EQ(ours(label), label) << "shown untranslated: " << Describe(w);
    }
}

// Nothing cut off: every control shown is at least as large as its text needs,
// lies inside its parent, and overlaps none of its shown siblings.
void CheckNothingClipped(wxWindow& top) {
    std::vector<wxWindow*> all;
    Collect(&top, all);
    for (wxWindow* w : all) {
        if (!w->IsShownOnScreen()) continue;
        const wxSize size = w->GetSize();
        if (auto* button = dynamic_cast<TavTransparentButton*>(w)) {
            const wxSize content = button->ContentSize();
            EXPECT_GE(size.x, content.x) << Describe(w);
            EXPECT_GE(size.y, content.y) << Describe(w);
        } else if (!w->HasFlag(wxST_ELLIPSIZE_MIDDLE) || !dynamic_cast<wxStaticText*>(w)) {
            if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxAnyButton*>(w) ||
                dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
                dynamic_cast<wxChoice*>(w)) {
                const wxSize best = w->GetBestSize();
                EXPECT_GE(size.x, best.x) << "cut off: " << Describe(w);
                EXPECT_GE(size.y, best.y) << "cut off: " << Describe(w);
            }
        }
        // (A page book places its pages itself, beside its tabs or list.)
        const wxRect parent(wxPoint(), w->GetParent()->GetClientSize());
        if (!dynamic_cast<wxBookCtrlBase*>(w->GetParent())) {
            EXPECT_TRUE(parent.Contains(w->GetRect()))
                << Describe(w) << " leaves " << w->GetParent()->GetName();
        }
        for (wxWindow* sibling : w->GetParent()->GetChildren()) {
            // A static box frames the controls beside it.
            if (sibling == w || !sibling->IsShownOnScreen() || sibling->IsTopLevel() ||
                dynamic_cast<wxStaticBox*>(sibling) || dynamic_cast<wxStaticBox*>(w))
                continue;
            EXPECT_FALSE(w->GetRect().Intersects(sibling->GetRect()))
                << Describe(w) << " overlaps " << Describe(sibling);
        }
    }
}

// Runs `check` on every page of every page book in the window, each page shown in
// turn (a hidden page's controls are not laid out for the eye).
void OnEveryPage(wxWindow& top, const std::function<void()>& check) {
    std::vector<wxWindow*> all;
    Collect(&top, all);
    std::vector<wxBookCtrlBase*> books;
    for (wxWindow* w : all)
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) books.push_back(book);
    check();
    for (wxBookCtrlBase* book : books) {
        const int before = book->GetSelection();
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->ChangeSelection(page);
            top.Layout();
            wxYield();
            SCOPED_TRACE(book->GetName() + " page " + book->GetPageText(page));
            check();
        }
        book->ChangeSelection(before);
    }
}

// The main dialog, shown with its settings panel open.
struct OpenMainDialog {
    TavCaptureDlg dialog;
    OpenMainDialog() {
        ShowAndWait(dialog);
        wxCommandEvent click(wxEVT_BUTTON, XRCID("ID_BITMAPBUTTON_MORE_SETTINGS"));
        dialog.GetEventHandler()->ProcessEvent(click);
        auto* panel = dynamic_cast<wxPanel*>(dialog.FindWindow(XRCID("ID_PANEL_SETTINGS")));
        WaitFor([&] { return panel && panel->IsShownOnScreen(); });
        wxYield();
    }
    ~OpenMainDialog() { dialog.ShowWindowOnly(false); }
};

// Every check on the four dialogs in the language loaded now.
void CheckAllDialogs() {
    {
        SCOPED_TRACE("main dialog");
        OpenMainDialog open;
        ASSERT_TRUE(open.dialog.IsOk());
        CheckTranslated(open.dialog);
        // The mode pages hold more labels than there are letters left: exempt.
        CheckMnemonics(open.dialog, "ID_CHOICEBOOK_PROFILES");
        OnEveryPage(open.dialog, [&] { CheckNothingClipped(open.dialog); });
    }
    {
        SCOPED_TRACE("settings dialog");
        TavCaptureSettingsDlg dialog(nullptr);
        ShowAndWait(dialog);
        CheckTranslated(dialog);
        CheckMnemonics(dialog);
        OnEveryPage(dialog, [&] { CheckNothingClipped(dialog); });
    }
    {
        SCOPED_TRACE("file name dialog");
        AutomaticFileName dialog(nullptr);
        ShowAndWait(dialog);
        CheckTranslated(dialog);
        CheckMnemonics(dialog);
        CheckNothingClipped(dialog);
    }
    {
        SCOPED_TRACE("about dialog");
        TavCaptureAboutDlg dialog(nullptr);
        ShowAndWait(dialog);
        CheckTranslated(dialog);
        CheckNothingClipped(dialog);
    }
}

}  // namespace

// A word of each catalogue, written here independently of it: the dialog shows the
// language asked for, not merely some catalogue.
TEST(TranslatedDialogs, EveryShippedLanguageShowsItsTextsWhole) {
    LoadArchive();
    const std::map<wxString, wxString> settingsTitle = {
        {"de", L"Einstellungen"}, {"es", L"Preferencias"},     {"fr", L"Paramètres"},
        {"ja", L"設定"},          {"pt_BR", L"Configurações"}, {"ru", L"Параметры"},
        {"zh_CN", L"设置"}};
    const std::vector<wxString> languages = ShippedLanguages();
    ASSERT_FALSE(languages.empty()) << "no catalogue in " << BuildFolder() << "locale";
    for (const wxString& language : languages) {
        SCOPED_TRACE(language);
        Language use(language);
        ASSERT_EQ(use.loaded, language);
        ASSERT_EQ(settingsTitle.count(language), 1u) << "a new language: add its word above";
        {
            TavCaptureSettingsDlg dialog(nullptr);
            EXPECT_EQ(dialog.GetTitle(), settingsTitle.at(language));
        }
        CheckAllDialogs();
    }
    // English, as written.
    Language english("en");
    EXPECT_TRUE(english.loaded.empty());
    CheckAllDialogs();
}

// Right to left: under a right-to-left locale (Arabic, Hebrew) the toolkit mirrors
// the dialogs by itself, and with no catalogue for it the texts stay English. Its own
// test entry runs this under an Arabic locale made for the run
// (KESTRUN_EXPECT_RIGHT_TO_LEFT); under any other locale there is nothing to check.
TEST(RightToLeft, DialogsMirrorWithNothingCutOff) {
    LoadArchive();
    UseUserLanguage(BuildFolder());  // as the program starts
    if (wxTheApp->GetLayoutDirection() != wxLayout_RightToLeft) {
        ASSERT_FALSE(wxGetEnv("KESTRUN_EXPECT_RIGHT_TO_LEFT", nullptr))
            << "the locale did not turn the dialogs right to left";
        GTEST_SKIP() << "not a right-to-left locale";
    }
    {
        OpenMainDialog open;
        TavCaptureDlg& dialog = open.dialog;
        EXPECT_EQ(dialog.GetLayoutDirection(), wxLayout_RightToLeft);
        EXPECT_EQ(dialog.FindWindow(XRCID("ID_BITMAPBUTTON_CAPTURE"))->GetLabel(), "&Capture");
        // The first mode button stands rightmost, the first check box at the right edge.
        const auto screenRect = [&](const char* name) {
            return dialog.FindWindow(XRCID(name))->GetScreenRect();
        };
        EXPECT_GT(screenRect("ID_BITMAPBUTTON_WINDOW").x,
                  screenRect("ID_BITMAPBUTTON_FULLSCREEN").GetRight());
        EXPECT_GT(screenRect("ID_BITMAPBUTTON_ABOUT").x,
                  screenRect("ID_BITMAPBUTTON_SUPPORT").GetRight());
        const wxRect cursor = screenRect("ID_CHECKBOX_CURSOR");
        const wxRect client(dialog.GetScreenPosition(), dialog.GetClientSize());
        EXPECT_GT(cursor.x - client.x, client.GetRight() - cursor.GetRight());
        OnEveryPage(dialog, [&] { CheckNothingClipped(dialog); });
    }
    {
        TavCaptureSettingsDlg dialog(nullptr);
        ShowAndWait(dialog);
        EXPECT_EQ(dialog.GetLayoutDirection(), wxLayout_RightToLeft);
        CheckMnemonics(dialog);
        OnEveryPage(dialog, [&] { CheckNothingClipped(dialog); });
    }
}
