// The X11 platform's runtime folder, window activation and the desktop opener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/X11Platform.h"

namespace {

// Runs the toolkit's events until the condition holds or the time-out passes.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Sets an environment variable for the life of the holder.
class EnvVar {
public:
    EnvVar(const wxString& name, const wxString& value) : name(name) {
        had = wxGetEnv(name, &old);
        wxSetEnv(name, value);
    }
    ~EnvVar() {
        if (had)
            wxSetEnv(name, old);
        else
            wxUnsetEnv(name);
    }

private:
    wxString name, old;
    bool had = false;
};

wxString MakeTempFolder(mode_t mode) {
    wxString folder = wxFileName::CreateTempFileName("kestrun-rt");
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, mode);
    ::chmod(folder.fn_str(), mode);
    return folder;
}

}  // namespace

TEST(InstancePlatform, RuntimeFolderIsPrivate) {
    platform::X11Platform x11;
    wxString privateFolder = MakeTempFolder(0700);
    {
        EnvVar env("XDG_RUNTIME_DIR", privateFolder);
        EXPECT_EQ(x11.RuntimeFolder(), privateFolder);
    }
    // A session folder others can enter is not used: an own private folder instead.
    wxString openFolder = MakeTempFolder(0755);
    {
        EnvVar env("XDG_RUNTIME_DIR", openFolder);
        wxString folder = x11.RuntimeFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder, openFolder);
        struct stat info;
        ASSERT_EQ(::lstat(folder.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u);
        EXPECT_EQ(info.st_uid, ::getuid());
    }
    wxFileName::Rmdir(privateFolder);
    wxFileName::Rmdir(openFolder);
}

TEST(InstancePlatform, ActivateWindowRaisesAndDeiconifiesThroughTheWindowManager) {
    platform::X11Platform x11;
    auto* first = new wxFrame(nullptr, wxID_ANY, "kestrun activate first");
    auto* second = new wxFrame(nullptr, wxID_ANY, "kestrun activate second");
    first->Show();
    second->Show();
    ASSERT_TRUE(WaitFor([&] { return x11.NativeWindow(first) && x11.NativeWindow(second); }));

    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(second)));
    ASSERT_TRUE(WaitFor([&] { return second->IsActive(); }));
    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(first)));
    EXPECT_TRUE(WaitFor([&] { return first->IsActive() && !second->IsActive(); }));

    // Iconized: the request alone brings it back.
    first->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return first->IsIconized(); }));
    ASSERT_TRUE(x11.ActivateWindow(x11.NativeWindow(first)));
    EXPECT_TRUE(WaitFor([&] { return first->IsActive() && !first->IsIconized(); }));

    // A window that no longer exists is not an error that ends the program.
    EXPECT_TRUE(x11.ActivateWindow(0x7ffffff0));
    first->Destroy();
    second->Destroy();
    wxTheApp->Yield(true);
}

TEST(InstancePlatform, OpenerGetsTheAddressAsOneWordAndOnlyWebAddresses) {
    platform::X11Platform x11;
    wxString bin = MakeTempFolder(0700);
    wxString record = bin + "/opened.txt";
    {
        wxFFile script(bin + "/xdg-open", "w");
        script.Write("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + ".tmp'\nmv '" +
                     record + ".tmp' '" + record + "'\n");
    }
    ::chmod((bin + "/xdg-open").fn_str(), 0700);
    wxString path;
    wxGetEnv("PATH", &path);
    EnvVar env("PATH", bin + ":" + path);

    EXPECT_FALSE(x11.OpenAddress("file:///etc/passwd"));
    EXPECT_FALSE(x11.OpenAddress("javascript:alert(1)"));
    EXPECT_FALSE(x11.OpenAddress("--help"));
    EXPECT_FALSE(wxFileExists(record));

    wxString address = "https://example.invalid/dl?a=1&b='x' \"y\";$(true)";
    ASSERT_TRUE(x11.OpenAddress(address));
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(record); }));
    wxFFile file(record);
    wxString text;
    file.ReadAll(&text);
    EXPECT_EQ(text, "1|" + address);
    file.Close();
    wxRemoveFile(record);

    ASSERT_TRUE(x11.OpenFile(bin + "/a picture;.png"));
    ASSERT_TRUE(WaitFor([&] { return wxFileExists(record); }));
    wxFFile opened(record);
    opened.ReadAll(&text);
    EXPECT_EQ(text, "1|" + bin + "/a picture;.png");
    opened.Close();
    wxRemoveFile(record);
    wxRemoveFile(bin + "/xdg-open");
    wxFileName::Rmdir(bin);
}
