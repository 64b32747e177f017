// Program start for the Program target: argument vector, no shell, no waiting.
#include "output/ExternalProgram.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "platform/Platform.h"

namespace {
// The program's file, found as execvp would find it; empty when there is none.
wxString FindProgram(const wxString& program) {
    if (program.Contains("/")) return wxFileName::IsFileExecutable(program) ? program : wxString();
    wxString path;
    if (!wxGetEnv("PATH", &path)) path = "/usr/local/bin:/usr/bin:/bin";
    for (const wxString& folder : wxSplit(path, ':', '\0')) {
        const wxString candidate = (folder.empty() ? wxString(".") : folder) + "/" + program;
        if (wxFileName::IsFileExecutable(candidate) && !wxDirExists(candidate)) return candidate;
    }
    return wxString();
}

bool Launch(const wxString& program, const wxString& path) {
    const wxString file = FindProgram(program);
    if (file.empty()) {
        wxLogError("Failed to execute '%s': the program was not found or cannot be run.", program);
        return false;
    }
    // The file path is one argument, never split or quoted.
    const wxCharBuffer fileArg = file.fn_str();
    const wxCharBuffer pathArg = path.fn_str();
    const char* const argv[] = {fileArg.data(), pathArg.data(), nullptr};
    const long pid = wxExecute(argv, wxEXEC_ASYNC);
    if (pid <= 0) {
        wxLogError("Failed to execute '%s'.", program);
        return false;
    }
    return true;
}
}  // namespace

bool StartProgramWithFile(const wxString& program, const wxString& path) {
    return Launch(program, path);
}

bool OpenWithDefaultApplication(const wxString& path) {
    if (platform::Get().OpenFile(path)) return true;
    // No desktop opener: the toolkit's own way, which reports its failures.
    return wxLaunchDefaultApplication(path);
}
