// Fuzz target: the PNG writer. Whatever the picture, its options and the pieces its
// rows are compressed in, the file it writes decodes (through the toolkit's reader,
// libpng) to the same pixels: the colours, or their grey, and the alpha or mask as an
// alpha channel. Small pictures in many pieces reach the joining of the pieces that
// real pictures reach only at megabytes, at thousands of runs a second.
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cmath>

#include "fuzz/FuzzInput.h"
#include "output/PngWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    FailOnToolkitChecks();
    wxImage::AddHandler(new wxPNGHandler);
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int pieces = input.Int(0, 8);  // 0: as many as the size calls for
    const int width = input.Int(1, 48);
    const int height = input.Int(1, 48);
    const std::string pixels = input.Bytes(4096);
    wxImage image(width, height, false);
    const size_t bytes = size_t(width) * height * 3;
    for (size_t i = 0; i < bytes; ++i)
        image.GetData()[i] =
            pixels.empty() ? uint8_t(i) : uint8_t(pixels[i % pixels.size()] + i / pixels.size());
    const bool grey = input.Bool();
    if (grey) image.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY);
    const int alpha = input.Int(0, 2);  // none, an alpha channel, a mask
    if (alpha == 1) {
        image.SetAlpha();
        for (size_t i = 0; i < size_t(width) * height; ++i)
            image.GetAlpha()[i] = uint8_t(i * 7 + input.Int(0, 1));
    } else if (alpha == 2) {
        image.SetMaskColour(image.GetData()[0], image.GetData()[1], image.GetData()[2]);
    }
    if (input.Bool()) image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, input.Int(-2, 11));
    if (input.Bool()) image.SetOption(wxIMAGE_OPTION_PNG_FILTER, input.Int(0, 255));

    wxMemoryOutputStream out;
    FUZZ_CHECK(WritePngInPieces(image, out, pieces));
    wxMemoryInputStream in(out);
    wxImage decoded;
    FUZZ_CHECK(decoded.LoadFile(in, wxBITMAP_TYPE_PNG));
    FUZZ_CHECK(decoded.GetWidth() == width && decoded.GetHeight() == height);
    FUZZ_CHECK(decoded.HasAlpha() == (alpha != 0));
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const unsigned char* want = image.GetData() + i * 3;
        const unsigned char* got = decoded.GetData() + i * 3;
        if (grey) {
            const double luma = 0.299 * want[0] + 0.587 * want[1] + 0.114 * want[2];
            FUZZ_CHECK(got[0] == got[1] && got[1] == got[2] && std::fabs(got[0] - luma) <= 0.51);
        } else {
            FUZZ_CHECK(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]);
        }
        if (alpha == 1) FUZZ_CHECK(decoded.GetAlpha()[i] == image.GetAlpha()[i]);
        if (alpha == 2) {
            const bool masked = want[0] == image.GetMaskRed() && want[1] == image.GetMaskGreen() &&
                                want[2] == image.GetMaskBlue();
            FUZZ_CHECK(decoded.GetAlpha()[i] == (masked ? 0 : 255));
        }
    }
    return 0;
}
