// Image file writing: encoder and options by file type, round trips of every type
// and option, and the write that never leaves a partial or replaced file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imagbmp.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/FileNaming.h"
#include "output/ImageFile.h"
#include "output/PngWriter.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {
// Known pixels: distinct colours in the corners and a grey ramp between them.
wxImage KnownPicture(int width = 24, int height = 16) {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, (x * 10) & 0xff, (y * 15) & 0xff, ((x + y) * 5) & 0xff);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(width - 1, 0, 0, 255, 0);
    image.SetRGB(0, height - 1, 0, 0, 255);
    image.SetRGB(width - 1, height - 1, 255, 255, 255);
    return image;
}

std::vector<unsigned char> ReadBytes(const wxString& path) {
    wxFFile file(path, "rb");
    std::vector<unsigned char> bytes(file.IsOpened() ? file.Length() : 0);
    if (!bytes.empty()) file.Read(bytes.data(), bytes.size());
    return bytes;
}

// Largest difference of any channel of any pixel.
int MaxDifference(const wxImage& a, const wxImage& b) {
    int worst = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (size_t i = 0; i < size_t(a.GetWidth()) * a.GetHeight() * 3; ++i)
        worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    return worst;
}

// Average difference over all channels of all pixels (for lossy JPEG).
double MeanDifference(const wxImage& a, const wxImage& b) {
    double sum = 0;
    const size_t n = size_t(a.GetWidth()) * a.GetHeight() * 3;
    for (size_t i = 0; i < n; ++i) sum += std::abs(int(a.GetData()[i]) - int(b.GetData()[i]));
    return sum / n;
}

// Grey value the writers give a colour (within rounding).
int Luma(unsigned char r, unsigned char g, unsigned char b) {
    return int(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
}

// Files in folder and below, hidden ones (temporary files) included.
size_t FileCount(const wxString& folder) {
    wxArrayString names;
    return wxDir::GetAllFiles(folder, &names, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
}

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrun-image.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = wxString(pattern) + "/";
    }
    void TearDown() override {
        chmod(folder.fn_str(), 0700);
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }

    // Writes picture with the current settings as WriteImageFile does for a capture.
    wxString Write(const wxImage& picture, const wxString& name) {
        wxImage view = SharedPictureView(picture);
        ApplyImageSaveOptions(view);
        const wxString path = folder + name + "." + FileExtension(Settings().captureFileType);
        EXPECT_TRUE(WriteImageFile(view, BitmapType(Settings().captureFileType), path)) << path;
        return path;
    }

    wxString folder;

private:
    testsupport::SettingsRestorer restoreSettings;
};

TEST_F(ImageFileTest, EncoderAndOptionsFollowTheFileTypeSettings) {
    const struct {
        int fileType, pngColorMode, bmpColorMode;
        wxBitmapType encoder;
        const char* option;  // option that must be set, or nullptr
        int value;
    } cases[] = {
        {CaptureFileType::Png, 0, 1, wxBITMAP_TYPE_PNG, nullptr, 0},
        {CaptureFileType::Png, 1, 0, wxBITMAP_TYPE_PNG, "PngFormat", 2},
        {CaptureFileType::Png, 2, 0, wxBITMAP_TYPE_PNG, nullptr, 0},
        {CaptureFileType::Jpg, 1, 1, wxBITMAP_TYPE_JPEG, "quality", 75},
        {CaptureFileType::Bmp, 0, 0, wxBITMAP_TYPE_BMP, nullptr, 0},
        {CaptureFileType::Bmp, 0, 1, wxBITMAP_TYPE_BMP, "wxBMP_FORMAT", 9},
        {CaptureFileType::Tif, 1, 1, wxBITMAP_TYPE_TIF, nullptr, 0},
        {CaptureFileType::Xpm, 1, 1, wxBITMAP_TYPE_XPM, nullptr, 0},
        {7, 1, 1, wxBITMAP_TYPE_PNG, nullptr, 0},
    };
    for (const auto& c : cases) {
        CaptureSettings& settings = Settings();
        settings.captureFileType = c.fileType;
        settings.pngColorMode = c.pngColorMode;
        settings.bmpColorMode = c.bmpColorMode;
        settings.jpgQuality = 75;
        EXPECT_EQ(BitmapType(c.fileType), c.encoder) << c.fileType;
        wxImage image = KnownPicture();
        ApplyImageSaveOptions(image);
        for (const char* name : {"PngFormat", "quality", "wxBMP_FORMAT"}) {
            const bool expected = c.option && wxString(name) == c.option;
            EXPECT_EQ(image.HasOption(name), expected) << c.fileType << " " << name;
            if (expected) {
                EXPECT_EQ(image.GetOptionInt(name), c.value) << c.fileType;
            }
        }
    }
}

TEST_F(ImageFileTest, EveryTypeReadsBackWithItsPixels) {
    const wxImage picture = KnownPicture();
    const struct {
        int fileType, colorMode;
        bool grey;
        int tolerance;
    } cases[] = {
        // tolerance -1: lossy, judged by the mean difference
        {CaptureFileType::Png, 0, false, 0}, {CaptureFileType::Png, 1, true, 1},
        {CaptureFileType::Png, 2, false, 0}, {CaptureFileType::Jpg, 0, false, -1},
        {CaptureFileType::Bmp, 0, false, 0}, {CaptureFileType::Bmp, 1, true, 1},
        {CaptureFileType::Tif, 0, false, 0}, {CaptureFileType::Xpm, 0, false, 0},
    };
    for (const auto& c : cases) {
        CaptureSettings& settings = Settings();
        settings.captureFileType = c.fileType;
        settings.pngColorMode = settings.bmpColorMode = c.colorMode;
        settings.jpgQuality = 95;
        const wxString path = Write(picture, wxString::Format("pic%d-%d", c.fileType, c.colorMode));
        wxImage back;
        ASSERT_TRUE(back.LoadFile(path)) << path;
        ASSERT_EQ(back.GetSize(), picture.GetSize()) << path;
        wxImage expected = picture.Copy();
        if (c.grey) {
            for (int y = 0; y < expected.GetHeight(); ++y)
                for (int x = 0; x < expected.GetWidth(); ++x) {
                    const int v = Luma(expected.GetRed(x, y), expected.GetGreen(x, y),
                                       expected.GetBlue(x, y));
                    expected.SetRGB(x, y, v, v, v);
                }
        }
        if (c.tolerance < 0)
            EXPECT_LT(MeanDifference(back, expected), 8.0) << path;
        else
            EXPECT_LE(MaxDifference(back, expected), c.tolerance) << path;
    }
}

TEST_F(ImageFileTest, PngColourTypeAndBmpBitDepthInTheFileHeaders) {
    const wxImage picture = KnownPicture();
    Settings().captureFileType = CaptureFileType::Png;
    for (int mode : {0, 1, 2}) {
        Settings().pngColorMode = mode;
        const auto bytes = ReadBytes(Write(picture, wxString::Format("png%d", mode)));
        ASSERT_GT(bytes.size(), 26u);
        // IHDR colour type: 0 grey, 2 RGB.
        EXPECT_EQ(bytes[25], mode == 1 ? 0 : 2) << mode;
    }
    Settings().captureFileType = CaptureFileType::Bmp;
    for (int mode : {0, 1}) {
        Settings().bmpColorMode = mode;
        const auto bytes = ReadBytes(Write(picture, wxString::Format("bmp%d", mode)));
        ASSERT_GT(bytes.size(), 30u);
        EXPECT_EQ(bytes[28] | bytes[29] << 8, mode == 1 ? 8 : 24) << mode;
    }
}

TEST_F(ImageFileTest, LargePngIsCompressedInJoinedPiecesAndReadsBackExactly) {
    // Large enough to be compressed in pieces on several cores, which must join into one
    // valid stream: noise (stored blocks), text-like edges and flat areas (Huffman blocks).
    const int width = 2000, height = 1500;
    wxImage picture(width, height);
    unsigned char* p = picture.GetData();
    unsigned noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1103515245u + 12345u;
            const bool busy = (y / 100) % 3 == 0, text = (y / 100) % 3 == 1;
            p[0] = busy ? (noise >> 16) & 0xff : text ? ((x / 3 + y) % 7 ? 255 : 20) : 230;
            p[1] = busy ? (noise >> 8) & 0xff : text ? p[0] : 235;
            p[2] = busy ? noise & 0xff : text ? p[0] : uint8_t(y);
        }
    Settings().captureFileType = CaptureFileType::Png;
    for (int mode : {0, 1}) {
        Settings().pngColorMode = mode;
        wxImage back;
        ASSERT_TRUE(back.LoadFile(Write(picture, wxString::Format("large%d", mode)))) << mode;
        ASSERT_EQ(back.GetSize(), picture.GetSize());
        // Grey may round the luma one step apart from the toolkit's conversion.
        const wxImage expected =
            mode == 0 ? picture : picture.ConvertToGreyscale(0.299, 0.587, 0.114);
        EXPECT_LE(MaxDifference(back, expected), mode == 0 ? 0 : 1) << mode;
    }
}

TEST_F(ImageFileTest, EveryPngFilterChoiceReadsBackExactly) {
    // Rows of odd lengths (not a whole number of the filters' 8- and 16-byte steps), with
    // one to four bytes a pixel (grey, grey and alpha, colour, colour and alpha), for each
    // filter alone and the per-row choice among them. Noise in the left half reaches every
    // branch of the Paeth predictor and wraps the byte arithmetic; the smooth right half
    // makes the per-row choice change from row to row.
    constexpr int kNone = 0x08, kSub = 0x10, kUp = 0x20, kAverage = 0x40, kPaeth = 0x80;
    for (const wxSize size : {wxSize(1, 9), wxSize(5, 7), wxSize(37, 23), wxSize(301, 40)}) {
        wxImage picture = KnownPicture(size.x, size.y);
        picture.SetAlpha();
        unsigned noise = 7;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                noise = noise * 1103515245u + 12345u;
                if (x < size.x / 2 || y % 5 == 0)
                    picture.SetRGB(x, y, noise >> 24, noise >> 16, noise >> 8);
                picture.SetAlpha(x, y, (noise >> 4) & 0xff);
            }
        for (const bool alpha : {false, true})
            for (const bool grey : {false, true}) {
                wxImage source = picture.Copy();
                if (!alpha) source.ClearAlpha();
                wxImage expected =
                    grey ? source.ConvertToGreyscale(0.299, 0.587, 0.114) : source.Copy();
                for (const int filters : {kNone, kSub, kUp, kAverage, kPaeth, 0xf8}) {
                    wxImage view = source.Copy();
                    view.SetOption(wxIMAGE_OPTION_PNG_FILTER, filters);
                    if (grey) view.SetOption(wxIMAGE_OPTION_PNG_FORMAT, wxPNG_TYPE_GREY);
                    wxMemoryOutputStream out;
                    ASSERT_TRUE(WritePng(view, out));
                    wxMemoryInputStream in(out);
                    wxImage back(in, wxBITMAP_TYPE_PNG);
                    const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y) +
                                             " alpha " + std::to_string(alpha) + " grey " +
                                             std::to_string(grey) + " filters " +
                                             std::to_string(filters);
                    ASSERT_TRUE(back.IsOk()) << what;
                    EXPECT_LE(MaxDifference(back, expected), grey ? 1 : 0) << what;
                    ASSERT_EQ(back.HasAlpha(), alpha) << what;
                    if (alpha) {
                        EXPECT_EQ(0, std::memcmp(back.GetAlpha(), source.GetAlpha(),
                                                 size_t(size.x) * size.y))
                            << what;
                    }
                }
            }
    }
}

TEST_F(ImageFileTest, ATallPictureInMorePiecesThanCoresReadsBackExactly) {
    // A long scrolling capture's size: its rows go in more pieces than there are cores,
    // each filtered apart and joined into one stream.
    const int width = 1000, height = 20000;
    wxImage tall(width, height, false);
    unsigned char* p = tall.GetData();
    unsigned noise = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1103515245u + 12345u;
            const bool text = (y / 12 + x / 7) % 5 == 0;
            p[0] = text ? 10 : static_cast<unsigned char>(y * 7);
            p[1] = text ? 10 : static_cast<unsigned char>(x);
            p[2] = y % 900 < 300 ? static_cast<unsigned char>(noise >> 24) : 200;
        }
    wxMemoryOutputStream out;
    ASSERT_TRUE(WritePng(tall, out));
    wxMemoryInputStream in(out);
    const wxImage back(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(back.IsOk());
    ASSERT_EQ(back.GetSize(), tall.GetSize());
    EXPECT_EQ(0, std::memcmp(back.GetData(), tall.GetData(), size_t(width) * height * 3));
}

TEST_F(ImageFileTest, AWriteFailingPartOfTheWayStopsTheEncoder) {
    // A stream that takes `room` bytes and then fails, as a disk that fills up: the
    // writer says so, whether the failure comes in the first piece or later ones, while
    // the cores are still compressing the next pieces.
    class FillingStream : public wxOutputStream {
    public:
        explicit FillingStream(size_t room) : room(room) {}

    protected:
        size_t OnSysWrite(const void*, size_t size) override {
            if (size > room) {
                m_lasterror = wxSTREAM_WRITE_ERROR;
                return 0;
            }
            room -= size;
            return size;
        }

    private:
        size_t room;
    };
    const int width = 1000, height = 12000;
    wxImage tall(width, height, false);
    unsigned char* p = tall.GetData();
    unsigned noise = 5;
    for (size_t i = 0; i < size_t(width) * height * 3; ++i) {
        noise = noise * 1103515245u + 12345u;
        p[i] = (i / 3000) % 4 == 0 ? static_cast<unsigned char>(noise >> 24) : 0;
    }
    wxMemoryOutputStream whole;
    ASSERT_TRUE(WritePngInPieces(tall, whole, 12));
    const size_t size = size_t(whole.GetSize());
    for (const size_t room : {size_t(100), size / 3, size - 20}) {
        FillingStream filling(room);
        EXPECT_FALSE(WritePngInPieces(tall, filling, 12)) << room;
    }
}

TEST_F(ImageFileTest, PngKeepsAlphaAndMasksAndWhiteStaysWhiteInGrey) {
    wxImage picture = KnownPicture();
    picture.SetAlpha();
    for (int x = 0; x < picture.GetWidth(); ++x) picture.SetAlpha(x, 3, x * 10);
    Settings().captureFileType = CaptureFileType::Png;
    for (int mode : {0, 1}) {
        Settings().pngColorMode = mode;
        wxImage back(Write(picture, wxString::Format("alpha%d", mode)));
        ASSERT_TRUE(back.IsOk() && back.HasAlpha()) << mode;
        for (int x = 0; x < picture.GetWidth(); ++x) EXPECT_EQ(back.GetAlpha(x, 3), x * 10) << mode;
        const int last = picture.GetWidth() - 1;
        EXPECT_EQ(back.GetRed(last, picture.GetHeight() - 1), 255) << mode;
    }
    // A mask colour comes back transparent.
    wxImage masked = KnownPicture();
    masked.SetMaskColour(255, 0, 0);
    Settings().pngColorMode = 0;
    wxImage back(Write(masked, "masked"));
    ASSERT_TRUE(back.IsOk());
    EXPECT_TRUE(back.IsTransparent(0, 0));
    EXPECT_FALSE(back.IsTransparent(1, 0));
}

TEST_F(ImageFileTest, LowerJpegQualityGivesSmallerFiles) {
    // Busy pixels, so the quality matters.
    wxImage picture(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            picture.SetRGB(x, y, (x * y) & 0xff, (x ^ y) & 0xff, rand() & 0xff);
    Settings().captureFileType = CaptureFileType::Jpg;
    size_t previous = SIZE_MAX;
    for (int quality : {100, 75, 30, 5}) {
        Settings().jpgQuality = quality;
        const size_t size = ReadBytes(Write(picture, wxString::Format("q%d", quality))).size();
        EXPECT_LT(size, previous) << quality;
        previous = size;
    }
}

TEST_F(ImageFileTest, WriteReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const wxString path = folder + "shot.png";
    ASSERT_TRUE(wxFFile(path, "w").Write("old"));
    chmod(path.fn_str(), 0640);
    wxImage image = KnownPicture();
    ASSERT_TRUE(WriteImageFile(image, wxBITMAP_TYPE_PNG, path));
    struct stat info;
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file's permissions";
    wxImage back(path);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(MaxDifference(back, image), 0);
    EXPECT_EQ(FileCount(folder), 1u);
}

TEST_F(ImageFileTest, FailedWriteLeavesNothingBehind) {
    wxImage image = KnownPicture();
    {
        // A folder and a file without write permission (root ignores it: skip there).
        const wxString locked = folder + "locked/";
        ASSERT_TRUE(wxMkdir(locked));
        ASSERT_TRUE(wxFFile(locked + "keep.png", "w").Write("old"));
        chmod((locked + "keep.png").fn_str(), 0400);
        chmod(locked.fn_str(), 0500);
        if (access(locked.fn_str(), W_OK) != 0) {
            EXPECT_FALSE(WriteImageFile(image, wxBITMAP_TYPE_PNG, locked + "keep.png"));
            EXPECT_EQ(ReadBytes(locked + "keep.png").size(), 3u) << "old file untouched";
            EXPECT_TRUE(
                WriteNewImageFile(image, wxBITMAP_TYPE_PNG, locked + "a.png", "png").empty());
        }
        chmod(locked.fn_str(), 0700);
        EXPECT_EQ(FileCount(locked), 1u);
    }
    // A missing folder, and an encoder that fails on the picture (no pixels).
    EXPECT_FALSE(WriteImageFile(image, wxBITMAP_TYPE_PNG, folder + "missing/x.png"));
    wxImage empty;
    EXPECT_FALSE(WriteImageFile(empty, wxBITMAP_TYPE_PNG, folder + "x.png"));
    // A full disk: /dev/full accepts the open and fails every write.
    if (wxFileExists("/dev/full")) {
        wxLogNull quiet;
        EXPECT_FALSE(WriteImageFile(image, wxBITMAP_TYPE_BMP, "/dev/full"));
        EXPECT_FALSE(WriteImageFile(image, wxBITMAP_TYPE_PNG, "/dev/full"));
    }
    EXPECT_EQ(FileCount(folder), 1u);  // locked/keep.png only
}

// A link chosen in Save-as keeps pointing where it pointed: the file it names gets
// the picture.
TEST_F(ImageFileTest, WriteThroughALinkKeepsTheLink) {
    ASSERT_TRUE(wxMkdir(folder + "real"));
    const wxString target = folder + "real/shot.png";
    ASSERT_TRUE(wxFFile(target, "w").Write("old"));
    const wxString link = folder + "shot.png";
    ASSERT_EQ(symlink("real/shot.png", link.fn_str()), 0);
    wxImage image = KnownPicture();
    ASSERT_TRUE(WriteImageFile(image, wxBITMAP_TYPE_PNG, link));
    struct stat info;
    ASSERT_EQ(lstat(link.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a plain file";
    wxImage back(target);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(MaxDifference(back, image), 0);
    EXPECT_EQ(FileCount(folder), 2u);  // real/shot.png and the link: no temporary file
}

// An existing writable file in a folder that takes no new files (a shared folder, a
// file handed over by another user) is written in place; a failed encoding leaves the
// old picture whole. As root, the write runs as an ordinary user, for whom folder
// permissions count.
TEST_F(ImageFileTest, WritableFileInAnUnwritableFolderIsWrittenInPlace) {
    const wxString locked = folder + "locked/";
    ASSERT_TRUE(wxMkdir(locked));
    const wxString path = locked + "shot.bmp";
    ASSERT_TRUE(wxFFile(path, "w").Write(std::string(5000, 'x')));  // longer than the picture
    chmod(path.fn_str(), 0666);
    chmod(locked.fn_str(), 0555);
    chmod(folder.fn_str(), 0755);
    auto write = [&](wxImage& image, wxBitmapType type) {
        if (geteuid() != 0) return WriteImageFile(image, type, path);
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(WriteImageFile(image, type, path) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    wxImage image = KnownPicture();
    EXPECT_TRUE(write(image, wxBITMAP_TYPE_BMP));
    wxImage back(path);
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(MaxDifference(back, image), 0);
    const size_t written = ReadBytes(path).size();
    EXPECT_LT(written, 5000u) << "the old tail was cut off";
    wxImage empty;
    EXPECT_FALSE(write(empty, wxBITMAP_TYPE_BMP));
    EXPECT_EQ(ReadBytes(path).size(), written) << "a failed write keeps the picture";
    chmod(locked.fn_str(), 0700);
    EXPECT_EQ(FileCount(locked), 1u) << "no temporary file";
}

TEST_F(ImageFileTest, NewFileNeverReplacesOneAndStepsTheCounter) {
    const wxString name = folder + "Capture.png";
    ASSERT_TRUE(wxFFile(name, "w").Write("first"));
    ASSERT_TRUE(wxFFile(folder + "Capture[1].png", "w").Write("second"));
    wxImage image = KnownPicture();
    EXPECT_EQ(WriteNewImageFile(image, wxBITMAP_TYPE_PNG, name, "png"), folder + "Capture[2].png");
    EXPECT_EQ(WriteNewImageFile(image, wxBITMAP_TYPE_PNG, name, "png"), folder + "Capture[3].png");
    EXPECT_EQ(ReadBytes(name).size(), 5u);
    EXPECT_EQ(ReadBytes(folder + "Capture[1].png").size(), 6u);
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat((folder + "Capture[3].png").fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions";
    wxImage back(folder + "Capture[3].png");
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(MaxDifference(back, image), 0);
    EXPECT_EQ(FileCount(folder), 4u);
}

TEST_F(ImageFileTest, OptionsGoOnTheViewNotOnThePicture) {
    const wxImage picture = KnownPicture();
    wxImage view = SharedPictureView(picture);
    Settings().captureFileType = CaptureFileType::Jpg;
    ApplyImageSaveOptions(view);
    EXPECT_EQ(view.GetData(), picture.GetData()) << "the view copied the pixels";
    EXPECT_FALSE(picture.HasOption("quality"));
}

// The pixel at (x, y) of an uncompressed 24-bit BMP (the toolkit's reader stops at
// 32767 rows; the format and other readers do not).
wxColour BmpPixel(const std::vector<unsigned char>& bmp, int x, int y) {
    auto u32 = [&](size_t at) {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
               uint32_t(bmp[at + 3]) << 24;
    };
    const uint32_t offset = u32(10), width = u32(18);
    const int32_t height = int32_t(u32(22));
    const size_t stride = (width * 3 + 3) / 4 * 4;
    const size_t row = height > 0 ? size_t(height - 1 - y) : size_t(y);  // bottom-up
    const size_t at = offset + row * stride + size_t(x) * 3;
    if (at + 3 > bmp.size()) return wxColour();
    return wxColour(bmp[at + 2], bmp[at + 1], bmp[at]);
}

TEST_F(ImageFileTest, TallPicturesEncodeAndDecodeInEveryType) {
    // Scrolling captures reach 60000 rows; a toolkit bitmap would stop at 32767.
    // Flat bands of 64 rows keep JPEG blocks uniform, so its errors stay small.
    const int width = 64, height = 60000;
    wxImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetRGB(x, y, (y / 64 * 37) & 0xff, (y / 64 * 11) & 0xff, x < 32 ? 40 : 200);
    // XPM has no height limit to meet and its reader takes seconds here: not repeated.
    for (int fileType :
         {CaptureFileType::Png, CaptureFileType::Jpg, CaptureFileType::Bmp, CaptureFileType::Tif}) {
        Settings().captureFileType = fileType;
        Settings().jpgQuality = 100;
        Settings().pngColorMode = Settings().bmpColorMode = 0;
        const wxString path = Write(picture, wxString::Format("tall%d", fileType));
        wxImage back;
        std::vector<unsigned char> bmp;
        if (fileType == CaptureFileType::Bmp) {
            bmp = ReadBytes(path);
            ASSERT_GT(bmp.size(), 54u);
            EXPECT_EQ(bmp[22] | bmp[23] << 8 | bmp[24] << 16, height);
        } else {
            ASSERT_TRUE(back.LoadFile(path)) << path;
            ASSERT_EQ(back.GetSize(), picture.GetSize()) << path;
        }
        // JPEG blurs colour edges: it is sampled inside the flat areas.
        const bool lossy = fileType == CaptureFileType::Jpg;
        const int tolerance = lossy ? 8 : 0;
        const std::vector<int> rows = lossy ? std::vector<int>{32, 32736, 32800, 45024, 59936}
                                            : std::vector<int>{0, 32767, 32768, 45000, height - 1};
        const std::vector<int> columns = lossy ? std::vector<int>{16, 48} : std::vector<int>{0, 63};
        for (int y : rows)
            for (int x : columns) {
                const wxColour got =
                    fileType == CaptureFileType::Bmp
                        ? BmpPixel(bmp, x, y)
                        : wxColour(back.GetRed(x, y), back.GetGreen(x, y), back.GetBlue(x, y));
                EXPECT_NEAR(got.Red(), picture.GetRed(x, y), tolerance) << path << " " << y;
                EXPECT_NEAR(got.Green(), picture.GetGreen(x, y), tolerance) << path << " " << y;
                EXPECT_NEAR(got.Blue(), picture.GetBlue(x, y), tolerance) << path << " " << y;
            }
        wxRemoveFile(path);
    }
}
}  // namespace
