// The edited picture's shapes, crop and undo history, and its rendering by bands.
#include "editor/EditDocument.h"

#include <cairo.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cstdint>

#include "editor/LabelShapes.h"
#include "editor/RedactionShapes.h"
#include "editor/ViewScaler.h"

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

namespace {

// Boxes that meet joined into their common box: pairs are tried only where they overlap
// along x (a sweep over the boxes sorted by their left edge), and joined through a
// union-find.
std::vector<wxRect> JoinMeeting(const std::vector<wxRect>& boxes) {
    std::vector<size_t> order(boxes.size()), parent(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) order[i] = parent[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return boxes[a].x < boxes[b].x; });
    const auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const wxRect& box = boxes[order[i]];
        for (size_t j = i + 1; j < order.size() && boxes[order[j]].x <= box.GetRight(); ++j)
            if (box.Intersects(boxes[order[j]])) parent[root(order[j])] = root(order[i]);
    }
    std::vector<wxRect> joined;
    std::vector<int> slot(boxes.size(), -1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        int& at = slot[root(i)];
        if (at < 0) {
            at = static_cast<int>(joined.size());
            joined.push_back(boxes[i]);
        } else {
            joined[at].Union(boxes[i]);
        }
    }
    return joined;
}

// A band's pixels between the picture's RGB bytes and a cairo surface's 0x00RRGGBB.
void CopyBandBack(cairo_surface_t* surface, wxImage& out, const wxRect& band) {
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = out.GetData();
    for (int y = 0; y < band.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        unsigned char* p = data + 3 * (static_cast<size_t>(band.y + y) * out.GetWidth() + band.x);
        for (int x = 0; x < band.width; ++x, p += 3) {
            p[0] = static_cast<unsigned char>(row[x] >> 16);
            p[1] = static_cast<unsigned char>(row[x] >> 8);
            p[2] = static_cast<unsigned char>(row[x]);
        }
    }
}

}  // namespace

std::vector<wxRect> EditDocument::ReachedAreas() const {
    // Shapes whose bounds meet are drawn together, in their order; apart ones are drawn
    // apart, so that a few marks far from each other convert only their own pixels. Joined
    // boxes may meet others in turn: joined again until none do.
    std::vector<wxRect> areas;
    areas.reserve(shapes.size());
    for (const ShapePtr& shape : shapes) areas.push_back(shape->Bounds());
    for (size_t before = 0; before != areas.size();) {
        before = areas.size();
        areas = JoinMeeting(areas);
    }
    return areas;
}

wxImage EditDocument::Render() const {
    // Only the part that is sent is copied; the rest of the picture is never touched.
    const bool whole = crop == wxRect(picture->GetSize());
    wxImage out = whole ? picture->Copy() : picture->GetSubImage(crop);
    // Only the areas that shapes reach go through the graphics context: the rest of the
    // picture stays the captured bytes, and no surface larger than a band is made.
    for (wxRect reach : ReachedAreas()) {
        reach.Intersect(crop);
        for (int top = reach.y; !reach.IsEmpty() && top < reach.GetBottom() + 1; top += BandRows) {
            const wxRect band(reach.x, top, reach.width,
                              std::min(BandRows, reach.GetBottom() + 1 - top));
            const wxRect inOut(band.GetTopLeft() - crop.GetTopLeft(), band.GetSize());
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, band.width, band.height);
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                cairo_surface_flush(surface);
                ScalePictureToView(
                    out, 1, -inOut.GetTopLeft(), wxRect(band.GetSize()),
                    reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                    cairo_image_surface_get_stride(surface));
                cairo_surface_mark_dirty(surface);
                cairo_t* cr = cairo_create(surface);
                {
                    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromNative(cr));
                    gc->Translate(-band.x, -band.y);
                    DrawShapes(*gc, band);
                }
                cairo_destroy(cr);
                CopyBandBack(surface, out, inOut);
            }
            cairo_surface_destroy(surface);
        }
    }
    return out;
}
