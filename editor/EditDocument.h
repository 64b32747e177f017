// The picture being edited: the captured picture, the shapes on it, the crop and the
// undo history, rendered to an image with no window.
#pragma once

#include <wx/image.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/Shape.h"

class EditDocument;

// One change to a document; undone and redone as a whole.
class EditCommand {
public:
    virtual ~EditCommand() = default;
    virtual void Apply(EditDocument& document) = 0;
    virtual void Revert(EditDocument& document) = 0;
};

class EditDocument {
public:
    // The picture is shared, never copied, until the edited one is rendered.
    explicit EditDocument(std::shared_ptr<const wxImage> picture);

    const wxImage& Original() const { return *picture; }
    wxSize PictureSize() const { return picture->GetSize(); }
    const std::vector<ShapePtr>& Shapes() const { return shapes; }
    // The part of the picture that is sent: all of it until a crop.
    wxRect Crop() const { return crop; }

    // Every change goes through here, so undo holds it; a new change drops the redo steps.
    void Do(std::unique_ptr<EditCommand> command);
    void AddShape(ShapePtr shape);
    // Redaction areas are kept whole inside the picture: done by every change, and by
    // the view for a shape it shows before it is added.
    void HoldInside(Shape& shape) const;
    void RemoveShape(size_t index);
    void ReplaceShape(size_t index, ShapePtr changed);
    // Brings the crop inside the picture; an empty crop is refused.
    bool SetCrop(const wxRect& crop);

    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < history.size(); }
    void Undo();
    void Redo();
    // Something was changed since the picture came in (and is not undone).
    bool Edited() const { return done > 0; }

    // The next free step number (one past the highest marker's).
    int NextStepNumber() const;
    // The topmost shape under a picture point, or -1.
    int ShapeAt(const wxPoint2DDouble& at, double slack) const;

    // Draws the shapes that reach into `visible` (picture pixels) on a context whose user
    // space is the picture's, all but the one at `leaveOut`.
    void DrawShapes(wxGraphicsContext& gc, const wxRect& visible, int leaveOut = -1) const;
    // The picture with every shape drawn and the crop applied: what is sent.
    wxImage Render() const;
    // The disjoint areas that shapes reach: shapes whose bounds meet share one.
    std::vector<wxRect> ReachedAreas() const;

    // Called after every change, undo and redo.
    std::function<void()> changed;

    // Used by commands only.
    void SetShapeAt(size_t index, ShapePtr shape, bool insert);
    void EraseShapeAt(size_t index);
    void AssignCrop(const wxRect& crop) { this->crop = crop; }

private:
    void Changed();

    std::shared_ptr<const wxImage> picture;
    std::vector<ShapePtr> shapes;
    wxRect crop;
    std::vector<std::unique_ptr<EditCommand>> history;
    size_t done = 0;
};
