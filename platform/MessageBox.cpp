// Real message boxes unless a test replaced them.
#include "platform/MessageBox.h"

#include <gtk/gtk.h>
#include <wx/msgdlg.h>

#include <utility>

namespace platform {
namespace {
MessageBoxFunction& Replacement() {
    static MessageBoxFunction current;
    return current;
}
}  // namespace

int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    if (const MessageBoxFunction& replacement = Replacement())
        return replacement(text, caption, style, parent);
    return wxMessageBox(text, caption, style, parent);
}

MessageBoxFunction SetMessageBox(MessageBoxFunction replacement) {
    return std::exchange(Replacement(), std::move(replacement));
}

bool CancelNativeDialog(void* handle) {
    if (!handle || !GTK_IS_DIALOG(handle)) return false;
    gtk_dialog_response(GTK_DIALOG(handle), GTK_RESPONSE_DELETE_EVENT);
    return true;
}

}  // namespace platform
