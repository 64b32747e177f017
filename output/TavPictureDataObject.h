// The clipboard form of a capture: PNG (and BMP) data, encoded when another
// program first asks for it.
#pragma once

#include <wx/dataobj.h>
#include <wx/image.h>

#include <vector>

// Offered as "image/png", which image editors, browsers and office programs paste,
// and as "image/bmp" for programs that only take that. Unlike a toolkit bitmap it
// holds pictures of any height (scrolling captures grow beyond the 32767 rows a
// bitmap can hold).
class TavPictureDataObject : public wxDataObject {
public:
    explicit TavPictureDataObject(const wxImage& picture);

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

    // The bytes offered in a format (encoded on first use); empty if encoding failed
    // or the format is not offered.
    const std::vector<unsigned char>& Encoded(const wxDataFormat& format) const;

private:
    const wxDataFormat png{"image/png"};
    const wxDataFormat bmp{"image/bmp"};
    wxImage picture;
    mutable std::vector<unsigned char> pngBytes, bmpBytes, none;
    mutable bool pngDone = false, bmpDone = false;
};
