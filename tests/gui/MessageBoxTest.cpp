// Real message boxes on the test display: the window manager sees their caption as
// the window title, the toolkit's default caption included.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "platform/MessageBox.h"

namespace {

// Whether the X server has a shown window with exactly this title.
bool WindowTitled(const wxString& title) {
    wxArrayString found;
    wxExecute("xdotool search --onlyvisible --name ^" + title + "$", found,
              wxEXEC_SYNC | wxEXEC_NOEVENTS);
    return !found.empty();
}

// Answers every open message box with OK.
void AnswerBoxes() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data))
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
    g_list_free(windows);
}

}  // namespace

TEST(MessageBox, RealBoxCarriesItsCaptionAsTitle) {
    for (const char* caption : {"Message", "Error"}) {
        bool titled = false;
        int ticks = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!titled) titled = WindowTitled(caption);
            // The box is answered once it shows its title, or after 20 seconds.
            if (titled || ++ticks > 200) AnswerBoxes();
        });
        watch.Start(100);
        platform::ShowMessage("Failed to save image file!", caption, wxOK | wxICON_ERROR);
        watch.Stop();
        EXPECT_TRUE(titled) << caption;
    }
}
