// The user's language: the locale from the environment, our catalogue and the toolkit's.
#include "app/Translations.h"

#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

const char* const MessageCatalogue = "kestrun";

namespace {
// Where our catalogues lie relative to the executable's folder.
const char* const catalogueFolders[] = {"locale", "../../share/locale"};
}  // namespace

wxString UseUserLanguage(const wxString& programFolder, const wxString& language) {
    static bool started = false;
    if (!started) {
        started = true;
        // Dates, numbers and the toolkit's own dialogs follow the user's locale too.
        wxUILocale::UseDefault();
        for (const char* folder : catalogueFolders) {
            wxFileName path = wxFileName::DirName(programFolder + folder);
            path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            if (path.DirExists())
                wxFileTranslationsLoader::AddCatalogLookupPathPrefix(path.GetPath());
        }
    }
    auto* translations = new wxTranslations;
    if (!language.empty()) translations->SetLanguage(language);
    wxTranslations::Set(translations);  // owns it, and frees the one before
    // The toolkit's stock texts (OK, Cancel, its colour and file choosers), where the
    // system has them (Debian: wx3.2-i18n); missing, they stay in English.
    translations->AddStdCatalog();
    translations->AddCatalog(MessageCatalogue);
    return translations->IsLoaded(MessageCatalogue)
               ? translations->GetBestTranslation(MessageCatalogue)
               : wxString();
}
