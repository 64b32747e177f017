// What screen readers are told of a control: its name, role, states and label.
//
// The toolkit names and describes its stock controls itself; these calls fill in what
// it cannot know: controls that paint themselves, fields whose caption is a separate
// label, buttons that stay pressed or fold something out. Calls on a control the
// platform cannot describe do nothing.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace platform {

enum class AccessibleRole {
    PushButton,    // does something once when pressed
    ToggleButton,  // stays pressed or not: its checked state says which
};

// The name a screen reader speaks for the control.
void SetAccessibleName(wxWindow* control, const wxString& name);
void SetAccessibleRole(wxWindow* control, AccessibleRole role);
// Whether a toggle button is pressed in (checked); announced when it changes.
void SetAccessibleChecked(wxWindow* control, bool checked);
// Whether the part a button folds out shows now; announced when it changes.
void SetAccessibleExpanded(wxWindow* control, bool expanded);
// `label` is the caption of `field`: each points at the other, and the field is named
// by the label's text (without its mnemonic marker) unless it has a name already.
void SetAccessibleLabel(wxWindow* label, wxWindow* field);
// Every caption of the layout under `top` becomes the label of the field that follows
// it in its sizer (a text, choice, slider or picker; not a control with its own text).
// Group boxes under it are handled too (see SetGroupCaption).
void LabelFieldsByLayout(wxWindow* top);
// The caption of a group box goes to the first control inside the box, not (as the
// toolkit guesses) to the control after the box.
void SetGroupCaption(wxWindow* box);

}  // namespace platform
