// Mnemonics for controls that draw their own labels: the key is added to the
// control's GTK window, which then activates the control on Alt+letter.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/window.h>

#include "platform/X11Platform.h"

namespace platform {
namespace {

const char* const mnemonicKey = "kestrun-mnemonic";

// A control's mnemonic; the window is cleared should it go first.
struct Mnemonic {
    GtkWindow* window;
    guint keyval;
};

void FreeMnemonic(gpointer data) {
    auto* mnemonic = static_cast<Mnemonic*>(data);
    if (mnemonic->window)
        g_object_remove_weak_pointer(G_OBJECT(mnemonic->window),
                                     reinterpret_cast<gpointer*>(&mnemonic->window));
    delete mnemonic;
}

// Takes the control's mnemonic out of its window: the window keeps a plain pointer
// to the control, which must not outlive it.
void Forget(GtkWidget* widget) {
    auto* mnemonic = static_cast<Mnemonic*>(g_object_get_data(G_OBJECT(widget), mnemonicKey));
    if (!mnemonic) return;
    if (mnemonic->window) gtk_window_remove_mnemonic(mnemonic->window, mnemonic->keyval, widget);
    g_object_set_data(G_OBJECT(widget), mnemonicKey, nullptr);  // frees it
}

void OnDestroy(GtkWidget* widget, gpointer) {
    Forget(widget);
}

}  // namespace

bool X11Platform::SetMnemonic(wxWindow* control, wxUniChar letter) {
    GtkWidget* widget = control ? static_cast<GtkWidget*>(control->GetHandle()) : nullptr;
    if (!widget) return false;
    Forget(widget);
    if (!letter) return true;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!top || !GTK_IS_WINDOW(top)) return false;
    const guint keyval = gdk_keyval_to_lower(gdk_unicode_to_keyval(letter.GetValue()));
    auto* mnemonic = new Mnemonic{GTK_WINDOW(top), keyval};
    g_object_add_weak_pointer(G_OBJECT(top), reinterpret_cast<gpointer*>(&mnemonic->window));
    gtk_window_add_mnemonic(mnemonic->window, keyval, widget);
    g_object_set_data_full(G_OBJECT(widget), mnemonicKey, mnemonic, FreeMnemonic);
    if (!g_object_get_data(G_OBJECT(widget), "kestrun-mnemonic-watched")) {
        g_object_set_data(G_OBJECT(widget), "kestrun-mnemonic-watched", widget);
        g_signal_connect(widget, "destroy", G_CALLBACK(OnDestroy), nullptr);
    }
    return true;
}

}  // namespace platform
