// The self-painting bitmap button and the archive handler that creates it.
#include "ui/TavTransparentButton.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/xml/xml.h>

#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/Platform.h"

wxIMPLEMENT_DYNAMIC_CLASS(TavTransparentButton, wxBitmapButton);

wxBEGIN_EVENT_TABLE(TavTransparentButton, wxBitmapButton)
    EVT_ERASE_BACKGROUND(TavTransparentButton::OnEraseBackground)
wxEND_EVENT_TABLE()

TavTransparentButton::TavTransparentButton() = default;

TavTransparentButton::TavTransparentButton(wxWindow* parent, wxWindowID id,
                                           const wxBitmapBundle& bitmap, const wxPoint& pos,
                                           const wxSize& size, long style,
                                           const wxValidator& validator, const wxString& name) {
    Create(parent, id, bitmap, pos, size, style, validator, name);
}

TavTransparentButton::~TavTransparentButton() = default;

bool TavTransparentButton::Create(wxWindow* parent, wxWindowID id, const wxBitmapBundle& bitmap,
                                  const wxPoint& pos, const wxSize& size, long style,
                                  const wxValidator& validator, const wxString& name) {
    // The toolkit adds its default border (none) to a style that names no border;
    // the outline follows the style as it was asked for.
    askedNoBorder = (style & wxBORDER_MASK) == wxBORDER_NONE;
    if (!wxBitmapButton::Create(parent, id, bitmap, pos, size, style, validator, name))
        return false;
    RoutePaint();
    return true;
}

void TavTransparentButton::RoutePaint() {
    // The native button has no owner-draw callback: the platform hands each of its
    // paints to us instead.
    platform::Get().TakeOverPainting(
        this, [this](wxDC& dc, int state) { return DrawButton(dc, GetClientSize(), state); });
}

void TavTransparentButton::SetLabel(const wxString& label) {
    wxBitmapButton::SetLabel(label);
    // The toolkit gives a bitmap button no native label, so no mnemonic either.
    wxString text;
    const int mnemonic = wxControl::FindAccelIndex(label, &text);
    platform::Get().SetMnemonic(this,
                                mnemonic == wxNOT_FOUND ? wxUniChar(0) : wxUniChar(text[mnemonic]));
    // A longer label (a translation) widens the button beyond the layout's size
    // rather than being cut; the layout's size stays the least.
    if (!layoutSizeKnown) {
        layoutSize = GetMinSize();
        layoutSizeKnown = true;
    }
    const wxSize content = ContentSize();
    SetMinSize(wxSize(std::max(layoutSize.x, content.x), std::max(layoutSize.y, content.y)));
    InvalidateBestSize();
    platform::SetAccessibleName(this, GetLabelText());
}

wxSize TavTransparentButton::ContentSize() const {
    const wxSize bitmap = GetBitmapLabel().IsOk() ? GetBitmapLabel().GetLogicalSize() : wxSize();
    wxSize text;
    const wxString label = wxControl::RemoveMnemonics(GetLabel());
    if (!label.empty()) text = GetTextExtent(label);
    // The same spacing DrawButton uses, and a few pixels to spare at the far edge.
    const long style = GetWindowStyleFlag();
    const int width = (style & (wxBU_LEFT | wxBU_RIGHT)) ? 2 + bitmap.x + 5 + text.x + 8
                                                         : std::max(bitmap.x, text.x) + 8;
    const int height = (style & (wxBU_TOP | wxBU_BOTTOM)) ? 2 + bitmap.y + 2 + text.y + 4
                                                          : std::max(bitmap.y, text.y) + 4;
    return wxSize(width, height);
}

void TavTransparentButton::SetToggleState(bool checked) {
    platform::SetAccessibleRole(this, platform::AccessibleRole::ToggleButton);
    platform::SetAccessibleChecked(this, checked);
}

void TavTransparentButton::SetExpandedState(bool expanded) {
    platform::SetAccessibleExpanded(this, expanded);
}

void TavTransparentButton::SetHighlighted(bool value) {
    if (value == highlighted) return;
    highlighted = value;
    Refresh(true);
}

void TavTransparentButton::OnEraseBackground(wxEraseEvent&) {
    // Nothing: the paint covers the whole button, so no flicker.
}

bool TavTransparentButton::DrawButton(wxDC& dc, const wxSize& size, int state) {
    wxBitmap bitmap;
    auto pick = [&bitmap](const wxBitmap& candidate) {
        if (!bitmap.IsOk() && candidate.IsOk()) bitmap = candidate;
    };
    if (state & Pressed) pick(GetBitmapPressed());
    if (state & Hovered) pick(GetBitmapCurrent());
    if (state & Focused) pick(GetBitmapFocus());
    if (state & Disabled) pick(GetBitmapDisabled());
    pick(GetBitmapLabel());
    if (!bitmap.IsOk()) return false;

    const int width = size.x, height = size.y;
    // Background: the parent's colour makes the button look transparent. The colours
    // come from the theme, so that the button reads well on light and dark ones alike.
    const wxColour parentFill = GetParent() ? GetParent()->GetBackgroundColour()
                                            : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour fill =
        highlighted ? HighlightFill(parentFill, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT))
                    : parentFill;
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    if (askedNoBorder)
        dc.SetPen(*wxTRANSPARENT_PEN);
    else
        dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(0, 0, width, height);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);

    const wxSize bitmapSize = bitmap.GetLogicalSize();
    const int bw = bitmapSize.x, bh = bitmapSize.y;
    // The mnemonic's "&" is not shown; its letter is underlined.
    wxString label;
    const int mnemonic = wxControl::FindAccelIndex(GetLabel(), &label);
    wxCoord tw = 0, th = 0;
    if (!label.empty()) {
        dc.SetFont(GetFont());
        dc.GetTextExtent(label, &tw, &th);
    }

    long style = GetWindowStyleFlag();
    // Right to left, the picture leads from the right edge.
    if (GetLayoutDirection() == wxLayout_RightToLeft && (style & (wxBU_LEFT | wxBU_RIGHT)))
        style ^= wxBU_LEFT | wxBU_RIGHT;
    int bx, tx, by, ty;
    if (style & wxBU_LEFT) {
        bx = 2;
        tx = bx + bw + 5;
    } else if (style & wxBU_RIGHT) {
        bx = width - bw - 2;
        tx = bx - tw - 4;
    } else {
        bx = (width - bw) / 2;
        tx = (width - tw) / 2;
    }
    if (style & wxBU_TOP) {
        by = 2;
        ty = by + bh + 2;
    } else if (style & wxBU_BOTTOM) {
        by = height - bh - 2;
        ty = by - th - 2;
    } else {
        by = (height - bh) / 2;
        ty = (height - th) / 2;
    }

    dc.DrawBitmap(bitmap, bx, by, true);
    if (state & Focused) {
        // The toolkit's focus ring is not drawn over our painting: our own, so that
        // keyboard users see where Return and Space go.
        dc.SetPen(wxPen(text, 1, wxPENSTYLE_SHORT_DASH));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(2, 2, width - 4, height - 4);
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
    }
    if (!label.empty()) {
        dc.SetTextForeground(text);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(label, wxRect(tx, ty, tw, th), wxALIGN_LEFT | wxALIGN_TOP, mnemonic);
        dc.SetFont(wxNullFont);
    }
    return true;
}

wxColour HighlightFill(const wxColour& background, const wxColour& highlight) {
    // A quarter of the way from the background to the selection colour.
    auto mix = [](unsigned char from, unsigned char to) {
        return static_cast<unsigned char>((3 * from + to + 2) / 4);
    };
    return wxColour(mix(background.Red(), highlight.Red()),
                    mix(background.Green(), highlight.Green()),
                    mix(background.Blue(), highlight.Blue()));
}

// --- archive handler ------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(TavTransparentButtonXmlHandler, wxXmlResourceHandler);

TavTransparentButtonXmlHandler::TavTransparentButtonXmlHandler() {
    XRC_ADD_STYLE(wxBU_AUTODRAW);
    XRC_ADD_STYLE(wxBU_LEFT);
    XRC_ADD_STYLE(wxBU_RIGHT);
    XRC_ADD_STYLE(wxBU_TOP);
    XRC_ADD_STYLE(wxBU_BOTTOM);
    XRC_ADD_STYLE(wxBU_EXACTFIT);
    XRC_ADD_STYLE(wxBU_NOTEXT);
    AddWindowStyles();
}

void TavTransparentButtonXmlHandler::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Ahead of the stock bitmap-button handler, which would create the button
    // without routing its paints to it.
    wxXmlResource::Get()->InsertHandler(new TavTransparentButtonXmlHandler);
}

bool TavTransparentButtonXmlHandler::CanHandle(wxXmlNode* node) {
    return IsOfClass(node, "TavTransparentButton") ||
           (IsOfClass(node, "wxBitmapButton") &&
            node->GetAttribute("subclass") == "TavTransparentButton");
}

wxObject* TavTransparentButtonXmlHandler::DoCreateResource() {
    auto* button = dynamic_cast<TavTransparentButton*>(m_instance);
    if (!button) button = new TavTransparentButton;
    button->Create(m_parentAsWindow, GetID(), GetBitmapBundle("bitmap", wxART_BUTTON),
                   GetPosition(), GetSize(), GetStyle("style", wxBU_AUTODRAW), wxDefaultValidator,
                   GetName());
    if (GetBool("default")) button->SetDefault();
    SetupWindow(button);
    if (HasParam("selected")) button->SetBitmapPressed(GetBitmapBundle("selected"));
    if (HasParam("focus")) button->SetBitmapFocus(GetBitmapBundle("focus"));
    if (HasParam("disabled")) button->SetBitmapDisabled(GetBitmapBundle("disabled"));
    if (HasParam("hover")) button->SetBitmapCurrent(GetBitmapBundle("hover"));
    if (HasParam("label")) button->SetLabel(GetText("label"));
    return button;
}
