// The edited picture's shapes, crop and undo history, and its rendering by bands.
#include "editor/EditDocument.h"

#include <wx/graphics.h>

#include <algorithm>

#include "editor/LabelShapes.h"
#include "editor/RedactionShapes.h"

namespace {

// A shape added, removed or replaced: before and after, either empty.
class ShapeChange : public EditCommand {
public:
    ShapeChange(size_t index, ShapePtr before, ShapePtr after)
        : index(index), before(std::move(before)), after(std::move(after)) {}
    void Apply(EditDocument& document) override { Put(document, before, after); }
    void Revert(EditDocument& document) override { Put(document, after, before); }

private:
    void Put(EditDocument& document, const ShapePtr& from, const ShapePtr& to) {
        if (from && to)
            document.SetShapeAt(index, to, false);
        else if (to)
            document.SetShapeAt(index, to, true);
        else
            document.EraseShapeAt(index);
    }
    size_t index;
    ShapePtr before, after;
};

class CropChange : public EditCommand {
public:
    CropChange(wxRect before, wxRect after) : before(before), after(after) {}
    void Apply(EditDocument& document) override { document.AssignCrop(after); }
    void Revert(EditDocument& document) override { document.AssignCrop(before); }

private:
    wxRect before, after;
};

// Cairo surfaces stop at 32767 pixels a side, and a band keeps the scratch memory small.
constexpr int BandRows = 2048;

}  // namespace

EditDocument::EditDocument(std::shared_ptr<const wxImage> picture)
    : picture(std::move(picture)), crop(wxPoint(), this->picture->GetSize()) {}

void EditDocument::Changed() {
    if (changed) changed();
}

void EditDocument::Do(std::unique_ptr<EditCommand> command) {
    history.resize(done);
    command->Apply(*this);
    history.push_back(std::move(command));
    done = history.size();
    Changed();
}

void EditDocument::HoldInside(Shape& shape) const {
    if (auto area = dynamic_cast<AreaShape*>(&shape)) area->within = PictureSize();
}

void EditDocument::AddShape(ShapePtr shape) {
    HoldInside(*shape);
    Do(std::make_unique<ShapeChange>(shapes.size(), nullptr, std::move(shape)));
}

void EditDocument::RemoveShape(size_t index) {
    if (index < shapes.size()) Do(std::make_unique<ShapeChange>(index, shapes[index], nullptr));
}

void EditDocument::ReplaceShape(size_t index, ShapePtr changed) {
    HoldInside(*changed);
    if (index < shapes.size())
        Do(std::make_unique<ShapeChange>(index, shapes[index], std::move(changed)));
}

bool EditDocument::SetCrop(const wxRect& wanted) {
    const wxRect inside = wanted.Intersect(wxRect(PictureSize()));
    if (inside.IsEmpty() || inside == crop) return false;
    Do(std::make_unique<CropChange>(crop, inside));
    return true;
}

void EditDocument::Undo() {
    if (!CanUndo()) return;
    history[--done]->Revert(*this);
    Changed();
}

void EditDocument::Redo() {
    if (!CanRedo()) return;
    history[done++]->Apply(*this);
    Changed();
}

void EditDocument::SetShapeAt(size_t index, ShapePtr shape, bool insert) {
    if (insert)
        shapes.insert(shapes.begin() + std::min(index, shapes.size()), std::move(shape));
    else if (index < shapes.size())
        shapes[index] = std::move(shape);
}

void EditDocument::EraseShapeAt(size_t index) {
    if (index < shapes.size()) shapes.erase(shapes.begin() + index);
}

int EditDocument::NextStepNumber() const {
    int highest = 0;
    for (const ShapePtr& shape : shapes)
        if (auto marker = dynamic_cast<const StepMarkerShape*>(shape.get()))
            highest = std::max(highest, marker->number);
    return highest + 1;
}

int EditDocument::ShapeAt(const wxPoint2DDouble& at, double slack) const {
    for (size_t i = shapes.size(); i-- > 0;)
        if (shapes[i]->HitTest(at, slack)) return static_cast<int>(i);
    return -1;
}

void EditDocument::DrawShapes(wxGraphicsContext& gc, const wxRect& visible, int leaveOut) const {
    const ShapeCanvas canvas{*picture, visible};
    for (size_t i = 0; i < shapes.size(); ++i)
        if (static_cast<int>(i) != leaveOut && shapes[i]->Bounds().Intersects(visible))
            shapes[i]->Draw(gc, canvas);
}

std::vector<wxRect> EditDocument::ReachedAreas() const {
    // Shapes whose bounds meet are drawn together, in their order; apart ones are drawn
    // apart, so that a few marks far from each other convert only their own pixels.
    std::vector<wxRect> areas;
    for (const ShapePtr& shape : shapes) {
        wxRect area = shape->Bounds();
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (it->Intersects(area)) {
                    area.Union(*it);
                    areas.erase(it);
                    merged = true;
                    break;
                }
        }
        areas.push_back(area);
    }
    return areas;
}

wxImage EditDocument::Render() const {
    wxImage out = picture->Copy();
    // Only the areas that shapes reach go through the graphics context: the rest of the
    // picture stays the captured bytes, and no surface larger than a band is made.
    for (wxRect reach : ReachedAreas()) {
        reach.Intersect(wxRect(out.GetSize()));
        for (int top = reach.y; !reach.IsEmpty() && top < reach.GetBottom() + 1; top += BandRows) {
            const wxRect band(reach.x, top, reach.width,
                              std::min(BandRows, reach.GetBottom() + 1 - top));
            wxImage part = out.GetSubImage(band);
            {
                std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(part));
                gc->Translate(-band.x, -band.y);
                DrawShapes(*gc, band);
            }
            out.Paste(part, band.x, band.y);
        }
    }
    if (crop != wxRect(out.GetSize())) return out.GetSubImage(crop);
    return out;
}
