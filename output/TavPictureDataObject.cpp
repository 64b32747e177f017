// PNG and BMP clipboard data for captures of any size.
#include "output/TavPictureDataObject.h"

#include <wx/mstream.h>

#include <cstring>

#include "output/PngWriter.h"

namespace {
std::vector<unsigned char> Bytes(wxMemoryOutputStream& stream) {
    std::vector<unsigned char> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
}  // namespace

TavPictureDataObject::TavPictureDataObject(const wxImage& picture) : picture(picture) {}

wxDataFormat TavPictureDataObject::GetPreferredFormat(Direction) const {
    return png;
}

size_t TavPictureDataObject::GetFormatCount(Direction dir) const {
    return dir == Get ? 2 : 0;
}

void TavPictureDataObject::GetAllFormats(wxDataFormat* formats, Direction dir) const {
    if (dir != Get) return;
    formats[0] = png;
    formats[1] = bmp;
}

// Each format is encoded at most once. The Done flag is set even when the picture is invalid or
// encoding fails, so a failure is never retried and keeps returning empty bytes.
const std::vector<unsigned char>& TavPictureDataObject::Encoded(const wxDataFormat& format) const {
    if (format == png) {
        if (!pngDone && picture.IsOk()) {
            wxMemoryOutputStream stream;
            if (WritePng(picture, stream)) pngBytes = Bytes(stream);
        }
        pngDone = true;
        return pngBytes;
    }
    if (format == bmp) {
        if (!bmpDone && picture.IsOk()) {
            // Saving as BMP needs the BMP handler, so all handlers are registered, but only when
            // that one is missing.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP)) wxInitAllImageHandlers();
            wxMemoryOutputStream stream;
            if (picture.SaveFile(stream, wxBITMAP_TYPE_BMP)) bmpBytes = Bytes(stream);
        }
        bmpDone = true;
        return bmpBytes;
    }
    // Unknown formats get the member that is never filled, so a reference can still be returned.
    return none;
}

size_t TavPictureDataObject::GetDataSize(const wxDataFormat& format) const {
    return Encoded(format).size();
}

bool TavPictureDataObject::GetDataHere(const wxDataFormat& format, void* buffer) const {
    const std::vector<unsigned char>& bytes = Encoded(format);
    // Empty bytes stand for failure; GetDataSize reported 0 for them, so the buffer sizes agree.
    if (bytes.empty()) return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return true;
}

bool TavPictureDataObject::SetData(const wxDataFormat&, size_t, const void*) {
    return false;
}
