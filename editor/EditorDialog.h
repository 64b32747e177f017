// The editor's window: the tool bar, the style controls, Send and Discard around the view.
#pragma once

#include <wx/dialog.h>

#include <map>
#include <memory>

#include "editor/EditDocument.h"
#include "editor/EditorTools.h"

class EditorCanvas;
class wxToolBar;
class wxSpinCtrl;
class wxButton;

class EditorDialog : public wxDialog {
public:
    EditorDialog(wxWindow* parent, std::shared_ptr<const wxImage> picture);

    EditDocument& Document() { return document; }
    EditorCanvas& Canvas() { return *canvas; }
    // Places the window on the monitor that holds `point`, sized to the picture.
    void PlaceOn(const wxPoint& point);
    // Asks first when something was drawn; closes with wxID_CANCEL.
    void Discard();
    void Send();
    void Undo();
    void Redo();

private:
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void BuildToolBar();
    void BuildStyleBar(wxSizer* sizer);
    void SyncControls();
    void PickTool(EditorTool tool);

    EditDocument document;
    EditorCanvas* canvas = nullptr;
    wxToolBar* tools = nullptr;
    wxSpinCtrl* widthSpin = nullptr;
    wxSpinCtrl* fontSpin = nullptr;
    wxButton* undoButton = nullptr;
    wxButton* redoButton = nullptr;
    std::map<int, EditorTool> toolIds;
};
