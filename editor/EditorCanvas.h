// The editor's view: shows the document zoomed and scrolled, and turns pointer and keys
// into edits. It keeps no picture of its own beyond the part on the screen.
#pragma once

#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/EditDocument.h"
#include "editor/EditorTools.h"
#include "editor/ViewMapping.h"

class TextShape;
typedef struct _cairo_surface cairo_surface_t;

class EditorCanvas : public wxWindow {
public:
    EditorCanvas(wxWindow* parent, EditDocument& document);

    void SetTool(EditorTool tool);
    EditorTool Tool() const { return tool; }
    // The colour, line width and font size of the next mark; applied to the selected one.
    void SetColour(const wxColour& colour);
    void SetLineWidth(double width);
    void SetFontSize(double size);
    wxColour Colour() const { return colour; }

    void ZoomToFit();
    void ZoomToActual();
    // Multiplies the zoom, keeping the picture point under `anchor` (logical) in place.
    void ZoomBy(double factor, const wxPoint& anchor);
    void ZoomBy(double factor);
    const ViewMapping& Mapping() const { return mapping; }
    void ScrollView(int dx, int dy);

    bool EditingText() const { return text != nullptr; }
    const TextShape* TextInHand() const { return text.get(); }
    // Keeps the text being typed (an empty one goes), and stops editing it.
    void FinishText();
    void DeleteSelection();
    int Selected() const { return selected; }

    // Told whenever what the tool bar shows may change (tool, undo state).
    std::function<void()> stateChanged;
    // Paints so far: tests and benchmarks wait for the first.
    int paints = 0;

private:
    enum class Drag { None, Draw, Move, Resize, Crop, Pan };

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // The picture point under the pointer of a mouse event, to the device pixel.
    wxPoint2DDouble PictureAt(const wxMouseEvent& event) const;
    void OnLeftDown(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    void DocumentChanged();
    void ViewChanged();
    void UpdateScrollbars();
    // Brings the base up to date: all of it after a change of view or crop, otherwise
    // only where the shapes drawn on it differ from the document's.
    void UpdateBase();
    // The picture and the finished shapes, less the shape in hand, drawn again in
    // `area` (device pixels of the view).
    void DrawBase(const wxRect& area);
    // The device pixels of the view that show `area` of the picture, with a pixel to spare.
    wxRect DeviceArea(const wxRect& area) const;
    void RefreshPicture(const wxRect& area);
    void EndDrag();
    // The selection's corner under a logical point, or -1.
    int HandleAt(const wxPoint& logical) const;
    double Slack() const;
    void StartText(const wxPoint2DDouble& at, int index);
    void ApplyStyle(const std::function<void(Shape&)>& change);
    // The shape drawn on top of the base, in the document's picture space.
    void DrawOverlay(wxGraphicsContext& gc);
    void DrawSelection(wxGraphicsContext& gc);

    EditDocument& document;
    ViewMapping mapping;
    bool zoomChosen = false;
    EditorTool tool = EditorTool::Rectangle;
    wxColour colour{220, 30, 30};
    double lineWidth = 4;
    double fontSize = 20;
    wxColour backdrop;

    // The view's pixels without the shape in hand: made once per view, then mended
    // where the shapes change, and copied to the screen where it needs repainting.
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };
    std::unique_ptr<cairo_surface_t, SurfaceRelease> base;
    bool baseValid = false;
    // The base as the window's surfaces are kept (in the display server on X11), and the
    // part of the base not yet copied to it.
    std::unique_ptr<cairo_surface_t, SurfaceRelease> shown;
    wxSize shownSize;
    wxRect unshown;
    std::vector<ShapePtr> baseShapes;  // what is drawn on the base, in order
    wxRect baseCrop;
    int leftOut = -1;  // the shape being moved or edited, drawn on top instead

    Drag drag = Drag::None;
    wxPoint dragFromLogical;
    wxPoint2DDouble dragFrom;
    ShapePtr drawing;  // a new shape under the pointer
    ShapePtr moving;   // the selected shape as it is being moved or resized
    wxRect2DDouble frameBefore;
    int handle = -1;
    wxRect2DDouble cropping;
    int selected = -1;
    std::shared_ptr<TextShape> text;
    int textIndex = -1;
};
