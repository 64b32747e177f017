// Real message boxes unless a test replaced them.
#include "platform/MessageBox.h"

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

}  // namespace platform
