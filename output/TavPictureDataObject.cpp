// PNG clipboard data for captures of any size.
#include "output/TavPictureDataObject.h"

#include <wx/mstream.h>

#include <cstring>

#include "output/PngWriter.h"

TavPictureDataObject::TavPictureDataObject(const wxImage& picture)
    : wxDataObjectSimple(wxDataFormat("image/png")), picture(picture) {}

const std::vector<unsigned char>& TavPictureDataObject::Png() const {
    if (encoded) return png;
    encoded = true;
    if (!picture.IsOk()) return png;
    wxMemoryOutputStream stream;
    if (!WritePng(picture, stream)) return png;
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
