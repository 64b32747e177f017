// Test surroundings shared by the GUI tests: waiting with the toolkit running,
// environment variables set for a scope, private scratch folders and stand-in
// commands on the search path.
#pragma once

#include <sys/stat.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Runs the toolkit's events until the condition holds or the time-out passes.
inline bool YieldUntil(const std::function<bool()>& condition, int timeoutMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return condition();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Sets an environment variable for the life of the holder, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const wxString& name, const wxString& value) : name(name) {
        had = wxGetEnv(name, &old);
        wxSetEnv(name, value);
    }
    ~ScopedEnv() {
        if (had)
            wxSetEnv(name, old);
        else
            wxUnsetEnv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    wxString name, old;
    bool had = false;
};

// A new folder under the temporary folder with exactly the given access mode (a
// runtime folder must be private, say), removed with its content at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const wxString& prefix = "kestrun", mode_t mode = 0700) {
        path = wxFileName::CreateTempFileName(prefix);
        wxRemoveFile(path);
        wxFileName::Mkdir(path, mode);
        ::chmod(path.fn_str(), mode);
    }
    ~ScratchFolder() { wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const wxString& Path() const { return path; }
    wxString operator/(const wxString& name) const { return path + "/" + name; }

private:
    wxString path;
};

// A shell script standing in for the command `name`, found first on the search
// path while the holder lives.
class FakeCommand {
public:
    FakeCommand(const wxString& name, const wxString& script)
        : folder("kestrun-bin"), searchPath("PATH", folder.Path() + ":" + CurrentPath()) {
        const wxString file = folder / name;
        {
            wxFFile out(file, "w");
            out.Write("#!/bin/sh\n" + script);
        }
        ::chmod(file.fn_str(), 0700);
    }

    // A file in the command's folder, for the script to leave its record in.
    wxString File(const wxString& name) const { return folder / name; }

private:
    static wxString CurrentPath() {
        wxString path;
        wxGetEnv("PATH", &path);
        return path;
    }
    ScratchFolder folder;
    ScopedEnv searchPath;
};

}  // namespace testsupport
