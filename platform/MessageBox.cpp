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

// Titles a message box that the toolkit created without one.
gboolean TitleUntitledBox(GSignalInvocationHint*, guint count, const GValue* values,
                          gpointer title) {
    GObject* object = count > 0 ? G_OBJECT(g_value_get_object(&values[0])) : nullptr;
    if (object && GTK_IS_MESSAGE_DIALOG(object)) {
        const gchar* current = gtk_window_get_title(GTK_WINDOW(object));
        if (!current || !*current)
            gtk_window_set_title(GTK_WINDOW(object), static_cast<const char*>(title));
    }
    return TRUE;  // stays for the next box
}
}  // namespace

int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    if (const MessageBoxFunction& replacement = Replacement())
        return replacement(text, caption, style, parent);
    // The toolkit leaves the box untitled when the caption is its default one
    // ("Message"): the frame and the window list would show nothing. The title is
    // set as the box's window is created.
    const wxScopedCharBuffer title = caption.utf8_str();
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    const gulong hook = realize
                            ? g_signal_add_emission_hook(realize, 0, &TitleUntitledBox,
                                                         const_cast<char*>(title.data()), nullptr)
                            : 0;
    const int answer = wxMessageBox(text, caption, style, parent);
    if (hook) g_signal_remove_emission_hook(realize, hook);
    return answer;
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
