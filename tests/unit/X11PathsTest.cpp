// The X11 platform's folders and autostart file, against a temporary home.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/X11Platform.h"

namespace {

// A temporary HOME and XDG_CONFIG_HOME for one test; the real ones come back after.
class X11PathsTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder under /tmp. mkdtemp replaces the six X characters in place, so
    // `pattern` then holds the created path, and a failure ends the test before any environment
    // variable has been changed.
    void SetUp() override {
        char pattern[] = "/tmp/kestrun-paths.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        home = pattern;
        // The old values are saved before being overwritten, so TearDown can put them back, or
        // unset a variable that was absent to begin with.
        Keep("HOME", savedHome);
        Keep("XDG_CONFIG_HOME", savedConfig);
        setenv("HOME", home.utf8_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/cfg").utf8_str(), 1);
        // The config home has to exist before UserDirs writes into it; the autostart folder below
        // it is left for WriteAutoStart to create.
        wxMkdir(home + "/cfg");
    }
    void TearDown() override {
        Restore("HOME", savedHome);
        Restore("XDG_CONFIG_HOME", savedConfig);
        // Removes the whole temporary home, including the autostart and documents folders that the
        // platform created during the test.
        wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    }
    static void Keep(const char* name, std::unique_ptr<std::string>& saved) {
        if (const char* value = std::getenv(name)) saved = std::make_unique<std::string>(value);
    }
    static void Restore(const char* name, const std::unique_ptr<std::string>& saved) {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    // Writes user-dirs.dirs in the config home, with a comment line before `line`. Each call
    // replaces the earlier file.
    void UserDirs(const std::string& line) {
        std::ofstream((home + "/cfg/user-dirs.dirs").fn_str()) << "# written by a test\n"
                                                               << line << "\n";
    }

    wxString home;
    std::unique_ptr<std::string> savedHome, savedConfig;
    // A plain platform object that is never installed: these tests call only its path and
    // autostart methods.
    platform::X11Platform x11;
};

TEST_F(X11PathsTest, AutoStartFileIsWrittenReadAndRemoved) {
    const wxString file = home + "/cfg/autostart/Kestrun.desktop";
    // Before any write there is no file, so reading gives an empty string and removing still
    // reports success.
    EXPECT_EQ(x11.ReadAutoStart(), "");
    EXPECT_TRUE(x11.RemoveAutoStart()) << "nothing to remove counts as removed";

    // The entry holds quotes, a space, backslashes and a dollar sign, to check that the text is
    // stored and read back byte for byte.
    const wxString entry = "[Desktop Entry]\nName=Kestrun\nExec=\"/a b/k\\\\$\" /h\n";
    ASSERT_TRUE(x11.WriteAutoStart(entry));  // creates the autostart folder
    EXPECT_TRUE(wxFileExists(file));
    EXPECT_EQ(x11.ReadAutoStart(), entry);

    // Overwriting replaces the whole file. Exactly one file in the folder afterwards shows that
    // the write left no temporary file behind.
    ASSERT_TRUE(x11.WriteAutoStart("[Desktop Entry]\n"));
    EXPECT_EQ(x11.ReadAutoStart(), "[Desktop Entry]\n");
    wxArrayString files;
    EXPECT_EQ(wxDir::GetAllFiles(home + "/cfg/autostart", &files), 1u) << "no temporary left";

    EXPECT_TRUE(x11.RemoveAutoStart());
    EXPECT_FALSE(wxFileExists(file));
    EXPECT_EQ(x11.ReadAutoStart(), "");
}

TEST_F(X11PathsTest, DocumentsFolderFollowsTheUserDirs) {
    struct Case {
        const char* userDirs;  // nullptr: no user-dirs.dirs file
        const char* expected;  // relative to home
    } cases[] = {
        {nullptr, "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "/Documents"},  // the home itself: none named
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"", "/Documents"},
    };
    // Each case starts with no user-dirs.dirs, so one case's file cannot affect the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs.dirs");
        if (wxFileExists(home + "/cfg/user-dirs.dirs")) wxRemoveFile(home + "/cfg/user-dirs.dirs");
        if (c.userDirs) UserDirs(c.userDirs);
        // A documents entry that points at the home itself, or no documents entry at all, falls
        // back to Documents under the home. The folder is created either way.
        EXPECT_EQ(x11.DocumentsFolder(), home + c.expected);
        EXPECT_TRUE(wxDirExists(home + c.expected)) << "created when missing";
    }
    // An absolute path, not written with $HOME, is taken as it stands.
    UserDirs("XDG_DOCUMENTS_DIR=\"" + std::string(home.utf8_str()) + "/abs/docs\"");
    EXPECT_EQ(x11.DocumentsFolder(), home + "/abs/docs");
}

TEST_F(X11PathsTest, UserConfigFolderIsUnderTheConfigHome) {
    EXPECT_EQ(x11.UserConfigFolder(), home + "/cfg/kestrun/");
    // A relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(x11.UserConfigFolder(), home + "/.config/kestrun/");
}

}  // namespace
