// Which texts are handed to the browser as web addresses.
#pragma once

#include <wx/string.h>

namespace platform {

// A plain web address: http or https, a host, and no white space or control
// characters anywhere (a space would split it for the opener).
inline bool IsWebAddress(const wxString& address) {
    wxString rest;
    const wxString lower = address.Lower();
    if (!lower.StartsWith("http://", &rest) && !lower.StartsWith("https://", &rest)) return false;
    if (rest.empty() || rest[0] == '/') return false;
    for (wxUniChar c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace platform
