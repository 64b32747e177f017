// The user's language: the locale from the environment, our catalogue and the toolkit's.
#pragma once

#include <wx/string.h>

// The name of our catalogues: "kestrun.mo" in each language's LC_MESSAGES folder.
extern const char* const MessageCatalogue;

// Sets the process locale from the environment and loads the toolkit's stock texts
// and ours in the language the user asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// or in `language` ("de", "pt_BR") when given. Our catalogues are looked for in
// `programFolder`/locale (the build folder) and in the share/locale folder of an
// installed tree (`programFolder` is <prefix>/lib/kestrun/). Without a catalogue for
// the language the texts stay as written. Returns the language of our catalogue,
// empty when none was loaded. Safe to call again: the new language replaces the old.
wxString UseUserLanguage(const wxString& programFolder, const wxString& language = wxString());
