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

bool CancelOpenMessageBoxes() {
    bool found = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(window)) continue;
        if (!GTK_IS_MESSAGE_DIALOG(window) && !GTK_IS_COLOR_CHOOSER_DIALOG(window)) continue;
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
        found = true;
    }
    g_list_free(windows);
    return found;
}

}  // namespace platform
