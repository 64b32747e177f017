// Saving screenshot-like pictures: PNG zlib levels, filters and strategies, JPEG
// qualities, and the program's own writer, by time and file size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "output/ImageFile.h"
#include "output/PngWriter.h"
#include "settings/CaptureSettings.h"

namespace {
// A desktop-like picture: a title bar and side panel in flat colours, lines of
// text from a small set of anti-aliased glyphs, and a photo-like area.
wxImage ScreenshotLike(int width, int height) {
    wxImage image(width, height);
    unsigned char* rgb = image.GetData();
    auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
        unsigned char* p = rgb + (size_t(y) * width + x) * 3;
        p[0] = r, p[1] = g, p[2] = b;
    };
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (y < 32)
                put(x, y, 48, 56, 72);  // title bar
            else if (x < width / 7)
                put(x, y, 236, 238, 242);  // side panel
            else
                put(x, y, 255, 255, 255);
        }
    // 80 glyphs of 8x14 pixels with three ink levels, like hinted anti-aliased text.
    std::vector<std::array<unsigned char, 8 * 14>> glyphs(80);
    for (auto& glyph : glyphs)
        for (int i = 0; i < 8 * 14; ++i) {
            const int row = i / 8, column = i % 8;
            const bool body = row >= 3 && row < 12 && column >= 1 && column < 7;
            const int r = random() % 10;
            glyph[i] = !body ? 255 : r < 5 ? 255 : r < 7 ? 40 : r < 9 ? 140 : 210;
        }
    // Photo area in the lower right quarter: gradients, waves and sensor noise.
    const int photoX = width / 2, photoY = height / 2;
    std::normal_distribution<double> noise(0, 6);
    for (int y = photoY; y < height - 40; ++y)
        for (int x = photoX; x < width - 40; ++x) {
            const double u = double(x - photoX) / width, v = double(y - photoY) / height;
            auto clamp = [](double c) { return (unsigned char)std::min(255.0, std::max(0.0, c)); };
            put(x, y, clamp(120 + 100 * std::sin(u * 9) + noise(random)),
                clamp(90 + 80 * v + 60 * std::cos(v * 7 + u * 3) + noise(random)),
                clamp(60 + 150 * u * v + noise(random)));
        }
    // Text lines everywhere except over the photo.
    for (int line = 0; 40 + line * 20 + 14 < height; ++line) {
        const int top = 40 + line * 20;
        int x = width / 7 + 16;
        const int end = top + 14 > photoY ? photoX - 16 : width - 16;
        while (x + 8 < end) {
            const int word = 2 + random() % 9;
            for (int c = 0; c < word && x + 8 < end; ++c, x += 8) {
                const auto& glyph = glyphs[random() % glyphs.size()];
                for (int i = 0; i < 8 * 14; ++i)
                    if (glyph[i] != 255)
                        put(x + i % 8, top + i / 8, glyph[i], glyph[i],
                            glyph[i] + 10 > 255 ? 255 : glyph[i] + 10);
            }
            x += 8;                        // space
            if (random() % 7 == 0) break;  // ragged line ends
        }
    }
    return image;
}

const wxImage& Picture(int width) {
    static std::map<int, wxImage> pictures;
    auto found = pictures.find(width);
    if (found != pictures.end()) return found->second;
    return pictures[width] = ScreenshotLike(width, width * 9 / 16);
}

// Encodes into memory: the encoder alone, without the disk. Type 0: our PNG writer.
void Encode(benchmark::State& state, wxImage& image, wxBitmapType type) {
    size_t bytes = 0;
    for (auto _ : state) {
        wxMemoryOutputStream stream;
        const bool ok = type ? image.SaveFile(stream, type) : WritePng(image, stream);
        if (!ok) state.SkipWithError("encoder failed");
        bytes = stream.GetLength();
    }
    state.counters["KiB"] = double(bytes) / 1024;
    state.counters["MPix/s"] =
        benchmark::Counter(double(image.GetWidth()) * image.GetHeight() / 1e6,
                           benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: width, zlib level (-1 the library's default), filter bits (-1 default),
// strategy (-1 default), compression buffer size (0 default).
wxImage PngView(const benchmark::State& state) {
    wxImage image = SharedPictureView(Picture(state.range(0)));
    if (state.range(1) >= 0) image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, state.range(1));
    if (state.range(2) >= 0) image.SetOption(wxIMAGE_OPTION_PNG_FILTER, state.range(2));
    if (state.range(3) >= 0)
        image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_STRATEGY, state.range(3));
    if (state.range(4) > 0)
        image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_BUFFER_SIZE, state.range(4));
    return image;
}

// The toolkit's PNG writer.
void BM_Png(benchmark::State& state) {
    wxImage image = PngView(state);
    Encode(state, image, wxBITMAP_TYPE_PNG);
}

// Our libpng writer, with the same settings (its own defaults where -1).
void BM_PngDirect(benchmark::State& state) {
    wxImage image = PngView(state);
    Encode(state, image, wxBitmapType(0));
}

constexpr int kNone = 0x08, kSub = 0x10, kUp = 0x20, kFast = 0x38, kPaeth = 0x80, kAll = 0xf8;

void PngArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "level", "filter", "strategy", "buffer"});
    for (int width : {1920, 3840}) {
        b->Args({width, -1, -1, -1, 0});  // the toolkit's defaults
        for (int level : {0, 1, 2, 3, 4, 6, 9}) b->Args({width, level, -1, -1, 0});
        for (int level : {1, 3})
            for (int filter : {kNone, kSub, kUp, kFast, kPaeth, kAll})
                b->Args({width, level, filter, -1, 0});
        for (int strategy : {0, 1, 2, 3}) b->Args({width, 1, kSub, strategy, 0});
        for (int filter : {kNone, kUp, kFast, kPaeth, kAll}) b->Args({width, 1, filter, 3, 0});
        b->Args({width, 3, kSub, 3, 0});
        for (int buffer : {8192, 1 << 16, 1 << 20}) b->Args({width, 1, kSub, -1, buffer});
    }
}
BENCHMARK(BM_Png)->Apply(PngArguments)->Unit(benchmark::kMillisecond)->MinTime(0.3);
// Our writer: libdeflate levels (the toolkit's 0-9 scale) by filter choice.
BENCHMARK(BM_PngDirect)
    ->ArgNames({"width", "level", "filter", "strategy", "buffer"})
    ->ArgsProduct({{1920, 3840}, {-1}, {-1}, {-1}, {0}})
    ->ArgsProduct(
        {{1920, 3840}, {1, 2, 3, 4, 5, 6, 9}, {kSub, kUp, kNone | kSub | kUp | kPaeth}, {-1}, {0}})
    ->ArgsProduct({{1920, 3840}, {4}, {kNone, kPaeth, kAll}, {-1}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// Arguments: width, quality.
void BM_Jpeg(benchmark::State& state) {
    wxImage image = SharedPictureView(Picture(state.range(0)));
    image.SetOption(wxIMAGE_OPTION_QUALITY, state.range(1));
    Encode(state, image, wxBITMAP_TYPE_JPEG);
}
BENCHMARK(BM_Jpeg)
    ->ArgNames({"width", "quality"})
    ->ArgsProduct({{1920, 3840}, {50, 75, 95}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

// The program's writer, file type by file type: options, temporary file, rename.
void BM_WriteImageFile(benchmark::State& state) {
    const wxImage& picture = Picture(state.range(0));
    const int fileType = state.range(1);
    Settings().captureFileType = fileType;
    char pattern[] = "/tmp/kestrun-bench.XXXXXX";
    const wxString folder = wxString(mkdtemp(pattern)) + "/";
    const wxString path = folder + "shot." + wxString::Format("%d", fileType);
    for (auto _ : state) {
        wxImage view = SharedPictureView(picture);
        ApplyImageSaveOptions(view);
        if (!WriteImageFile(view, BitmapType(fileType), path)) state.SkipWithError("write failed");
    }
    state.counters["KiB"] = double(wxFileName::GetSize(path).ToDouble()) / 1024;
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(BM_WriteImageFile)
    ->ArgNames({"width", "type"})
    ->ArgsProduct({{1920, 3840},
                   {CaptureFileType::Png, CaptureFileType::Jpg, CaptureFileType::Bmp,
                    CaptureFileType::Tif, CaptureFileType::Xpm}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
}  // namespace
