// The settings record and its store, against temporary folders and the fake platform.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/FakePlatform.h"
#include "settings/AutoStartEntry.h"
#include "settings/CaptureSettings.h"

namespace {

using S = CaptureSettings;

// Collects what is logged while it lives.
class LogCollector : public wxLog {
public:
    // SetActiveTarget returns the target it replaces. That target is kept so the destructor can
    // restore it, which makes a collector a stack-scoped capture of log output.
    LogCollector() { previous = wxLog::SetActiveTarget(this); }
    ~LogCollector() override { wxLog::SetActiveTarget(previous); }
    wxString text;

protected:
    // Each message gets its own line, so tests search the collected text with Find.
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { text += message + "\n"; }

private:
    wxLog* previous;
};

// Reads in binary mode, so stored bytes (CR, NUL) come back unchanged. A missing file reads as an
// empty string.
std::string ReadFile(const wxString& path) {
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// next line reads the file.
void WriteFile(const wxString& path, const std::string& text) {
    std::ofstream(path.fn_str(), std::ios::binary) << text;
}

// "Group/Name" -> value, for every entry of a saved store file.
std::map<std::string, std::string> Entries(const std::string& text) {
    std::map<std::string, std::string> entries;
    std::istringstream in(text);
    std::string line, group;
    while (std::getline(in, line)) {
        // A line counts as a group header only if it is longer than one character and is wrapped
        // in brackets. Any other line with "=" is an entry split at its first "=", with no
        // trimming. For example, "[Image/JPG]" followed by "Quality=42" gives "Image/JPG/Quality"
        // -> "42". A later duplicate overwrites the earlier one.
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            group = line.substr(1, line.size() - 2);
        else if (auto eq = line.find('='); eq != std::string::npos)
            entries[group + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return entries;
}

// Each test gets a fresh mkdtemp root with program and documents folders, and a fake platform
// pointing at them. The platform it replaces is restored in TearDown.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pattern must be a writable array, because mkdtemp fills in the XXXXXX in place.
        char pattern[] = "/tmp/kestrun-settings.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
        // The program path ends in "/", so program + "config" is the store path. The documents
        // path has no trailing slash.
        program = root + "/program/";
        documents = root + "/documents";
        ASSERT_TRUE(wxMkdir(program));
        ASSERT_TRUE(wxMkdir(documents));
        auto platform = std::make_unique<platform::FakePlatform>();
        platform->executableFolder = program;
        platform->documentsFolder = documents;
        platform->userConfigFolder = root + "/user/kestrun/";
        // A raw pointer is kept so tests can change the fake after ownership moves into Install.
        // It stays valid until TearDown installs the previous platform.
        fake = platform.get();
        previous = platform::Install(std::move(platform));
    }
    void TearDown() override {
        platform::Install(std::move(previous));
        // One test makes the program folder 0555. Restoring write permission lets the recursive
        // removal delete what is inside it.
        chmod(program.fn_str(), 0755);
        wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
    }

    // A store file holding one value.
    void Store(const std::string& group, const std::string& name, const std::string& value) {
        // Overwrites the whole store, so each case loads with only this one key set.
        WriteFile(program + "config", "[" + group + "]\n" + name + "=" + value + "\n");
    }

    wxString root, program, documents;
    platform::FakePlatform* fake = nullptr;
    std::unique_ptr<platform::Platform> previous;
};

TEST_F(SettingsTest, FreshStartHasTheDefaultsAndSavesAllKeys) {
    {
        // Constructing the record loads it. The store file appears only once the record is
        // destroyed at the end of this block.
        S s;
        EXPECT_EQ(s.mode, CaptureMode::Window);
        EXPECT_EQ(s.targetType, CaptureTarget::Clipboard | CaptureTarget::Program);
        EXPECT_EQ(s.scrollInterval, 500);
        EXPECT_TRUE(s.scrollFromTop);
        EXPECT_FALSE(s.regionFixedStartPoint);
        EXPECT_EQ(s.regionFixedStartX, 0);
        EXPECT_EQ(s.regionFixedStartY, 0);
        EXPECT_FALSE(s.regionFixedRegion);
        EXPECT_EQ(s.regionFixedWidth, 400);
        EXPECT_EQ(s.regionFixedHeight, 400);
        EXPECT_EQ(s.sampleWindowSize, 11);
        EXPECT_EQ(s.sampleScaleSize, 5);
        EXPECT_EQ(s.targetProgram, "");
        EXPECT_EQ(s.hotKeyName, "Print Screen");
        EXPECT_EQ(s.hotKeyModifier, 0);
        EXPECT_FALSE(s.includeCursor);
        EXPECT_EQ(s.backgroundColor, wxColour(255, 255, 255));
        EXPECT_EQ(s.captureNameMethod, CaptureNameMethod::Auto);
        EXPECT_EQ(s.captureFileType, CaptureFileType::Png);
        EXPECT_EQ(s.captureFolderName, documents + "/Morvane Capture/");
        EXPECT_FALSE(s.createSubFolder);
        EXPECT_EQ(s.pngColorMode, 0);
        EXPECT_EQ(s.bmpColorMode, 0);
        EXPECT_EQ(s.jpgQuality, 75);
        EXPECT_TRUE(s.autoRun);
        EXPECT_TRUE(s.autoUpdate);
        EXPECT_EQ(s.lastUpdate, 0);
        EXPECT_TRUE(s.closeToTray);
        EXPECT_FALSE(s.extraWidthApply);
        EXPECT_EQ(s.extraWidth, 3);
        EXPECT_FALSE(s.strokeApply);
        EXPECT_EQ(s.strokeColor, wxColour(0, 0, 0));
        EXPECT_EQ(s.strokeWidth, 1);
        EXPECT_EQ(s.programFolder, program);
        EXPECT_EQ(s.autoSubFolderName, "YM");
        EXPECT_EQ(s.autoFileName, "Capture Y-M-D h.m.s");
        EXPECT_EQ(s.lastSaveFolder, "");
        EXPECT_EQ(s.fullScreenMonitor, FullScreenMonitor::All);
        EXPECT_EQ(s.captureDelay, 0);
        EXPECT_TRUE(s.notifyAfterCapture);
        EXPECT_EQ(s.storePath, program + "config");
        EXPECT_TRUE(wxDirExists(documents + "/Morvane Capture"));
        EXPECT_FALSE(wxFileExists(program + "config")) << "nothing is saved before exit";
    }
    // The file now exists because leaving the block above saved the record.
    auto entries = Entries(ReadFile(program + "config"));
    // Counts every key written, including ones the record does not expose in the checks above,
    // such as System/DesktopShortcut and Editor/EditBeforeSending.
    EXPECT_EQ(entries.size(), 41u);
    EXPECT_EQ(entries["System/DesktopShortcut"], "0");
    EXPECT_EQ(entries["Editor/EditBeforeSending"], "0");
    EXPECT_EQ(entries["CaptureMode/Scroll/Interval"], "500");
    // A colour is stored as red + green*256 + blue*65536, so white is 255 + 255*256 + 255*65536 =
    // 16777215.
    EXPECT_EQ(entries["General/BackgroundColor"], "16777215");
    EXPECT_EQ(entries["Effect/Stroke/Color"], "0");
    EXPECT_EQ(entries["Effect/ExtraWidth/Width"], "3");
    EXPECT_EQ(entries["System/HotKeyName"], "Print Screen");
}

TEST_F(SettingsTest, EveryFieldSurvivesSaveAndLoad) {
    // Leading and trailing spaces, "$", backslashes, quotes, the comment characters "#" and ";",
    // an "=", and non-ASCII UTF-8 bytes: each must round-trip through the store's escaping
    // unchanged.
    const wxString awkward = "  $HOME \\back\\slash \"quoted\" # ; = \xc3\xa9t\xc3\xa9 ";
    {
        S s;
        s.mode = CaptureMode::Scrolling;
        s.targetType = CaptureTarget::File;
        s.scrollInterval = 750;
        s.scrollFromTop = false;
        s.regionFixedStartPoint = true;
        s.regionFixedStartX = -20;
        s.regionFixedStartY = 30;
        s.regionFixedRegion = true;
        s.regionFixedWidth = 640;
        s.regionFixedHeight = 480;
        s.sampleWindowSize = 15;
        s.sampleScaleSize = 7;
        s.targetProgram = awkward;
        s.hotKeyName = "F9";
        s.hotKeyModifier = HotKeyModifier::Ctrl | HotKeyModifier::Shift;
        s.includeCursor = true;
        s.backgroundColor = wxColour(1, 2, 3);
        s.captureNameMethod = CaptureNameMethod::AskFor;
        s.captureFileType = CaptureFileType::Xpm;
        s.captureFolderName = "/elsewhere/shots";
        s.createSubFolder = true;
        s.pngColorMode = 1;
        s.bmpColorMode = 1;
        s.jpgQuality = 90;
        s.autoRun = false;
        s.autoUpdate = false;
        s.lastUpdate = 4102444800L;  // after 2038: needs more than 32 bits
        s.closeToTray = false;
        s.extraWidthApply = true;
        s.extraWidth = 9;
        s.strokeApply = true;
        s.strokeColor = wxColour(200, 100, 50);
        s.strokeWidth = 4;
        s.autoSubFolderName = "Y";
        s.autoFileName = "Shot h-m-s";
        s.lastSaveFolder = "/saved/here";
        s.fullScreenMonitor = FullScreenMonitor::UnderPointer;
        s.captureDelay = 60;
        s.notifyAfterCapture = false;
        s.editBeforeSending = true;
    }
    auto entries = Entries(ReadFile(program + "config"));
    EXPECT_EQ(entries["General/BackgroundColor"], "197121");  // 1 + 2*256 + 3*65536
    EXPECT_EQ(entries["System/LastUpdate"], "4102444800");

    // A second record loads the file the first one saved at the end of its block.
    S s;
    EXPECT_EQ(s.mode, CaptureMode::Scrolling);
    EXPECT_EQ(s.targetType, CaptureTarget::File);
    EXPECT_EQ(s.scrollInterval, 750);
    EXPECT_FALSE(s.scrollFromTop);
    EXPECT_TRUE(s.regionFixedStartPoint);
    EXPECT_EQ(s.regionFixedStartX, -20);
    EXPECT_EQ(s.regionFixedStartY, 30);
    EXPECT_TRUE(s.regionFixedRegion);
    EXPECT_EQ(s.regionFixedWidth, 640);
    EXPECT_EQ(s.regionFixedHeight, 480);
    EXPECT_EQ(s.sampleWindowSize, 15);
    EXPECT_EQ(s.sampleScaleSize, 7);
    EXPECT_EQ(s.targetProgram, awkward);
    EXPECT_EQ(s.hotKeyName, "F9");
    EXPECT_EQ(s.hotKeyModifier, HotKeyModifier::Ctrl | HotKeyModifier::Shift);
    EXPECT_TRUE(s.includeCursor);
    EXPECT_EQ(s.backgroundColor, wxColour(1, 2, 3));
    EXPECT_EQ(s.captureNameMethod, CaptureNameMethod::AskFor);
    EXPECT_EQ(s.captureFileType, CaptureFileType::Xpm);
    EXPECT_EQ(s.captureFolderName, "/elsewhere/shots");  // as stored: no "/" added
    EXPECT_TRUE(s.createSubFolder);
    EXPECT_EQ(s.pngColorMode, 1);
    EXPECT_EQ(s.bmpColorMode, 1);
    EXPECT_EQ(s.jpgQuality, 90);
    EXPECT_FALSE(s.autoRun);
    EXPECT_FALSE(s.autoUpdate);
    EXPECT_EQ(s.lastUpdate, 4102444800L);
    EXPECT_FALSE(s.closeToTray);
    EXPECT_TRUE(s.extraWidthApply);
    EXPECT_EQ(s.extraWidth, 9);
    EXPECT_TRUE(s.strokeApply);
    EXPECT_EQ(s.strokeColor, wxColour(200, 100, 50));
    EXPECT_EQ(s.strokeWidth, 4);
    EXPECT_EQ(s.autoSubFolderName, "Y");
    EXPECT_EQ(s.autoFileName, "Shot h-m-s");
    EXPECT_EQ(s.lastSaveFolder, "/saved/here");
    EXPECT_EQ(s.fullScreenMonitor, FullScreenMonitor::UnderPointer);
    EXPECT_EQ(s.captureDelay, 60);
    EXPECT_FALSE(s.notifyAfterCapture);
    EXPECT_TRUE(s.editBeforeSending);
    // The default folder is still created on every start.
    EXPECT_TRUE(wxDirExists(documents + "/Morvane Capture"));
}

TEST_F(SettingsTest, IntKeysFollowTheirLoadRules) {
    struct Case {
        const char* group;
        const char* name;
        const char* stored;
        // A pointer to an int member lets one table cover many fields. The enum-valued fields such
        // as mode are plain ints here.
        int S::*field;
        int expected;
    } cases[] = {
        {"CaptureMode", "Mode", "2", &S::mode, CaptureMode::Scrolling},
        {"CaptureMode", "Mode", "7", &S::mode, CaptureMode::Window},
        {"CaptureMode", "Mode", "-1", &S::mode, CaptureMode::Window},
        {"CaptureMode/Scroll", "Interval", "0", &S::scrollInterval, 200},
        {"CaptureMode/Scroll", "Interval", "-40", &S::scrollInterval, 200},
        {"CaptureMode/Scroll", "Interval", "1", &S::scrollInterval, 1},
        {"FileName", "CaptureNameMethod", "5", &S::captureNameMethod, CaptureNameMethod::Auto},
        {"FileName", "CaptureNameMethod", "-2", &S::captureNameMethod, CaptureNameMethod::Auto},
        {"FileName", "CaptureNameMethod", "0", &S::captureNameMethod, CaptureNameMethod::AskFor},
        {"FileName", "CaptureFileType", "9", &S::captureFileType, CaptureFileType::Png},
        {"FileName", "CaptureFileType", "-1", &S::captureFileType, CaptureFileType::Png},
        {"FileName", "CaptureFileType", "3", &S::captureFileType, CaptureFileType::Tif},
        {"FileName", "CaptureFileType", "4", &S::captureFileType, CaptureFileType::Xpm},
        // No rule of their own: held to their ranges.
        {"Target", "TargetType", "0", &S::targetType, 0},
        {"Image/JPG", "Quality", "250", &S::jpgQuality, 100},
        {"Effect/Stroke", "Width", "-3", &S::strokeWidth, 1},
        {"CaptureMode/Region", "FixedStartX", "-2147483648", &S::regionFixedStartX, -32768},
        {"CaptureMode/Region", "FixedStartY", "+12", &S::regionFixedStartY, 12},
        // Not a whole decimal number within int: unreadable, the default stays.
        {"CaptureMode/Region", "FixedWidth", "abc", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "12abc", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "0x20", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "1e3", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "-", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedWidth", "2147483648", &S::regionFixedWidth, 400},
        {"CaptureMode/Region", "FixedHeight", "-2147483649", &S::regionFixedHeight, 400},
        {"CaptureMode/Region", "FixedHeight", "99999999999999999999999", &S::regionFixedHeight,
         400},
        {"CaptureMode/Scroll", "Interval", "fast", &S::scrollInterval, 500},
        {"CaptureMode", "Mode", "3.5", &S::mode, CaptureMode::Window},
    };
    // Each case writes one key, builds a fresh record, and compares the field through the member
    // pointer. SCOPED_TRACE names the failing key=value.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.name + "=" + c.stored);
        Store(c.group, c.name, c.stored);
        S s;
        EXPECT_EQ(s.*c.field, c.expected);
    }
}

// Every number at the edges a hand-edited file reaches: each lands in a range that
// the sizes built from it (magnifier, margins, the fixed region) and the waits
// (the page interval) can take.
TEST_F(SettingsTest, EveryNumberIsHeldToItsRange) {
    // The three numbers are the expected results after storing "0", "-1" and INT_MAX.
    struct Case {
        const char* group;
        const char* name;
        int S::*field;
        long long atZero, atMinusOne, atIntMax;
    } cases[] = {
        {"CaptureMode", "Mode", &S::mode, 0, 0, 0},
        {"CaptureMode/Scroll", "Interval", &S::scrollInterval, 200, 200, 10000},
        {"CaptureMode/Region", "FixedStartX", &S::regionFixedStartX, 0, -1, 32767},
        {"CaptureMode/Region", "FixedStartY", &S::regionFixedStartY, 0, -1, 32767},
        {"CaptureMode/Region", "FixedWidth", &S::regionFixedWidth, 0, 0, 32767},
        {"CaptureMode/Region", "FixedHeight", &S::regionFixedHeight, 0, 0, 32767},
        {"CaptureMode/Region", "SampleWindowSize", &S::sampleWindowSize, 1, 1, 63},
        {"CaptureMode/Region", "SampleScaleSize", &S::sampleScaleSize, 1, 1, 16},
        {"Target", "TargetType", &S::targetType, 0, 0, 7},
        {"System", "HotKeyModifier", &S::hotKeyModifier, 0, 0, 15},
        {"FileName", "CaptureNameMethod", &S::captureNameMethod, 0, 1, 1},
        {"FileName", "CaptureFileType", &S::captureFileType, 0, 0, 0},
        {"Image/PNG", "ColorMode", &S::pngColorMode, 0, 0, 1},
        {"Image/BMP", "ColorMode", &S::bmpColorMode, 0, 0, 1},
        {"Image/JPG", "Quality", &S::jpgQuality, 1, 1, 100},
        {"Effect/Stroke", "Width", &S::strokeWidth, 1, 1, 10},
        {"Effect/ExtraWidth", "Width", &S::extraWidth, 1, 1, 13},
        {"General", "Delay", &S::captureDelay, 0, 0, 60},
        {"CaptureMode/FullScreen", "Monitor", &S::fullScreenMonitor, 0, 0, 1},
    };
    // Built before any Store call, so it holds the values a record gets with no store file.
    const S defaults;
    for (const Case& c : cases) {
        // The fourth value does not fit an int. -2 marks it as unreadable, so the default is
        // expected instead.
        const std::pair<const char*, long long> values[] = {{"0", c.atZero},
                                                            {"-1", c.atMinusOne},
                                                            {"2147483647", c.atIntMax},
                                                            {"999999999999999999999", -2}};
        for (const auto& [stored, expected] : values) {
            SCOPED_TRACE(std::string(c.group) + "/" + c.name + "=" + stored);
            Store(c.group, c.name, stored);
            S s;
            // -2: unreadable, the default stays.
            EXPECT_EQ(s.*c.field, expected == -2 ? defaults.*c.field : expected);
        }
    }
    // A negative LastUpdate, even near the bottom of the 64-bit range, loads as 0.
    for (const char* stored : {"-1", "-9223372036854775807"}) {
        Store("System", "LastUpdate", stored);
        EXPECT_EQ(S().lastUpdate, 0) << stored;
    }
    // The largest 64-bit value is clamped down to the highest LastUpdate the record accepts.
    Store("System", "LastUpdate", "9223372036854775807");
    EXPECT_EQ(S().lastUpdate, 253402300799L);
}

TEST_F(SettingsTest, BoolAndColourKeysReadTheirForms) {
    struct BoolCase {
        const char* group;
        const char* name;
        const char* stored;
        bool S::*field;
        bool expected;
    } bools[] = {
        {"CaptureMode/Scroll", "FromTop", "0", &S::scrollFromTop, false},
        {"CaptureMode/Scroll", "FromTop", "yes", &S::scrollFromTop, true},  // unreadable
        {"General", "IncludeCursor", "7", &S::includeCursor, true},
        {"General", "IncludeCursor", "-1", &S::includeCursor, true},
        {"General", "IncludeCursor", "true", &S::includeCursor, false},  // unreadable
        {"Effect/ExtraWidth", "Apply", "1", &S::extraWidthApply, true},
    };
    // Only integers are read as booleans: any non-zero number, -1 included, is true. A word such
    // as "yes" or "true" is unreadable and leaves the default, which is true for FromTop and false
    // for IncludeCursor.
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.name + "=" + c.stored);
        Store(c.group, c.name, c.stored);
        S s;
        EXPECT_EQ(s.*c.field, c.expected);
    }

    struct ColourCase {
        const char* group;
        const char* name;
        const char* stored;
        wxColour S::*field;
        wxColour expected;
    } colours[] = {
        {"General", "BackgroundColor", "255", &S::backgroundColor, wxColour(255, 0, 0)},
        {"General", "BackgroundColor", "65280", &S::backgroundColor, wxColour(0, 255, 0)},
        {"General", "BackgroundColor", "16711680", &S::backgroundColor, wxColour(0, 0, 255)},
        {"General", "BackgroundColor", "0", &S::backgroundColor, wxColour(0, 0, 0)},
        {"General", "BackgroundColor", "grey", &S::backgroundColor, wxColour(255, 255, 255)},
        {"Effect/Stroke", "Color", "197121", &S::strokeColor, wxColour(1, 2, 3)},
        {"Effect/Stroke", "Color", "-1", &S::strokeColor, wxColour(255, 255, 255)},
    };
    // Worked values: 65280 = 255*256 is pure green, and 16711680 = 255*65536 is pure blue. A word
    // leaves the white background default. Stroke "-1" gives white, not the stroke's black
    // default.
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.name + "=" + c.stored);
        Store(c.group, c.name, c.stored);
        S s;
        EXPECT_EQ(s.*c.field, c.expected);
        // The stored number carries no alpha, so every loaded colour is opaque.
        EXPECT_EQ((s.*c.field).Alpha(), 255);
    }
}

TEST_F(SettingsTest, GarbageStoreLoadsWithDefaultsForWhatIsUnreadable) {
    std::string garbage =
        "\x01\x02\xff\xfe binary \x80\x81\n"
        "[CaptureMode]\n"
        "Mode=\xff\xfe\n"
        "Mode=1\n"  // a duplicate: the later value wins
        "no equals sign here\n"
        "[CaptureMode/Region\n"
        "FixedWidth=123\n";
    // The NUL is appended as a character so it sits inside the file. Quality keeps its default of
    // 75, so neither "8" nor "85" is taken.
    garbage += std::string("[Image/JPG]\nQuality=8") + '\0' + "5\n";
    garbage +=
        "[System]\n"
        "LastUpdate=99999999999999999999999999\n"
        "HotKeyName=F4\n"
        "[General]\n"
        "BackgroundColor=-99999999999\n";
    WriteFile(program + "config", garbage);
    {
        S s;
        // Mode=1 is the last of the duplicates, giving Region. The unreadable first value has no
        // effect.
        EXPECT_EQ(s.mode, CaptureMode::Region);
        EXPECT_EQ(s.jpgQuality, 75);
        // An overflowing LastUpdate is unreadable and keeps 0.
        EXPECT_EQ(s.lastUpdate, 0);
        EXPECT_EQ(s.hotKeyName, "F4");
        EXPECT_EQ(s.backgroundColor, wxColour(255, 255, 255));
        EXPECT_EQ(s.scrollInterval, 500);
    }
    // The next save leaves a clean store that loads as the record was.
    auto entries = Entries(ReadFile(program + "config"));
    // The saved store holds Mode once, with the value that won on load.
    EXPECT_EQ(entries["CaptureMode/Mode"], "1");
    EXPECT_EQ(entries["System/HotKeyName"], "F4");

    // A group written twice (by hand) is read as one, without the store's checks
    // failing; the later value of a key wins, and the next save keeps it alone. The
    // store's reader also ends a line at a carriage return (old Mac line ends).
    for (const std::string lineEnd : {"\n", "\r", "\r\n"}) {
        // Each line-end variant is run as its own case, labelled in failures by its escaped form.
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        std::string text =
            "[Image/JPG]\nQuality=50\n[System]\nHotKeyName=F6\n[Image/JPG]\nQuality=60\n"
            "[Effect/Stroke]\nWidth=4\n[Effect/Stroke]\nApply=1\n[System]\nCloseToTray=0\n";
        // Each "\n" is replaced by the line end. Advancing past the inserted text keeps the "\n"
        // of an inserted "\r\n" from being replaced again.
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += lineEnd.size())
            text.replace(at, 1, lineEnd);
        WriteFile(program + "config", text);
        {
            S s;
            EXPECT_EQ(s.jpgQuality, 60);
            EXPECT_EQ(s.hotKeyName, "F6");
            EXPECT_EQ(s.strokeWidth, 4);
            EXPECT_TRUE(s.strokeApply);
            EXPECT_FALSE(s.closeToTray);
            // Changing Quality makes the save write a new value. The check below shows that the
            // earlier duplicate, Quality=50, was not carried into the new file.
            s.jpgQuality = 61;
        }
        const std::string saved = ReadFile(program + "config");
        EXPECT_EQ(saved.find("Quality=50"), std::string::npos) << saved;
        // A fresh record loads the value that was just saved.
        EXPECT_EQ(S().jpgQuality, 61);
    }
    // Names as the store's reader takes them: escapes, case and a group's path written
    // another way name the same key, so it too is kept once, from its last line.
    // A line the store could not write back (a code point past U+10FFFF) is dropped.
    WriteFile(program + "config",
              "[Image/JPG]\nQuality=50\nNote=\xf4\xb2\x90\xa2\n\\Quality=60\n"
              "[image//jpg]\n QUAL\\ity = 70\n");
    {
        // Of the three spellings of the key, the last line, 70, wins.
        S s;
        EXPECT_EQ(s.jpgQuality, 70);
        s.jpgQuality = 71;
    }
    // The saved file is checked for each earlier spelling and for the dropped Note line.
    const std::string saved = ReadFile(program + "config");
    EXPECT_EQ(saved.find("Quality=50"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Quality=60"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Note="), std::string::npos) << saved;
    EXPECT_EQ(S().jpgQuality, 71);

    std::string noise(8192, '\0');
    // A fixed sequence, not random, so a failure repeats: i=0 gives 13, i=1 gives (7919 + 13) %
    // 256 = 252.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 256);
    WriteFile(program + "config", noise);
    S s;
    // Nothing readable survives the noise, so the record loads with its defaults.
    EXPECT_EQ(s.mode, CaptureMode::Window);
    EXPECT_EQ(s.regionFixedWidth, 400);
}

// Each case points the fake's program folder somewhere the store may not live. The store must then
// go to the user config folder, save there, and load from there.
TEST_F(SettingsTest, StoreMovesToTheUserFolderWhenTheProgramFolderIsNotWritableOrInstalled) {
    const wxString user = root + "/user/kestrun/";
    struct Case {
        const char* what;
        wxString programFolder;
    } cases[] = {
        {"program folder does not exist", root + "/gone/"},
        {"program folder is a file", root + "/file/"},
        {"program folder is read-only", program},
        // Installed copies, also when root (who could write there) runs them.
        {"installed by the package", "/usr/lib/kestrun/"},
        {"installed by hand", "/usr/local/lib/kestrun/"},
        {"installed as an add-on", "/opt/kestrun/"},
    };
    // The "program folder is a file" case needs a regular file at that path.
    WriteFile(root + "/file", "not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.programFolder == program) {
            // Root ignores permission bits, so a read-only folder would not force the move. That
            // case is skipped.
            if (geteuid() == 0) continue;  // root writes anywhere
            // The folder stays 0555 for the remaining cases, which use other folders. TearDown
            // restores it.
            chmod(program.fn_str(), 0555);
        }
        fake->executableFolder = c.programFolder;
        {
            S s;
            EXPECT_EQ(s.storePath, user + "config");
            s.jpgQuality = 42;
        }
        // The user folder did not exist before the first case, so this also shows the save created
        // it.
        EXPECT_EQ(Entries(ReadFile(user + "config"))["Image/JPG/Quality"], "42");
        S s;
        EXPECT_EQ(s.jpgQuality, 42);
        // Removed so the next case starts with no store in the user folder and must write one
        // again.
        wxRemoveFile(user + "config");
    }
}

// A one-shot capture beside the running program: it reads the store and changes
// nothing, neither the store (even after changes and an explicit Save), nor the
// log-on entry (off in the store, or stale), nor the default capture folder.
TEST_F(SettingsTest, ReadOnlyRecordReadsAndWritesNothing) {
    // The executable path and the entry's Exec differ, so an ordinary start would rewrite the
    // log-on entry.
    fake->executablePath = "/usr/lib/kestrun/kestrun";
    for (const char* autoRun : {"1", "0"}) {
        const std::string text = std::string("[Image/JPG]\nQuality=42\n[System]\nAutoRun=") +
                                 autoRun + "\n# the user's own line\n";
        WriteFile(program + "config", text);
        // Reset for each pass, since the check below compares against this exact text.
        fake->autoStart = "[Desktop Entry]\nExec=/old/kestrun /h\n";
        {
            // The true argument builds a read-only record: it loads the store as usual, and the
            // checks below expect no writes.
            S s(true);
            EXPECT_TRUE(s.readOnly);
            EXPECT_EQ(s.jpgQuality, 42);
            EXPECT_EQ(s.autoRun, autoRun[0] == '1');
            s.jpgQuality = 10;
            s.Save();
        }
        // Byte-for-byte equal, including the user's comment line, even after Save was called
        // explicitly.
        EXPECT_EQ(ReadFile(program + "config"), text);
        EXPECT_EQ(fake->autoStart, "[Desktop Entry]\nExec=/old/kestrun /h\n");
        // The fake counts calls, so zero shows that no write or removal was even attempted.
        EXPECT_EQ(fake->autoStartWrites + fake->autoStartRemovals, 0);
    }
    EXPECT_FALSE(wxDirExists(documents + "/Morvane Capture"));
    wxRemoveFile(program + "config");
    { S s(true); }
    // With no store file at all, a read-only record still creates none.
    EXPECT_FALSE(wxFileExists(program + "config"));
    // The same start without the switch does all three.
    { S s; }
    EXPECT_TRUE(wxFileExists(program + "config"));
    EXPECT_TRUE(wxDirExists(documents + "/Morvane Capture"));
    // The store was removed, so AutoRun defaults to on and the stale entry is written once.
    EXPECT_EQ(fake->autoStartWrites, 1);
}

TEST_F(SettingsTest, SaveReplacesTheFileWholeOrNotAtAll) {
    {
        S s;
        s.jpgQuality = 60;
    }
    const std::string before = ReadFile(program + "config");
    // No temporary file can be created: the earlier store stays intact.
    auto temp = [this](int n) {
        return wxString::Format("%s.config.%lu-%d.tmp", program, (unsigned long)getpid(), n);
    };
    // Folders take the first 100 of these names. The test expects the save to find no name it can
    // create.
    for (int n = 0; n < 100; ++n) ASSERT_TRUE(wxMkdir(temp(n)));
    {
        LogCollector log;
        {
            S s;
            s.jpgQuality = 10;
        }
        // The failure is reported only through the log, not by an exception or a crash.
        EXPECT_NE(log.text.Find("could not be saved"), wxNOT_FOUND) << log.text;
    }
    // The earlier store is unchanged because the save never reached the point of replacing it.
    EXPECT_EQ(ReadFile(program + "config"), before);
    for (int n = 0; n < 100; ++n) wxRmdir(temp(n));
    {
        S s;
        s.jpgQuality = 10;
    }
    EXPECT_EQ(Entries(ReadFile(program + "config"))["Image/JPG/Quality"], "10");
    wxArrayString files;
    wxDir::GetAllFiles(program, &files);
    // The 100 folders were removed above, so only "config" should remain. A leftover temporary
    // file would make the count 2.
    EXPECT_EQ(files.size(), 1u) << "no temporary file is left behind";
}

// The process id of a child that has ended (and been reaped).
long EndedProcess() {
    // The child exits at once and is reaped, so its pid belongs to no running process.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(SettingsTest, SaveNeverWritesThroughAPlantedLinkAndClearsLeftovers) {
    const wxString victim = root + "/victim";
    WriteFile(victim, "precious\n");
    const wxString planted =
        wxString::Format("%s.config.%lu-0.tmp", program, (unsigned long)getpid());
    // A symbolic link sits at the first name this process's save would use, pointing at a file
    // outside the store.
    ASSERT_EQ(symlink(victim.fn_str(), planted.fn_str()), 0);
    // What crashed saves left: the current names and the older "config.<pid>.tmp".
    const long ended = EndedProcess();
    // Both the current naming form and the older "config.<pid>.tmp" form, under the pid of the
    // ended process.
    const wxString leftovers[] = {wxString::Format("%s.config.%ld-0.tmp", program, ended),
                                  wxString::Format("%sconfig.%ld.tmp", program, ended)};
    for (const wxString& leftover : leftovers) WriteFile(leftover, "half a store");
    // A temporary file of a process that still runs is not touched.
    const wxString running = wxString::Format("%s.config.%d-0.tmp", program, 1);
    WriteFile(running, "in use");
    {
        S s;
        s.jpgQuality = 33;
    }
    // The save did not follow the link into the victim file.
    EXPECT_EQ(ReadFile(victim), "precious\n");
    EXPECT_EQ(Entries(ReadFile(program + "config"))["Image/JPG/Quality"], "33");
    for (const wxString& leftover : leftovers) EXPECT_FALSE(wxFileExists(leftover)) << leftover;
    EXPECT_TRUE(wxFileExists(running));
    struct stat link;
    // lstat does not follow the link, so this checks the link itself is still in place.
    EXPECT_EQ(lstat(planted.fn_str(), &link), 0);  // another's name: left as it is
}

TEST_F(SettingsTest, AHugeStoreIsReadOnlyToItsFirstMegabyte) {
    std::string text = "[Image/JPG]\nQuality=42\n";
    // 10u << 20 is 10485760 bytes. Each filler group adds a bit over 100 bytes until the text
    // reaches that size.
    for (int i = 0; text.size() < 10u << 20; ++i)
        text += "[Filler" + std::to_string(i) + "]\nKey=" + std::string(100, 'x') + "\n";
    text += "[System]\nHotKeyName=F7\n";  // beyond the limit: not read
    WriteFile(program + "config", text);
    LogCollector log;
    S s;
    EXPECT_EQ(s.jpgQuality, 42);
    EXPECT_EQ(s.hotKeyName, "Print Screen");
    // Passing the limit is logged, and the part that was read is still used.
    EXPECT_NE(log.text.Find("larger than"), wxNOT_FOUND) << log.text;
}

TEST_F(SettingsTest, CaptureFolderGetsASlashAndOneLevelIsCreated) {
    S s;
    // A missing trailing "/" is added, and the folder itself is created.
    s.SetCaptureFolder(root + "/shots");
    EXPECT_EQ(s.captureFolderName, root + "/shots/");
    EXPECT_TRUE(wxDirExists(root + "/shots"));

    s.SetCaptureFolder(root + "/more/");
    EXPECT_EQ(s.captureFolderName, root + "/more/");
    EXPECT_TRUE(wxDirExists(root + "/more"));

    s.SetCaptureFolder(root + "/with\\backslash\\");  // an ordinary character here
    EXPECT_EQ(s.captureFolderName, root + "/with\\backslash\\/");
    EXPECT_TRUE(wxDirExists(root + "/with\\backslash\\"));

    LogCollector log;
    // Only the last level is created. With its parent missing, the toolkit's mkdir fails and logs,
    // yet the name is still stored with a slash.
    s.SetCaptureFolder(root + "/missing/two");
    EXPECT_EQ(s.captureFolderName, root + "/missing/two/");
    EXPECT_FALSE(wxDirExists(root + "/missing"));
    EXPECT_NE(log.text.Find("Directory '" + root + "/missing/two' couldn't be created"),
              wxNOT_FOUND)
        << log.text;
}

TEST_F(SettingsTest, DefaultFolderFallsBackToTheProgramFolder) {
    // With no documents folder, the default capture folder goes beside the program.
    fake->documentsFolder.clear();
    S s;
    EXPECT_EQ(s.captureFolderName, program + "Morvane Capture/");
    EXPECT_TRUE(wxDirExists(program + "Morvane Capture"));
}

TEST_F(SettingsTest, SetTargetSetsAndClearsOneBit) {
    S s;
    s.targetType = CaptureTarget::Clipboard | CaptureTarget::Program;
    s.SetTarget(CaptureTarget::File, true);
    EXPECT_EQ(s.targetType,
              CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program);
    // Setting a bit that is already set leaves the other bits as they were.
    s.SetTarget(CaptureTarget::File, true);
    EXPECT_EQ(s.targetType,
              CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program);
    s.SetTarget(CaptureTarget::Clipboard, false);
    EXPECT_EQ(s.targetType, CaptureTarget::File | CaptureTarget::Program);
    s.SetTarget(CaptureTarget::Program, false);
    s.SetTarget(CaptureTarget::File, false);
    EXPECT_EQ(s.targetType, 0);
}

// From these cases: an empty name and "Print Screen" give 44, and the match is case-sensitive. A
// single character gives its character code ('A' 65, '7' 55). "F" followed by digits gives 111
// plus the leading number (F1 112, F12 123, "F5x" 116, "Fx" 111), and an overflowing number clamps
// to INT_MAX.
TEST_F(SettingsTest, HotKeyCodeFromTheKeyName) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"", 44},
        {"Print Screen", 44},
        {"print screen", 111},
        {"A", 65},
        {"7", 55},
        {"F1", 112},
        {"F12", 123},
        {"F5x", 116},
        {"Fx", 111},
        {"F99999999999999999999", INT_MAX},
    };
    S s;
    for (const Case& c : cases) {
        s.hotKeyName = c.name;
        // One record is reused, since HotKeyCode depends only on hotKeyName.
        EXPECT_EQ(s.HotKeyCode(), c.code) << c.name;
    }
}

TEST_F(SettingsTest, AutoStartEntryIsCreatedKeptAndRemoved) {
    fake->executablePath = "/opt/Morvane Capture/kestrun";
    {
        S s;  // no store: autoRun defaults to on
        EXPECT_EQ(fake->autoStartWrites, 1);
        // The path contains a space, so Exec quotes it.
        EXPECT_NE(fake->autoStart.Find("\nExec=\"/opt/Morvane Capture/kestrun\" /h\n"), wxNOT_FOUND)
            << fake->autoStart;
    }
    {
        S s;  // identical entry: not rewritten
        EXPECT_EQ(fake->autoStartWrites, 1);
    }
    fake->autoStart.Replace("/opt/", "/usr/local/");  // moved program: refreshed
    {
        S s;
        EXPECT_EQ(fake->autoStartWrites, 2);
        EXPECT_NE(fake->autoStart.Find("/opt/Morvane Capture/kestrun"), wxNOT_FOUND);
    }
    // The store now turns AutoRun off, so the next start removes the entry.
    Store("System", "AutoRun", "0");
    {
        S s;
        EXPECT_FALSE(s.autoRun);
        EXPECT_TRUE(fake->autoStart.empty());
        EXPECT_EQ(fake->autoStartRemovals, 1);
        // SetAutoRun acts at once: turning it on writes the entry (the third write), and turning
        // it off removes it.
        s.SetAutoRun(true);
        EXPECT_EQ(fake->autoStartWrites, 3);
        s.SetAutoRun(false);
        EXPECT_TRUE(fake->autoStart.empty());
    }
}

// Switched off in the desktop's start-up settings: every line stays, only the
// command follows the program; an entry switched back on is rewritten whole.
TEST_F(SettingsTest, AutoStartEntrySwitchedOffByTheDesktopIsKept) {
    fake->executablePath = "/usr/lib/kestrun/kestrun";
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Kestrun\nExec=/old/kestrun /h\n"
         "TryExec=/old/kestrun\nHidden=true\nX-Custom=kept\n",
         "[Desktop Entry]\nType=Application\nName=Kestrun\nExec=/usr/lib/kestrun/kestrun /h\n"
         "TryExec=/usr/lib/kestrun/kestrun\nHidden=true\nX-Custom=kept\n"},
        {"[Desktop Entry]\nName=Kestrun\nExec=/old/kestrun /h\n"
         "X-GNOME-Autostart-enabled = false\n[Desktop Action x]\nExec=/other\n",
         "[Desktop Entry]\nTryExec=/usr/lib/kestrun/kestrun\nName=Kestrun\n"
         "Exec=/usr/lib/kestrun/kestrun /h\nX-GNOME-Autostart-enabled = false\n"
         "[Desktop Action x]\nExec=/other\n"},
    };
    for (const Case& c : cases) {
        fake->autoStart = c.before;
        {
            S s;
            EXPECT_TRUE(s.autoRun);
        }
        // Only Exec and TryExec follow the new path, and every other line stays as written. In the
        // second case, a TryExec line is added after the group header.
        EXPECT_EQ(fake->autoStart, c.after);
        // A second start finds the entry current and must not write again.
        const int writes = fake->autoStartWrites;
        {
            S s;  // refreshed already: left alone
        }
        EXPECT_EQ(fake->autoStartWrites, writes);
    }
    // Hidden=false and a switch in another group are not the user's "off".
    fake->autoStart = "[Desktop Entry]\nExec=/old/kestrun /h\nHidden=false\n[X]\nHidden=true\n";
    { S s; }
    // Neither switch marks the entry as off, so it is rewritten whole to the standard form.
    EXPECT_EQ(fake->autoStart, AutoStartEntry("/usr/lib/kestrun/kestrun", wxArrayString(1, "/h")));
}

TEST(AutoStartEntry, ExecQuotesTheProgramPath) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/lib/kestrun/kestrun", "Exec=/usr/lib/kestrun/kestrun /h"},
        {"/home/ann/my apps/kestrun", "Exec=\"/home/ann/my apps/kestrun\" /h"},
        {"/tmp/100%/kestrun", "Exec=/tmp/100%%/kestrun /h"},
        {"/tmp/$x/`y`/kestrun", "Exec=\"/tmp/\\\\$x/\\\\`y\\\\`/kestrun\" /h"},
        {"/tmp/a\"b/kestrun", "Exec=\"/tmp/a\\\\\"b/kestrun\" /h"},
        {"/tmp/back\\slash/kestrun", "Exec=\"/tmp/back\\\\\\\\slash/kestrun\" /h"},
    };
    for (const Case& c : cases) {
        // Inside quotes, "$", "`", "\"" and "\\" each get a backslash, and the entry's own string
        // escaping then doubles that backslash. So "$" appears in the text as two backslashes then
        // "$". A "%" is doubled, and a path without special characters is left bare.
        wxString entry = AutoStartEntry(wxString::FromUTF8(c.path), wxArrayString(1, "/h"));
        EXPECT_NE(entry.Find("\n" + wxString::FromUTF8(c.exec) + "\n"), wxNOT_FOUND)
            << c.path << "\n"
            << entry;
        // Every entry, quoted or not, starts with the group header.
        EXPECT_TRUE(entry.StartsWith("[Desktop Entry]\n"));
        EXPECT_NE(entry.Find("\nName=Kestrun\n"), wxNOT_FOUND);
    }
}

}  // namespace
