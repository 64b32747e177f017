// The user's language: the locale from the environment, our catalogue and the toolkit's.
#include "app/Translations.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

const char* const MessageCatalogue = "kestrun";

namespace {
// Where our catalogues lie relative to the executable's folder.
const char* const catalogueFolders[] = {"locale", "../../share/locale"};

// Catalogues from a list of folders (LANGUAGE/LC_MESSAGES/DOMAIN.mo in each). Unlike
// the toolkit's own loader it needs no application object: the command line is
// answered in the user's language before the toolkit starts.
class FolderCatalogues : public wxTranslationsLoader {
public:
    explicit FolderCatalogues(const wxArrayString& folders) : folders(folders) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        for (const wxString& folder : folders) {
            const wxString file = CatalogueFile(folder, language, domain);
            if (wxFileName::FileExists(file)) return wxMsgCatalog::CreateFromFile(file, domain);
        }
        return nullptr;
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override {
        wxArrayString languages;
        for (const wxString& folder : folders) {
            wxDir dir(folder);
            wxString language;
            if (!dir.IsOpened()) continue;
            for (bool more = dir.GetFirst(&language, wxString(), wxDIR_DIRS); more;
                 more = dir.GetNext(&language)) {
                if (languages.Index(language) == wxNOT_FOUND &&
                    wxFileName::FileExists(CatalogueFile(folder, language, domain)))
                    languages.Add(language);
            }
        }
        return languages;
    }

private:
    static wxString CatalogueFile(const wxString& folder, const wxString& language,
                                  const wxString& domain) {
        return folder + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
    }

    const wxArrayString folders;
};

// The languages the user asks for, in order, read as gettext reads them: LANGUAGE's
// list unless the messages' locale (LC_ALL, LC_MESSAGES or LANG) is the plain C one,
// then that locale's language. C.UTF-8, a container's or a server's usual default,
// is not plain C: gettext heeds LANGUAGE under it. Empty for the program's own
// texts: a C locale and no list, or C in the list.
wxArrayString WantedLanguages() {
    wxString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (wxGetEnv(name, &locale) && !locale.empty()) break;
    wxArrayString languages;
    if (locale.empty() || locale == "C" || locale == "POSIX") return languages;
    wxString list;
    wxGetEnv("LANGUAGE", &list);
    for (const wxString& language : wxSplit(list, ':')) {
        if (language == "C" || language == "POSIX") return languages;
        if (!language.empty()) languages.Add(language);
    }
    locale = locale.BeforeFirst('.').BeforeFirst('@');
    if (locale != "C" && locale != "POSIX") languages.Add(locale);
    return languages;
}

// The first wanted language we have a catalogue for (or its base language: de for
// de_AT); else the first wanted, for the toolkit's stock texts; else English.
wxString ChosenLanguage(const wxArrayString& wanted, const wxArrayString& available) {
    for (const wxString& language : wanted) {
        if (available.Index(language) != wxNOT_FOUND) return language;
        const wxString base = language.BeforeFirst('_');
        if (available.Index(base) != wxNOT_FOUND) return base;
    }
    return wanted.empty() ? wxString("en") : wanted[0];
}
}  // namespace

wxString UseUserLanguage(const wxString& programFolder, const wxString& language) {
    static wxArrayString folders;
    if (folders.empty()) {
        // Dates, numbers and the toolkit's own dialogs follow the user's locale too.
        wxUILocale::UseDefault();
        for (const char* folder : catalogueFolders) {
            wxFileName path = wxFileName::DirName(programFolder + folder);
            path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            if (path.DirExists()) folders.Add(path.GetPath());
        }
        // The toolkit's stock texts lie where the toolkit is installed.
        folders.Add(wxGetInstallPrefix() + "/share/locale");
    }
    auto* translations = new wxTranslations;
    auto* loader = new FolderCatalogues(folders);
    translations->SetLoader(loader);  // owns it
    // Chosen here rather than by the toolkit, which takes LANG before LC_ALL and
    // does not know LANGUAGE=C.
    translations->SetLanguage(
        !language.empty() ? language
                          : ChosenLanguage(WantedLanguages(),
                                           loader->GetAvailableTranslations(MessageCatalogue)));
    wxTranslations::Set(translations);  // owns it, and frees the one before
    // The toolkit's stock texts (OK, Cancel, its colour and file choosers), where the
    // system has them (Debian: wx3.2-i18n); missing, they stay in English.
    translations->AddStdCatalog();
    translations->AddCatalog(MessageCatalogue);
    return translations->IsLoaded(MessageCatalogue)
               ? translations->GetBestTranslation(MessageCatalogue)
               : wxString();
}
