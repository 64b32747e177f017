// PNG clipboard data for captures of any size.
#include "output/TavPictureDataObject.h"

#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <cstring>

#include "output/ImageFile.h"

TavPictureDataObject::TavPictureDataObject(const wxImage& picture)
    : wxDataObjectSimple(wxDataFormat("image/png")), picture(picture) {}

const std::vector<unsigned char>& TavPictureDataObject::Png() const {
    if (encoded) return png;
    encoded = true;
    if (!picture.IsOk()) return png;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // A pixel-sharing view carries the speed options without copying the picture.
    wxImage view(picture.GetWidth(), picture.GetHeight(), picture.GetData(), true);
    if (picture.HasAlpha()) view.SetAlpha(picture.GetAlpha(), true);
    ApplyPngSpeedOptions(view);
    wxMemoryOutputStream stream;
    if (!view.SaveFile(stream, wxBITMAP_TYPE_PNG)) return png;
    png.resize(stream.GetLength());
    stream.CopyTo(png.data(), png.size());
    // The encoded bytes are all that is served from now on.
    picture = wxImage();
    return png;
}

size_t TavPictureDataObject::GetDataSize() const {
    return Png().size();
}

bool TavPictureDataObject::GetDataHere(void* buffer) const {
    const std::vector<unsigned char>& bytes = Png();
    if (bytes.empty()) return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return true;
}

bool TavPictureDataObject::SetData(size_t, const void*) {
    return false;
}
