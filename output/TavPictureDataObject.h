// The clipboard form of a capture: PNG data, encoded when another program first
// asks for it.
#pragma once

#include <wx/dataobj.h>
#include <wx/image.h>

#include <vector>

// Offered as "image/png", which image editors, browsers and office programs paste.
// Unlike a toolkit bitmap it holds pictures of any height (scrolling captures grow
// beyond the 32767 rows a bitmap can hold).
class TavPictureDataObject : public wxDataObjectSimple {
public:
    explicit TavPictureDataObject(const wxImage& picture);

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    bool SetData(size_t length, const void* buffer) override;

    // The PNG bytes offered (encoded on first use); empty if encoding failed.
    const std::vector<unsigned char>& Png() const;

private:
    mutable wxImage picture;  // released once encoded
    mutable std::vector<unsigned char> png;
    mutable bool encoded = false;
};
