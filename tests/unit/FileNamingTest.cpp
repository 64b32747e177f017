// Automatic file names: the format language with a fixed clock, the automatic path
// with sub-folder and counter, the preview and the format character check.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <vector>

#include "output/FileNaming.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {
// The single moment the test clock returns; its month, day, minute and second are all one digit,
// so any missing zero padding shows ("03", "05", "07", "09").
const wxDateTime kMoment(5, wxDateTime::Mar, 2009, 14, 7, 9);

// Creates an empty file at the path, which makes that name count as taken for AutoFilePath; a
// failed open is reported as a test failure.
void Touch(const wxString& path) {
    ASSERT_TRUE(wxFFile(path, "w").IsOpened()) << path;
}

// Each test gets a fresh folder as the capture folder and fixed name settings. The name clock is
// replaced by one that counts its reads and always returns kMoment. The message box is replaced by
// one that records its text instead of showing it.
class FileNamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array; the trailing
        // slash added below lets tests append file names directly.
        char pattern[] = "/tmp/kestrun-naming.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = wxString(pattern) + "/";
        CaptureSettings& settings = Settings();
        settings.captureFolderName = folder;
        settings.autoFileName = "Capture Y-M-D h.m.s";
        settings.autoSubFolderName = "YM";
        settings.createSubFolder = false;
        settings.captureFileType = CaptureFileType::Png;
        // SetNameClock hands back the clock it replaces; TearDown puts that one back.
        previousClock = SetNameClock([this] {
            ++clockReads;
            return kMoment;
        });
        // Records each message as "caption: text" and answers wxOK without showing anything, so a
        // check that warns does not block the run.
        previousBox = platform::SetMessageBox(
            [this](const wxString& text, const wxString& caption, long style, wxWindow*) {
                messages.push_back(caption + ": " + text);
                return wxOK;
            });
    }
    void TearDown() override {
        SetNameClock(previousClock);
        platform::SetMessageBox(previousBox);
        // The recursive removal also takes the files made by Touch and any sub-folders that
        // AutoFilePath created.
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }

    wxString folder;
    int clockReads = 0;
    std::vector<wxString> messages;

private:
    testsupport::SettingsRestorer restoreSettings;
    NameClock previousClock;
    platform::MessageBoxFunction previousBox;
};

// Each expansion reads the clock exactly once, so all the letters in one name come from the same
// moment. Only upper-case Y, M, D and lower-case h, m, s are replaced, even inside words: "Shot"
// becomes "S14ot".
TEST_F(FileNamingTest, ExpandsEachLetterFromOneReadingOfTheClock) {
    const struct {
        const char* format;
        const char* expanded;
    } cases[] = {
        {"Capture Y-M-D h.m.s", "Capture 2009-03-05 14.07.09"},
        {"YM", "200903"},
        {"YMDhms", "20090305140709"},
        {"Shot s", "S14ot 09"},  // letters inside words are replaced too
        {"y d H S", "y d H S"},  // other cases stay literal
        {"", ""},
        {"MM-ss", "0303-0909"},
    };
    for (const auto& c : cases) {
        clockReads = 0;
        EXPECT_EQ(ExpandNameFormat(c.format), c.expanded) << c.format;
        EXPECT_EQ(clockReads, 1) << c.format;
    }
}

// Year 987 is padded to four digits, and hour 0 prints as "00".
TEST_F(FileNamingTest, YearIsFourDigitsAndMidnightIsZeroHours) {
    SetNameClock([] { return wxDateTime(31, wxDateTime::Dec, 987, 0, 0, 0); });
    EXPECT_EQ(ExpandNameFormat("Y-M-D h:m:s"), "0987-12-31 00:00:00");
}

// Unknown types, such as 5 and -1, fall back to png.
TEST_F(FileNamingTest, ExtensionsByFileType) {
    const std::pair<int, const char*> cases[] = {{CaptureFileType::Png, "png"},
                                                 {CaptureFileType::Jpg, "jpg"},
                                                 {CaptureFileType::Bmp, "bmp"},
                                                 {CaptureFileType::Tif, "tif"},
                                                 {CaptureFileType::Xpm, "xpm"},
                                                 {5, "png"},
                                                 {-1, "png"}};
    for (const auto& [type, extension] : cases) EXPECT_EQ(FileExtension(type), extension) << type;
}

// The first free name gets no counter. After that, "[n]" goes before the extension, and n counts
// up from the plain name: [1], then [2] when [1] is taken as well.
TEST_F(FileNamingTest, CounterStepsPastExistingFilesFromTheUntouchedName) {
    const wxString first = folder + "Capture 2009-03-05 14.07.09.png";
    EXPECT_EQ(AutoFilePath(), first);
    Touch(first);
    EXPECT_EQ(AutoFilePath(), folder + "Capture 2009-03-05 14.07.09[1].png");
    Touch(folder + "Capture 2009-03-05 14.07.09[1].png");
    EXPECT_EQ(AutoFilePath(), folder + "Capture 2009-03-05 14.07.09[2].png");
    // A directory under the name does not count as taken.
    Settings().captureFileType = CaptureFileType::Jpg;
    ASSERT_TRUE(wxMkdir(folder + "Capture 2009-03-05 14.07.09.jpg"));
    EXPECT_EQ(AutoFilePath(), folder + "Capture 2009-03-05 14.07.09.jpg");
}

// "YM" expands to "200903". The preview returns the relative path with a forward slash and leaves
// the disk unchanged, while AutoFilePath creates the sub-folder.
TEST_F(FileNamingTest, SubFolderIsCreatedOneLevelAndSeparatedBySlash) {
    Settings().createSubFolder = true;
    EXPECT_EQ(PreviewRelativePath(), "200903/Capture 2009-03-05 14.07.09.png");
    EXPECT_FALSE(wxDirExists(folder + "200903")) << "the preview creates nothing";
    EXPECT_EQ(AutoFilePath(), folder + "200903/Capture 2009-03-05 14.07.09.png");
    EXPECT_TRUE(wxDirExists(folder + "200903"));

    Settings().createSubFolder = false;
    EXPECT_EQ(PreviewRelativePath(), "Capture 2009-03-05 14.07.09.png");
}

// Only one folder level is created, so the sub-folder under a missing parent is not made, yet the
// path is still returned; wxLogNull silences the failed mkdir.
TEST_F(FileNamingTest, MissingParentOfTheSubFolderStillGivesThePath) {
    Settings().captureFolderName = folder + "missing/";
    Settings().createSubFolder = true;
    wxLogNull quiet;
    EXPECT_EQ(AutoFilePath(), folder + "missing/200903/Capture 2009-03-05 14.07.09.png");
    EXPECT_FALSE(wxDirExists(folder + "missing"));
}

// An empty format leaves the bare extension. Type 9 is unknown and falls back to png.
TEST_F(FileNamingTest, EmptyNameFormatGivesOnlyTheExtension) {
    Settings().autoFileName = "";
    EXPECT_EQ(AutoFilePath(), folder + ".png");
    Settings().captureFileType = 9;
    EXPECT_EQ(PreviewRelativePath(), ".png");
}

TEST_F(FileNamingTest, InvalidCharactersGoOneOfEachKindPerCall) {
    const struct {
        const char* before;
        const char* after;
        bool valid;
    } cases[] = {
        {"a?b", "ab", false}, {"a??b", "a?b", false},     {"ab", "ab", true},
        {"", "", true},       {"*?:<>/|\\\"", "", false}, {"x//y::z", "x/y:z", false},
    };
    for (const auto& c : cases) {
        messages.clear();
        wxString text = c.before;
        EXPECT_EQ(RemoveInvalidFileNameChars(text), c.valid) << c.before;
        EXPECT_EQ(text, c.after) << c.before;
        if (c.valid)
            EXPECT_TRUE(messages.empty()) << c.before;
        else
            EXPECT_EQ(messages,
                      std::vector<wxString>{"Error: Invalid characters for Windows file name!"})
                << c.before;
    }
}
}  // namespace
