// Captions of a dialog's layout paired with the fields they stand before.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/pickerbase.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/Accessibility.h"

namespace platform {
namespace {

// A control that a caption can label: one without a text of its own. The language's
// own cast throughout: the toolkit's wxDynamicCast first casts the pointer down
// unchecked, which is undefined for any window of another kind.
bool IsField(wxWindow* window) {
    return window && !dynamic_cast<wxStaticText*>(window) && !dynamic_cast<wxCheckBox*>(window) &&
           !dynamic_cast<wxRadioButton*>(window) && !dynamic_cast<wxButton*>(window);
}

void LabelField(wxWindow* label, wxWindow* field) {
    if (auto* picker = dynamic_cast<wxPickerBase*>(field)) {
        // The picker's text and its button are what take the focus.
        if (picker->GetTextCtrl()) SetAccessibleLabel(label, picker->GetTextCtrl());
        if (picker->GetPickerCtrl()) SetAccessibleLabel(label, picker->GetPickerCtrl());
        return;
    }
    SetAccessibleLabel(label, field);
}

void LabelInSizer(wxSizer* sizer) {
    wxWindow* caption = nullptr;
    for (wxSizerItem* item : sizer->GetChildren()) {
        wxWindow* window = item->GetWindow();
        if (caption && IsField(window)) LabelField(caption, window);
        caption = window ? dynamic_cast<wxStaticText*>(window) : nullptr;
        if (wxSizer* inner = item->GetSizer()) LabelInSizer(inner);
    }
}

void LabelAllUnder(wxWindow* top) {
    if (dynamic_cast<wxStaticBox*>(top)) SetGroupCaption(top);
    if (wxSizer* sizer = top->GetSizer()) LabelInSizer(sizer);
    for (wxWindow* child : top->GetChildren()) LabelAllUnder(child);
}

}  // namespace

void LabelFieldsByLayout(wxWindow* top) {
    if (!top) return;
    LabelAllUnder(top);
}

}  // namespace platform
