// PNG encoding with libpng: plain rows, chosen filter and zlib settings.
#include "output/PngWriter.h"

#include <png.h>
#include <wx/imagpng.h>

#include <csetjmp>
#include <vector>

namespace {
// Fast settings for screenshots; bench/ImageWriteBench.cpp measures the choices.
constexpr int kLevel = 1;
constexpr int kStrategy = 3;   // Z_RLE
constexpr int kFilter = 0x10;  // PNG_FILTER_SUB

struct Sink {
    wxOutputStream* stream;
};

void WriteData(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->stream->Write(data, length).LastWrite() != length) png_error(png, "write failed");
}

void FlushData(png_structp) {}

void IgnoreWarning(png_structp, png_const_charp) {}

int Option(const wxImage& image, const wxString& name, int fallback) {
    return image.HasOption(name) ? image.GetOptionInt(name) : fallback;
}

// Grey with the usual luma weights (0.299, 0.587, 0.114) in 16-bit fixed point.
inline png_byte Luma(const unsigned char* rgb) {
    return png_byte((rgb[0] * 19595u + rgb[1] * 38470u + rgb[2] * 7471u + 32768u) >> 16);
}

// Fills one output row in the layout of the chosen colour type.
void ConvertRow(const wxImage& image, int y, bool grey, bool alpha, png_bytep out) {
    const int width = image.GetWidth();
    const unsigned char* rgb = image.GetData() + size_t(y) * width * 3;
    const unsigned char* a = image.HasAlpha() ? image.GetAlpha() + size_t(y) * width : nullptr;
    const bool mask = image.HasMask();
    const unsigned char mr = mask ? image.GetMaskRed() : 0, mg = mask ? image.GetMaskGreen() : 0,
                        mb = mask ? image.GetMaskBlue() : 0;
    for (int x = 0; x < width; ++x, rgb += 3) {
        if (grey) {
            *out++ = Luma(rgb);
        } else {
            *out++ = rgb[0];
            *out++ = rgb[1];
            *out++ = rgb[2];
        }
        if (alpha) {
            png_byte value = a ? a[x] : 255;
            if (mask && rgb[0] == mr && rgb[1] == mg && rgb[2] == mb) value = 0;
            *out++ = value;
        }
    }
}
}  // namespace

bool WritePng(const wxImage& image, wxOutputStream& stream) {
    if (!image.IsOk()) return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    const bool grey =
        Option(image, wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_COLOUR) == wxPNG_TYPE_GREY;
    const bool alpha = image.HasAlpha() || image.HasMask();
    const int channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
    const bool direct = !grey && !alpha;  // rows can go from the image as they are
    // Everything with a destructor exists before setjmp, so an error's long jump
    // skips none of them.
    std::vector<png_byte> row(direct ? 0 : size_t(width) * channels);
    Sink sink{&stream};

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, WriteData, FlushData);
    const int colourType = grey ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Option(image, wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, kLevel));
    png_set_compression_strategy(png,
                                 Option(image, wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY, kStrategy));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, Option(image, wxIMAGE_OPTION_PNG_FILTER, kFilter));
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL))
        png_set_compression_mem_level(png,
                                      image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_MEM_LEVEL));
    if (image.HasOption(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE))
        png_set_compression_buffer_size(
            png, image.GetOptionInt(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE));
    png_write_info(png, info);
    const unsigned char* pixels = image.GetData();
    for (int y = 0; y < height; ++y) {
        if (direct) {
            png_write_row(png, pixels + size_t(y) * width * 3);
        } else {
            ConvertRow(image, y, grey, alpha, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return stream.IsOk();
}
