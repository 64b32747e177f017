// The X11 platform's runtime folder, window activation and the desktop opener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/frame.h>

#include "platform/X11Platform.h"
#include "support/TestEnvironment.h"

using testsupport::FakeCommand;
using testsupport::ScopedEnv;
using testsupport::ScratchFolder;
using testsupport::YieldUntil;

// RuntimeFolder takes XDG_RUNTIME_DIR as it is when the folder is private, and otherwise returns a
// folder of its own, which is checked with lstat so that a link does not count as the directory.
TEST(InstancePlatform, RuntimeFolderIsPrivate) {
    platform::X11Platform x11;
    ScratchFolder privateFolder("kestrun-rt", 0700);
    {
        ScopedEnv env("XDG_RUNTIME_DIR", privateFolder.Path());
        EXPECT_EQ(x11.RuntimeFolder(), privateFolder.Path());
    }
    // A session folder others can enter is not used: an own private folder instead.
    ScratchFolder openFolder("kestrun-rt", 0755);
    {
        ScopedEnv env("XDG_RUNTIME_DIR", openFolder.Path());
        wxString folder = x11.RuntimeFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder, openFolder.Path());
        struct stat info;
        ASSERT_EQ(::lstat(folder.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // No permission bits for group or others: a 0700 folder passes, a 0755 one fails.
        EXPECT_EQ(info.st_mode & 077, 0u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
}

TEST(InstancePlatform, ActivateWindowRaisesAndDeiconifiesThroughTheWindowManager) {
    platform::X11Platform x11;
    auto* first = new wxFrame(nullptr, wxID_ANY, "kestrun activate first");
    auto* second = new wxFrame(nullptr, wxID_ANY, "kestrun activate second");
    first->Show();
    second->Show();
    // NativeWindow gives 0 until the toolkit has created each frame's server window, so the test
    // waits for both.
    ASSERT_TRUE(YieldUntil([&] { return x11.NativeWindow(first) && x11.NativeWindow(second); }));

    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(second)));
    // Activation goes through the window manager and arrives later, hence the wait for IsActive.
    ASSERT_TRUE(YieldUntil([&] { return second->IsActive(); }));
    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(first)));
    EXPECT_TRUE(YieldUntil([&] { return first->IsActive() && !second->IsActive(); }));

    // Iconized: the request alone brings it back.
    first->Iconize(true);
    ASSERT_TRUE(YieldUntil([&] { return first->IsIconized(); }));
    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(first)));
    EXPECT_TRUE(YieldUntil([&] { return first->IsActive() && !first->IsIconized(); }));

    // A window that no longer exists is not an error that ends the program.
    EXPECT_TRUE(x11.ActivateWindow(0x7ffffff0));
    first->Destroy();
    second->Destroy();
    // Lets the pending destruction of both frames run before the next test.
    wxTheApp->Yield(true);
}

TEST(InstancePlatform, OpenerGetsTheAddressAsOneWordAndOnlyWebAddresses) {
    platform::X11Platform x11;
    FakeCommand opener("xdg-open",
                       "printf '%s|%s' \"$#\" \"$1\" > \"${0%/*}/opened.tmp\"\n"
                       "mv \"${0%/*}/opened.tmp\" \"${0%/*}/opened.txt\"\n");
    const wxString record = opener.File("opened.txt");
    // Each call waits for a new record and deletes it, so the next call waits for the next
    // opening.
    auto opened = [&] {
        wxString text;
        EXPECT_TRUE(YieldUntil([&] { return wxFileExists(record); }));
        wxFFile file(record);
        file.ReadAll(&text);
        wxRemoveFile(record);
        return text;
    };

    EXPECT_FALSE(x11.OpenAddress("file:///etc/passwd"));
    EXPECT_FALSE(x11.OpenAddress("javascript:alert(1)"));
    EXPECT_FALSE(x11.OpenAddress("--help"));
    // White space would split the address for the opener.
    EXPECT_FALSE(x11.OpenAddress("https://example.invalid/a b"));
    // None of the refused addresses started the opener.
    EXPECT_FALSE(wxFileExists(record));

    wxString address = "https://example.invalid/dl?a=1&b='x'\"y\";$(true)|`id`";
    ASSERT_TRUE(x11.OpenAddress(address));
    // "1|" followed by the unchanged address shows that quotes, $(…), pipes and backquotes arrived
    // as one argument, with no shell interpreting them.
    EXPECT_EQ(opened(), "1|" + address);

    const wxString picture = opener.File("a picture;.png");
    ASSERT_TRUE(x11.OpenFile(picture));
    EXPECT_EQ(opened(), "1|" + picture);
}
