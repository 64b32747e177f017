// Output targets on the real display: the X clipboard read back by another program,
// the file, and the external program with the saved path as its one argument.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gui/DialogDriver.h"
#include "output/CaptureNotice.h"
#include "output/FileNaming.h"
#include "output/ImageFile.h"
#include "output/OutputTargets.h"
#include "platform/DesktopNotifier.h"
#include "platform/MessageBox.h"
#include "settings/CaptureSettings.h"
#include "support/SettingsRestorer.h"

namespace {
using testdialogs::WaitFor;

// Keeps the notices a capture shows, the handler of the last one, and the files the
// file manager was asked to show.
class RecordingNotifier : public platform::DesktopNotifier {
public:
    void Show(const Notice& notice, ActionHandler onAction) override {
        notices.push_back(notice);
        handlers.push_back(onAction);
        lastHandler = std::move(onAction);
    }
    void ShowInFileManager(const wxString& path) override { shownFiles.push_back(path); }
    std::vector<Notice> notices;
    std::vector<ActionHandler> handlers;
    ActionHandler lastHandler;
    std::vector<wxString> shownFiles;
};

// What a command printed, read while this process keeps serving the clipboard.
struct CommandOutput {
    int status = -1;
    std::vector<unsigned char> bytes;
};

CommandOutput RunServing(const wxString& command) {
    CommandOutput output;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        FILE* pipe = popen(command.utf8_str(), "r");
        if (pipe) {
            unsigned char buffer[65536];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.bytes.insert(output.bytes.end(), buffer, buffer + n);
            output.status = pclose(pipe);
        }
        done = true;
    });
    const bool finished = WaitFor([&] { return done.load(); }, 120000);
    reader.join();
    EXPECT_TRUE(finished) << command;
    return output;
}

wxString ClipboardTargets() {
    const CommandOutput out = RunServing("xclip -selection clipboard -t TARGETS -o 2>/dev/null");
    return out.status == 0
               ? wxString(reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size())
               : wxString();
}

wxImage ClipboardImage(const wxString& type = "image/png") {
    const CommandOutput out = RunServing("xclip -selection clipboard -t " + type + " -o");
    if (out.status != 0 || out.bytes.empty()) return wxImage();
    wxMemoryInputStream stream(out.bytes.data(), out.bytes.size());
    return wxImage(stream, type == "image/png" ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_BMP);
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

wxImage KnownPicture(int width, int height) {
    wxImage image(width, height);
    unsigned char* p = image.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 3) {
            p[0] = (x * 7 + y) & 0xff;
            p[1] = (y * 3) & 0xff;
            p[2] = (y >> 8) * 20 + (x & 1) * 100;
        }
    return image;
}

std::vector<wxString> FilesIn(const wxString& folder) {
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, "", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    names.Sort();
    return std::vector<wxString>(names.begin(), names.end());
}

std::vector<wxString> ReadLines(const wxString& path) {
    wxString text;
    if (!wxFileExists(path)) return {};
    wxFFile file(path, "r");
    if (!file.IsOpened() || !file.ReadAll(&text)) return {};
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void WriteScript(const wxString& path, const wxString& log) {
    wxFFile script(path, "w");
    // One line per call: the argument count, then each argument in brackets. The line
    // goes out in one write, so programs started at once never mix their lines.
    script.Write(
        "#!/bin/sh\nline=$#; for a in \"$@\"; do line=\"$line [$a]\"; done; "
        "printf '%s\\n' \"$line\" >> '" +
        log + "'\n");
    script.Close();
    chmod(path.fn_str(), 0755);
}

class OutputTargetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrun-targets.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = wxString(pattern) + "/";
        // Shell characters in the folder and the name must reach the program intact.
        folder = scratch + "shots 'a' \"b\" $HOME;`x`/";
        ASSERT_TRUE(wxMkdir(folder));
        ASSERT_TRUE(wxMkdir(scratch + "my tools"));
        program = scratch + "my tools/record args.sh";
        log = scratch + "program.log";
        WriteScript(program, log);

        CaptureSettings& s = Settings();
        s.captureFolderName = folder;
        s.autoFileName = "Capture Y-M-D h.m.s & 'x' | $y";
        s.createSubFolder = false;
        s.captureNameMethod = CaptureNameMethod::Auto;
        s.captureFileType = CaptureFileType::Png;
        s.targetProgram = program;
        s.lastSaveFolder.clear();
        s.notifyAfterCapture = true;
        auto recording = std::make_unique<RecordingNotifier>();
        notifier = recording.get();
        previousNotifier = platform::InstallNotifier(std::move(recording));
        previousClock = SetNameClock([] { return wxDateTime(5, wxDateTime::Mar, 2009, 14, 7, 9); });
        previousBox = platform::SetMessageBox(
            [this](const wxString& text, const wxString& caption, long, wxWindow*) {
                messages.push_back(caption + ": " + text);
                return wxOK;
            });
        // Nothing of ours on the clipboard from an earlier test.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
    }
    void TearDown() override {
        platform::InstallNotifier(std::move(previousNotifier));
        SetNameClock(previousClock);
        platform::SetMessageBox(previousBox);
        SetSaveAsRunner(nullptr);
        wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
    }

    // Waits for the program's log to hold `count` calls.
    std::vector<wxString> ProgramCalls(size_t count) {
        WaitFor([&] { return ReadLines(log).size() >= count; });
        return ReadLines(log);
    }

    wxString scratch, folder, program, log;
    RecordingNotifier* notifier = nullptr;
    std::unique_ptr<platform::DesktopNotifier> previousNotifier;
    // The automatic name at the fixed clock.
    const wxString autoName = "Capture 2009-03-05 14.07.09 & 'x' | $y";
    std::vector<wxString> messages;

private:
    testsupport::SettingsRestorer restoreSettings;
    NameClock previousClock;
    platform::MessageBoxFunction previousBox;
};

TEST_F(OutputTargetsTest, TargetTypeZeroPutsThePictureOnTheClipboardOnly) {
    Settings().targetType = 0;
    const wxImage picture = KnownPicture(97, 61);
    SendToTargets(picture);
    const wxString targets = ClipboardTargets();
    EXPECT_TRUE(targets.Contains("image/png")) << targets;
    EXPECT_TRUE(targets.Contains("image/bmp")) << targets;
    EXPECT_TRUE(SamePixels(ClipboardImage(), picture));
    EXPECT_TRUE(SamePixels(ClipboardImage("image/bmp"), picture));
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_TRUE(ReadLines(log).empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputTargetsTest, UncreatedPictureDeliversNothing) {
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program;
    SendToTargets(wxImage());
    EXPECT_FALSE(ClipboardTargets().Contains("image/png"));
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputTargetsTest, ProgramAloneGetsTheSavedPathAsOneArgument) {
    Settings().targetType = CaptureTarget::Program;
    const wxImage picture = KnownPicture(40, 30);
    SendToTargets(picture);
    const std::vector<wxString> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], folder + "Capture 2009-03-05 14.07.09 & 'x' | $y.png");
    EXPECT_EQ(ProgramCalls(1), std::vector<wxString>{"1 [" + files[0] + "]"});
    EXPECT_TRUE(SamePixels(wxImage(files[0]), picture));
    EXPECT_FALSE(ClipboardTargets().Contains("image/png")) << "no clipboard without its bit";
    EXPECT_TRUE(messages.empty());
}

// A text that is not one executable is split as a shell would split it; the words
// and the file path reach the program exactly, and no shell reads any of them.
TEST_F(OutputTargetsTest, ProgramTextWithArgumentsIsSplitIntoWords) {
    ASSERT_TRUE(wxMkdir(scratch + "bin"));
    WriteScript(scratch + "bin/flatpak", log);
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", scratch + "bin:" + path);
    Settings().targetType = CaptureTarget::Program;
    const wxString texts[] = {
        "flatpak run org.gimp.GIMP",
        "'" + program + "' -n \"two  words\" $HOME;`id` 'it''s'",
    };
    const wxString arguments[] = {
        "3 [run] [org.gimp.GIMP]",
        "5 [-n] [two  words] [$HOME;`id`] [its]",
    };
    for (const wxString& text : texts) {
        Settings().targetProgram = text;
        SendToTargets(KnownPicture(8, 8));
    }
    const std::vector<wxString> calls = ProgramCalls(2);
    wxSetEnv("PATH", path);
    const std::vector<wxString> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    // Started asynchronously: the two calls may log in either order.
    std::vector<wxString> expected{arguments[0] + " [" + files[0] + "]",
                                   arguments[1] + " [" + files[1] + "]"};
    std::vector<wxString> logged = calls;
    std::sort(expected.begin(), expected.end());
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputTargetsTest, CapturesInTheSameSecondGetNumberedFiles) {
    Settings().targetType = CaptureTarget::File | CaptureTarget::Program;
    Settings().captureFileType = CaptureFileType::Jpg;
    for (int i = 0; i < 3; ++i) SendToTargets(KnownPicture(20 + i, 10));
    const wxString base = folder + "Capture 2009-03-05 14.07.09 & 'x' | $y";
    EXPECT_EQ(FilesIn(folder),
              (std::vector<wxString>{base + ".jpg", base + "[1].jpg", base + "[2].jpg"}));
    for (int i = 0; i < 3; ++i) {
        const wxString name = i == 0 ? base + ".jpg" : wxString::Format("%s[%d].jpg", base, i);
        EXPECT_EQ(wxImage(name).GetWidth(), 20 + i) << name;
    }
    EXPECT_EQ(ProgramCalls(3).size(), 3u);
}

TEST_F(OutputTargetsTest, EmptyProgramOpensTheFileWithTheDesktopOpener) {
    // A stand-in for xdg-open first on the search path.
    ASSERT_TRUE(wxMkdir(scratch + "bin"));
    WriteScript(scratch + "bin/xdg-open", log);
    wxString path;
    wxGetEnv("PATH", &path);
    wxSetEnv("PATH", scratch + "bin:" + path);
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::Program;
    Settings().targetProgram = "";
    SendToTargets(KnownPicture(8, 8));
    const std::vector<wxString> calls = ProgramCalls(1);
    wxSetEnv("PATH", path);
    const std::vector<wxString> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(calls, std::vector<wxString>{"1 [" + files[0] + "]"});
}

TEST_F(OutputTargetsTest, FailedSaveShowsTheMessageAndStartsNoProgram) {
    // A regular file where the folder should be: no one, not even root, writes there.
    wxFFile(scratch + "not a folder", "w").Write("x");
    Settings().captureFolderName = scratch + "not a folder/";
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program;
    const wxImage picture = KnownPicture(30, 20);
    {
        wxLogNull quiet;  // the folder creation failure goes to the log
        SendToTargets(picture);
    }
    // The box says which file and why.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Message: Failed to save image file!\n")) << messages[0];
    EXPECT_TRUE(messages[0].Contains(scratch + "not a folder/Capture")) << messages[0];
    EXPECT_TRUE(messages[0].Contains("The folder does not exist.")) << messages[0];
    EXPECT_TRUE(SamePixels(ClipboardImage(), picture)) << "the clipboard comes first";
    // A good save afterwards: its call is the only one the program ever sees.
    Settings().captureFolderName = folder;
    SendToTargets(picture);
    const std::vector<wxString> calls = ProgramCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].StartsWith("1 [" + folder)) << calls[0];
    EXPECT_EQ(FilesIn(scratch + "my tools").size(), 1u);
}

// A name too long for the file system, and a file without write permission in a
// folder that takes no new files: the box names the file and the reason.
TEST_F(OutputTargetsTest, FailedSaveSaysWhichFileAndWhy) {
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    Settings().targetType = CaptureTarget::File;
    const wxString tooLong = folder + wxString('n', 300) + ".png";
    SetSaveAsRunner([&](wxFileDialog&) { return tooLong; });
    SendToTargets(KnownPicture(8, 8));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Message: Failed to save image file!\n")) << messages[0];
    EXPECT_TRUE(messages[0].Contains(tooLong)) << messages[0];
    EXPECT_TRUE(messages[0].Contains("The file name is too long.")) << messages[0];

    if (geteuid() != 0) {  // root writes anywhere
        const wxString locked = scratch + "locked/";
        ASSERT_TRUE(wxMkdir(locked));
        ASSERT_TRUE(wxFFile(locked + "old.png", "w").Write("old"));
        chmod((locked + "old.png").fn_str(), 0444);
        chmod(locked.fn_str(), 0555);
        SetSaveAsRunner([&](wxFileDialog&) { return locked + "old.png"; });
        messages.clear();
        SendToTargets(KnownPicture(8, 8));
        chmod(locked.fn_str(), 0755);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Contains("You have no permission to write there.")) << messages[0];
    }
}

TEST_F(OutputTargetsTest, SaveAsDialogCancelledWritesNothingAndSaysNothing) {
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::File;
    int shown = 0;
    SetSaveAsRunner([&](wxFileDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.GetMessage(), "Save as ...");
        EXPECT_EQ(wxFileName::DirName(dialog.GetDirectory()).GetFullPath(), folder);
        EXPECT_EQ(dialog.GetFilename(), autoName + ".png");
        EXPECT_EQ(dialog.GetWildcard(), "png files (*.png)|*.png");
        EXPECT_TRUE(dialog.HasFdFlag(wxFD_SAVE));
        EXPECT_TRUE(dialog.HasFdFlag(wxFD_OVERWRITE_PROMPT));
        return wxString();
    });
    const wxImage picture = KnownPicture(12, 9);
    SendToTargets(picture);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(SamePixels(ClipboardImage(), picture));
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_TRUE(messages.empty());
}

// After each capture a notice says where the picture went, with a thumbnail; its
// actions open the file, show it in the file manager or copy its path. Off in the
// settings, none is shown.
TEST_F(OutputTargetsTest, NoticeSaysWhereThePictureWentAndActsOnIt) {
    // Left half red, right half blue: the thumbnail keeps both, at most 256 wide.
    wxImage picture(600, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x)
            x < 300 ? picture.SetRGB(x, y, 255, 0, 0) : picture.SetRGB(x, y, 0, 0, 255);

    Settings().targetType = CaptureTarget::Clipboard;
    SendToTargets(picture);
    ASSERT_EQ(notifier->notices.size(), 1u);
    const auto& copied = notifier->notices[0];
    EXPECT_EQ(copied.title, "Screen captured");
    EXPECT_EQ(copied.body, "Copied to the clipboard");
    ASSERT_EQ(copied.actions.size(), 1u);
    EXPECT_EQ(copied.actions[0].first, "edit");
    ASSERT_EQ(copied.thumbnail.GetSize(), wxSize(256, 43));
    EXPECT_EQ(wxColour(copied.thumbnail.GetRed(10, 20), copied.thumbnail.GetGreen(10, 20),
                       copied.thumbnail.GetBlue(10, 20)),
              wxColour(255, 0, 0));
    EXPECT_EQ(wxColour(copied.thumbnail.GetRed(245, 20), copied.thumbnail.GetGreen(245, 20),
                       copied.thumbnail.GetBlue(245, 20)),
              wxColour(0, 0, 255));

    // A screen's worth is picked down before it is averaged: the same halves, and a
    // thin line (every pixel of 16 rows) still shows, paler.
    wxImage screen(3840, 2160);
    for (int y = 0; y < 2160; ++y)
        for (int x = 0; x < 3840; ++x) {
            const bool line = y >= 1000 && y < 1016;
            line       ? screen.SetRGB(x, y, 0, 0, 0)
            : x < 1920 ? screen.SetRGB(x, y, 255, 0, 0)
                       : screen.SetRGB(x, y, 0, 0, 255);
        }
    const wxImage small = CaptureThumbnail(screen);
    ASSERT_EQ(small.GetSize(), wxSize(256, 144));
    EXPECT_EQ(wxColour(small.GetRed(10, 20), small.GetGreen(10, 20), small.GetBlue(10, 20)),
              wxColour(255, 0, 0));
    EXPECT_EQ(wxColour(small.GetRed(245, 20), small.GetGreen(245, 20), small.GetBlue(245, 20)),
              wxColour(0, 0, 255));
    EXPECT_LT(small.GetRed(10, 1008 * 144 / 2160), 200);

    Settings().targetType = CaptureTarget::File;
    SendToTargets(picture);
    ASSERT_EQ(notifier->notices.size(), 2u);
    const auto& saved = notifier->notices[1];
    const std::vector<wxString> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(saved.body, wxFileName(files[0]).GetFullName());
    std::vector<wxString> keys;
    for (const auto& action : saved.actions) keys.push_back(action.first);
    const std::vector<wxString> expectedKeys = {"default", "open", "show-in-folder", "copy-path",
                                                "edit"};
    EXPECT_EQ(keys, expectedKeys);
    ASSERT_TRUE(notifier->lastHandler);
    notifier->lastHandler("show-in-folder");
    EXPECT_EQ(notifier->shownFiles, std::vector<wxString>{files[0]});
    notifier->lastHandler("copy-path");
    const CommandOutput text = RunServing("xclip -selection clipboard -o");
    EXPECT_EQ(
        wxString::FromUTF8(reinterpret_cast<const char*>(text.bytes.data()), text.bytes.size()),
        files[0]);

    // A cancelled Save-as with the clipboard on still says where the picture went.
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::File;
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    SetSaveAsRunner([](wxFileDialog&) { return wxString(); });
    SendToTargets(picture);
    ASSERT_EQ(notifier->notices.size(), 3u);
    EXPECT_EQ(notifier->notices[2].body, "Copied to the clipboard");

    Settings().notifyAfterCapture = false;
    Settings().captureNameMethod = CaptureNameMethod::Auto;
    SendToTargets(picture);
    EXPECT_EQ(notifier->notices.size(), 3u);
    EXPECT_TRUE(messages.empty());
}

// Edit on a notice hands its capture to the editor: the picture itself while it is
// among the last few, then the file written from it, and where there is neither, a
// word instead of nothing. Without an editor no notice offers Edit.
TEST_F(OutputTargetsTest, EditOnANoticeOpensItsCapture) {
    std::vector<wxImage> edited;
    const NoticeEditor previous =
        SetNoticeEditor([&](const wxImage& picture) { edited.push_back(picture); });
    auto pictureOf = [](unsigned char shade) {
        wxImage picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) picture.SetRGB(x, y, shade, x * 6, y * 8);
        return picture;
    };
    Settings().targetType = CaptureTarget::Clipboard;
    SendToTargets(pictureOf(10));
    Settings().targetType = CaptureTarget::File;
    SendToTargets(pictureOf(20));
    ASSERT_EQ(notifier->handlers.size(), 2u);
    notifier->handlers[1]("edit");
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_TRUE(SamePixels(edited[0], pictureOf(20)));

    // Three later captures push both out of memory.
    for (unsigned char shade : {30, 40, 50}) SendToTargets(pictureOf(shade));
    notifier->handlers[4]("edit");
    notifier->handlers[1]("edit");
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_TRUE(SamePixels(edited[1], pictureOf(50)));
    EXPECT_TRUE(SamePixels(edited[2], pictureOf(20)));  // read back from its file
    EXPECT_TRUE(messages.empty());
    notifier->handlers[0]("edit");
    EXPECT_EQ(edited.size(), 3u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find("capture it again"), wxNOT_FOUND) << messages[0];

    SetNoticeEditor(nullptr);
    SendToTargets(pictureOf(60));
    for (const auto& action : notifier->notices.back().actions) EXPECT_NE(action.first, "edit");
    SetNoticeEditor(previous);
}

// The dialog opens where the user last saved through it, while that folder exists,
// and proposes the automatic name.
TEST_F(OutputTargetsTest, SaveAsOpensInTheFolderLastSavedTo) {
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    Settings().captureFileType = CaptureFileType::Jpg;
    Settings().targetType = CaptureTarget::File;
    const wxString elsewhere = scratch + "elsewhere";
    ASSERT_TRUE(wxMkdir(elsewhere));
    std::vector<std::pair<wxString, wxString>> opened;  // folder, name
    wxString answer = elsewhere + "/first.jpg";
    SetSaveAsRunner([&](wxFileDialog& dialog) {
        opened.emplace_back(wxFileName::DirName(dialog.GetDirectory()).GetFullPath(),
                            dialog.GetFilename());
        return answer;
    });
    SendToTargets(KnownPicture(6, 4));
    EXPECT_TRUE(wxFileExists(elsewhere + "/first.jpg"));
    EXPECT_EQ(Settings().lastSaveFolder, elsewhere);
    answer.clear();
    SendToTargets(KnownPicture(6, 4));
    wxFileName::Rmdir(elsewhere, wxPATH_RMDIR_RECURSIVE);
    SendToTargets(KnownPicture(6, 4));  // gone: the capture folder again
    const std::vector<std::pair<wxString, wxString>> expected = {
        {folder, autoName + ".jpg"},
        {elsewhere + "/", autoName + ".jpg"},
        {folder, autoName + ".jpg"}};
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutputTargetsTest, SaveAsAnswerIsWrittenWithTheFilterExtension) {
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    Settings().captureFileType = CaptureFileType::Bmp;
    Settings().targetType = CaptureTarget::File | CaptureTarget::Program;
    SetSaveAsRunner([&](wxFileDialog&) { return folder + "chosen name"; });
    const wxImage picture = KnownPicture(12, 9);
    SendToTargets(picture);
    EXPECT_EQ(FilesIn(folder), std::vector<wxString>{folder + "chosen name.bmp"});
    EXPECT_TRUE(SamePixels(wxImage(folder + "chosen name.bmp"), picture));
    EXPECT_EQ(ProgramCalls(1), std::vector<wxString>{"1 [" + folder + "chosen name.bmp]"});

    // The same answer again: the appended name now exists, so the user is asked
    // again; saying no writes nothing.
    platform::SetMessageBox(
        [this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            messages.push_back(caption + ": " + text);
            return wxNO;
        });
    SendToTargets(KnownPicture(5, 5));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Contains("already exists")) << messages[0];
    EXPECT_EQ(wxImage(folder + "chosen name.bmp").GetWidth(), 12);
}

TEST_F(OutputTargetsTest, PictureTallerThanAnyBitmapReachesClipboardFileAndProgram) {
    Settings().targetType = CaptureTarget::Clipboard | CaptureTarget::Program;
    const wxImage picture = KnownPicture(120, 60000);
    SendToTargets(picture);
    EXPECT_TRUE(SamePixels(ClipboardImage(), picture));
    const std::vector<wxString> files = FilesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(SamePixels(wxImage(files[0]), picture));
    EXPECT_EQ(ProgramCalls(1), std::vector<wxString>{"1 [" + files[0] + "]"});
}
}  // namespace

namespace {
// The real Save-as dialog of the desktop: accepting its defaults saves the automatic
// name in the capture folder.
TEST_F(OutputTargetsTest, RealSaveAsDialogDefaultsSaveTheAutomaticNameInTheCaptureFolder) {
    Settings().captureNameMethod = CaptureNameMethod::AskFor;
    Settings().targetType = CaptureTarget::File;
    std::atomic<bool> stop{false};
    std::thread user([&] {
        // Like a user: wait for the dialog, then press Enter in it.
        while (!stop) {
            FILE* search =
                popen("xdotool search --onlyvisible --name '^Save as \\.\\.\\.$' 2>/dev/null", "r");
            char id[64] = {0};
            const bool found = search && fgets(id, sizeof id, search);
            if (search) pclose(search);
            if (found) {
                const wxString window = wxString(id).Trim();
                // A press that did not land is made again on the next round.
                [[maybe_unused]] const int pressed = system(
                    ("xdotool windowactivate --sync " + window + " key --clearmodifiers Return")
                        .utf8_str());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    const wxImage picture = KnownPicture(16, 16);
    SendToTargets(picture);
    stop = true;
    user.join();
    const wxString saved = folder + autoName + ".png";
    EXPECT_EQ(FilesIn(folder), std::vector<wxString>{saved});
    EXPECT_TRUE(SamePixels(wxImage(saved), picture));
    EXPECT_TRUE(messages.empty());
}
}  // namespace
