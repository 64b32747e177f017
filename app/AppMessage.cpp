// The message seam of the application core: real message boxes unless replaced.
#include "app/AppMessage.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {
AppMessageBox& CurrentMessageBox() {
    static AppMessageBox current;
    return current;
}
}  // namespace

int ShowAppMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    const AppMessageBox& replacement = CurrentMessageBox();
    if (replacement) return replacement(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

AppMessageBox SetAppMessageBox(AppMessageBox replacement) {
    return std::exchange(CurrentMessageBox(), std::move(replacement));
}
