// The message seam of the capture output: real message boxes unless replaced.
#include "output/UserMessage.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {
MessageBoxFunction& CurrentMessageBox() {
    static MessageBoxFunction current;
    return current;
}
}  // namespace

int ShowOutputMessage(const wxString& text, const wxString& caption, long style) {
    const MessageBoxFunction& replacement = CurrentMessageBox();
    if (replacement) return replacement(text, caption, style);
    return wxMessageBox(text, caption, style, nullptr);
}

MessageBoxFunction SetOutputMessageBox(MessageBoxFunction replacement) {
    return std::exchange(CurrentMessageBox(), std::move(replacement));
}
