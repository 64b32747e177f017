// The editor's tools: what each draws, its key, its name and its tooltip.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>

#include <vector>

#include "editor/Shape.h"

enum class EditorTool {
    Select,
    Crop,
    Rectangle,
    FilledRectangle,
    Ellipse,
    Line,
    Arrow,
    Pen,
    Highlighter,
    Text,
    StepMarker,
    Pixelate,
    Blackout,
};

struct EditorToolInfo {
    EditorTool tool;
    char key;  // pressed alone, picks the tool
    wxString label;
    wxString tooltip;
    bool draws;      // makes a shape: of `kind`
    ShapeKind kind;  // unused for select and crop
};

// Every tool in tool-bar order, with translated names.
const std::vector<EditorToolInfo>& EditorToolList();
// The tool a key picks, or false.
bool ToolForKey(int key, EditorTool& tool);
// The kind of shape a drawing tool makes; false for select and crop.
bool ShapeKindOf(EditorTool tool, ShapeKind& kind);
// The tool-bar picture of a tool, drawn in `ink` at `scale` times 24 pixels.
wxBitmap ToolIcon(EditorTool tool, const wxColour& ink, double scale);
