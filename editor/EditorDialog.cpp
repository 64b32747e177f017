// The editor's window: tool bar, style controls, keys, Send and Discard, its place.
#include "editor/EditorDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>

#include "editor/EditorCanvas.h"
#include "editor/PictureEditor.h"
#include "overlay/AppIcons.h"
#include "platform/MessageBox.h"

namespace {

// One swatch button of the style bar: the colour it gives the canvas and its translated tool tip.
struct Preset {
    wxColour colour;
    wxString name;
};

// Built once on first use; the buttons appear left to right in this order.
const std::vector<Preset>& Presets() {
    static const std::vector<Preset> presets = {
        {wxColour(220, 30, 30), _("Red")},     {wxColour(255, 140, 0), _("Orange")},
        {wxColour(255, 220, 0), _("Yellow")},  {wxColour(40, 170, 60), _("Green")},
        {wxColour(30, 110, 230), _("Blue")},   {wxColour(0, 0, 0), _("Black")},
        {wxColour(255, 255, 255), _("White")},
    };
    return presets;
}

// Draws a grey-edged square 16 × scale device pixels wide, then wraps it with that scale so it
// shows 16 logical pixels wide; at scale 2 the square is 32 pixels.
wxBitmap Swatch(const wxColour& colour, double scale) {
    const int side = static_cast<int>(16 * scale);
    wxBitmap swatch(side, side);
    wxMemoryDC dc(swatch);
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(0, 0, side, side);
    // The bitmap is taken out of the DC before it is turned into an image, so the drawing is in
    // it.
    dc.SelectObject(wxNullBitmap);
    return wxBitmap(swatch.ConvertToImage(), -1, scale);
}

}  // namespace

// The canvas keeps a reference to the member document, which lives as long as the dialog.
// stateChanged is set only after BuildStyleBar has made the Undo and Redo buttons that
// SyncControls enables.
EditorDialog::EditorDialog(wxWindow* parent, std::shared_ptr<const wxImage> picture)
    : wxDialog(parent, wxID_ANY, _("Edit capture"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      document(std::move(picture)) {
    SetName("EditorDialog");
    SetIcons(AppIconBundle());
    auto* column = new wxBoxSizer(wxVERTICAL);
    BuildToolBar();
    column->Add(tools, 0, wxEXPAND);
    canvas = new EditorCanvas(this, document);
    canvas->SetName("EditorCanvas");
    column->Add(canvas, 1, wxEXPAND);
    BuildStyleBar(column);
    SetSizer(column);
    canvas->stateChanged = [this] { SyncControls(); };
    Bind(wxEVT_CHAR_HOOK, &EditorDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &EditorDialog::OnClose, this);
    // Checks the Rectangle radio tool and sets Undo and Redo from the new document.
    PickTool(EditorTool::Rectangle);
    canvas->SetFocus();
}

// Each listed tool gets a fresh control id, and toolIds records it so SyncControls can find the
// radio button of the canvas's tool. Icons are drawn in the system button-text colour at the
// window's content scale.
void EditorDialog::BuildToolBar() {
    tools = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const double scale = GetContentScaleFactor();
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    tools->SetToolBitmapSize(wxSize(24, 24));
    for (const EditorToolInfo& info : EditorToolList()) {
        const int id = wxWindow::NewControlId();
        toolIds[id] = info.tool;
        tools->AddRadioTool(id, info.label, ToolIcon(info.tool, ink, scale), wxNullBitmap,
                            info.tooltip);
        // Bound on this id only, so a click on one tool picks just that tool.
        tools->Bind(
            wxEVT_TOOL, [this, tool = info.tool](wxCommandEvent&) { PickTool(tool); }, id);
    }
    tools->Realize();
}

void EditorDialog::BuildStyleBar(wxSizer* column) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const double scale = GetContentScaleFactor();
    for (const Preset& preset : Presets()) {
        auto* button = new wxBitmapButton(this, wxID_ANY, Swatch(preset.colour, scale),
                                          wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        button->SetToolTip(preset.name);
        button->Bind(wxEVT_BUTTON, [this, colour = preset.colour](wxCommandEvent&) {
            canvas->SetColour(colour);
        });
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
    }
    // wxGetColourFromUser gives an invalid colour when the chooser is cancelled, which IsOk
    // filters out.
    auto* chooser = new wxButton(this, wxID_ANY, _("More colours..."));
    chooser->SetToolTip(_("Pick any colour"));
    chooser->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const wxColour picked = wxGetColourFromUser(this, canvas->Colour(), _("Colour"));
        if (picked.IsOk()) canvas->SetColour(picked);
    });
    row->Add(chooser, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);

    row->Add(new wxStaticText(this, wxID_ANY, _("Line width:")), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    // Range 1 to 40, starting at 4, the canvas's own starting line width.
    widthSpin = new wxSpinCtrl(this, wxID_ANY, "4", wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 1, 40, 4);
    widthSpin->SetToolTip(_("Width of lines, arrows and outlines, in picture pixels"));
    widthSpin->Bind(wxEVT_SPINCTRL,
                    [this](wxSpinEvent& event) { canvas->SetLineWidth(event.GetPosition()); });
    row->Add(widthSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    row->Add(new wxStaticText(this, wxID_ANY, _("Text size:")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
             10);
    // Range 6 to 200, starting at 20, the canvas's own starting font size.
    fontSpin = new wxSpinCtrl(this, wxID_ANY, "20", wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, 6, 200, 20);
    fontSpin->SetToolTip(_("Font size of text"));
    fontSpin->Bind(wxEVT_SPINCTRL,
                   [this](wxSpinEvent& event) { canvas->SetFontSize(event.GetPosition()); });
    row->Add(fontSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    row->AddStretchSpacer();

    // Makes a button that runs `action` on each click, adds it to the right-hand group and returns
    // it so callers can keep it.
    const auto button = [&](const wxString& label, const wxString& tip,
                            const std::function<void()>& action, int id = wxID_ANY) {
        auto* made = new wxButton(this, id, label);
        made->SetToolTip(tip);
        made->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
        row->Add(made, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        return made;
    };
    button(_("Fit"), _("Show the whole picture (Ctrl+0)"), [this] { canvas->ZoomToFit(); });
    button(_("100%"), _("One picture pixel per screen pixel (Ctrl+1)"),
           [this] { canvas->ZoomToActual(); });
    undoButton = button(_("Undo"), _("Undo (Ctrl+Z)"), [this] { Undo(); });
    redoButton = button(_("Redo"), _("Redo (Ctrl+Shift+Z or Ctrl+Y)"), [this] { Redo(); });
    button(_("Discard"), _("Close without sending anything (Escape)"), [this] { Discard(); });
    wxButton* send = button(_("Send"), _("Send the edited picture on to its targets (Enter)"),
                            [this] { Send(); });
    send->SetName("EditorSend");
    // Send is the default button.
    send->SetDefault();
    column->Add(row, 0, wxEXPAND | wxALL, 4);
}

// Only the radio tool matching the canvas is switched on, and only when it is off; the radio group
// turns the others off.
void EditorDialog::SyncControls() {
    for (const auto& [id, tool] : toolIds)
        if (tool == canvas->Tool() && !tools->GetToolState(id)) tools->ToggleTool(id, true);
    undoButton->Enable(document.CanUndo());
    redoButton->Enable(document.CanRedo());
}

void EditorDialog::Undo() {
    // A text being typed is kept first, so undo takes it back as one step.
    canvas->FinishText();
    document.Undo();
}

// FinishText comes first here too, so a text in hand is kept before the document redoes.
void EditorDialog::Redo() {
    canvas->FinishText();
    document.Redo();
}

void EditorDialog::PickTool(EditorTool tool) {
    canvas->SetTool(tool);
    SyncControls();
}

// For example, at scale 1 a 1920×1080 picture with bars of at least 700×80 on a 1920×1040 area
// asks for 1960×1220. It is cut to 1728×936 and centred at (96, 52). A 200×100 picture gets
// 700×240, which is raised to 700×420.
void EditorDialog::PlaceOn(const wxPoint& point) {
    // A point on no monitor falls back to the first display.
    int index = wxDisplay::GetFromPoint(point);
    if (index == wxNOT_FOUND) index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    // Big enough for the picture at its own size where the monitor allows, with room for
    // the bars; never smaller than the bars need.
    const double scale = GetContentScaleFactor();
    const wxSize bars = GetSizer()->GetMinSize();
    const wxSize picture = document.PictureSize();
    wxSize size(std::max(bars.x, static_cast<int>(picture.x / scale) + 40),
                static_cast<int>(picture.y / scale) + bars.y + 60);
    size.x = std::min(size.x, area.width * 9 / 10);
    size.y = std::min(size.y, area.height * 9 / 10);
    // The floors of 640×420 come after the 90% caps, so on a small monitor they win, but never
    // beyond the monitor's own size.
    size.x = std::max(size.x, std::min(640, area.width));
    size.y = std::max(size.y, std::min(420, area.height));
    SetSize(wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2, size.x,
                   size.y));
}

// Asks only when the document was edited, and No is the default. Any answer but Yes keeps the
// editor open.
void EditorDialog::Discard() {
    if (document.Edited() &&
        platform::ShowMessage(_("Discard this capture and everything drawn on it?"),
                              _("Discard capture"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                              this) != wxYES)
        return;
    EndModal(wxID_CANCEL);
}

// The text being typed is kept first, so the picture rendered after the dialog closes includes it.
void EditorDialog::Send() {
    canvas->FinishText();
    EndModal(wxID_OK);
}

// A close that can be vetoed, such as the title-bar button, goes through Discard and its question.
// One that cannot be vetoed ends with wxID_CANCEL without asking.
void EditorDialog::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) {
        event.Veto();
        Discard();
    } else {
        EndModal(wxID_CANCEL);
    }
}

// The checks run in order. Ctrl+Enter sends even while typing. While typing without Ctrl, every
// key but Escape goes on to the canvas, so letters don't switch tools. Ctrl shortcuts come next,
// and unknown ones are passed on. Then Enter sends and Escape discards, even from a number field.
void EditorDialog::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if (ctrl && enter) return Send();
    if (canvas->EditingText() && !ctrl) {
        // Typing goes to the text; Escape ends the text, not the editor.
        if (key == WXK_ESCAPE) return canvas->FinishText();
        return event.Skip();
    }
    // In a number field, digits, arrows and Delete are the field's.
    const bool inField =
        FindFocus() && FindFocus() != canvas && !dynamic_cast<wxButton*>(FindFocus());
    if (ctrl) {
        if (key == 'Z' && event.ShiftDown()) return Redo();
        if (key == 'Z') return Undo();
        if (key == 'Y') return Redo();
        if (key == '0') return canvas->ZoomToFit();
        if (key == '1') return canvas->ZoomToActual();
        if (key == '+' || key == '=' || key == WXK_NUMPAD_ADD) return canvas->ZoomBy(1.25);
        // The reciprocal of 1.25, so zooming in and then out returns to the same zoom.
        if (key == '-' || key == WXK_NUMPAD_SUBTRACT) return canvas->ZoomBy(1 / 1.25);
        return event.Skip();
    }
    if (enter) return Send();
    if (key == WXK_ESCAPE) return Discard();
    if (inField || event.AltDown()) return event.Skip();
    EditorTool tool;
    switch (key) {
        case WXK_DELETE:
        case WXK_BACK:
            return canvas->DeleteSelection();
        case WXK_LEFT:
            return canvas->ScrollView(-60, 0);
        case WXK_RIGHT:
            return canvas->ScrollView(60, 0);
        case WXK_UP:
            return canvas->ScrollView(0, -60);
        case WXK_DOWN:
            return canvas->ScrollView(0, 60);
        case WXK_PAGEUP:
            // A page is 9/10 of the view's height; a 600-pixel view moves 540.
            return canvas->ScrollView(0, -canvas->GetClientSize().y * 9 / 10);
        case WXK_PAGEDOWN:
        case WXK_SPACE:
            return canvas->ScrollView(0, canvas->GetClientSize().y * 9 / 10);
        case WXK_HOME:
            // 2^28 pixels, far more than any picture spans.
            return canvas->ScrollView(0, -(1 << 28));
        case WXK_END:
            return canvas->ScrollView(0, 1 << 28);
        default:
            // Shift+letter doesn't pick a tool. ToolForKey accepts either case.
            if (!event.ShiftDown() && ToolForKey(key, tool)) return PickTool(tool);
            return event.Skip();
    }
}

namespace {
// Set by EditNextCapture and read and cleared together by TakeEditNextCapture, so one request
// covers one capture.
bool editNext = false;
}

void EditNextCapture() {
    editNext = true;
}

bool TakeEditNextCapture() {
    // Returns whether a request was pending and clears it; a second call returns false.
    return std::exchange(editNext, false);
}

// Returns false, leaving `edited` as it was, for an invalid picture or any close but Send. On
// Send, `edited` gets the rendered document.
bool EditPicture(const wxImage& picture, wxImage& edited, wxWindow* parent) {
    if (!picture.IsOk()) return false;
    // The image shares the capture's pixels: opening the editor copies nothing.
    EditorDialog dialog(parent, std::make_shared<const wxImage>(picture));
    dialog.PlaceOn(wxGetMousePosition());
    if (dialog.ShowModal() != wxID_OK) return false;
    edited = dialog.Document().Render();
    return true;
}
