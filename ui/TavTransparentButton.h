// A bitmap button that paints itself completely: the dialog's background (or its
// own colours when highlighted), the bitmap of its state and its label.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/xrc/xmlres.h>

class wxDC;

class TavTransparentButton : public wxBitmapButton {
public:
    // State bits of one paint, as the platform reports them.
    enum DrawState { Pressed = 1, Focused = 2, Disabled = 4, Hovered = 8 };

    TavTransparentButton();
    TavTransparentButton(wxWindow* parent, wxWindowID id, const wxBitmapBundle& bitmap,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                         long style = 0, const wxValidator& validator = wxDefaultValidator,
                         const wxString& name = wxButtonNameStr);
    ~TavTransparentButton() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxBitmapBundle& bitmap,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxButtonNameStr);

    // The label is what the button shows and what a screen reader speaks; a longer
    // one (a translation) widens the button.
    void SetLabel(const wxString& label) override;
    // The room the bitmap and the label (without its mnemonic's "&") take as drawn.
    wxSize ContentSize() const;
    // Makes the button one that stays pressed in or not, and tells screen readers which.
    void SetToggleState(bool checked);
    // Tells screen readers whether what the button folds out shows now.
    void SetExpandedState(bool expanded);

    bool IsHighlighted() const { return highlighted; }
    // Stores the state and repaints the button when it changes.
    void SetHighlighted(bool value);

    // Paints the whole button into dc (each paint of the button comes here), its client area at (0,
    // 0) of size `size`. False when no valid bitmap exists for the state (the default look is
    // kept).
    bool DrawButton(wxDC& dc, const wxSize& size, int state);

    bool highlighted = false;

private:
    void OnEraseBackground(wxEraseEvent& event);
    void RoutePaint();

    bool askedNoBorder = false;
    wxSize layoutSize;  // the least size, from the layout
    bool layoutSizeKnown = false;

    wxDECLARE_DYNAMIC_CLASS(TavTransparentButton);
    wxDECLARE_EVENT_TABLE();
};

// The fill of a highlighted button: the background tinted with the theme's selection
// colour, near enough to the background that the theme's text colour reads on both.
wxColour HighlightFill(const wxColour& background, const wxColour& highlight);

// Creates TavTransparentButton objects from the resource archive: a bitmap button
// whose subclass is "TavTransparentButton", or the class name itself.
class TavTransparentButtonXmlHandler : public wxXmlResourceHandler {
public:
    TavTransparentButtonXmlHandler();
    // Puts the handler in front of the archive's handlers; repeated calls do nothing.
    static void Register();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;

private:
    wxDECLARE_DYNAMIC_CLASS(TavTransparentButtonXmlHandler);
};
