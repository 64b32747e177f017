// Executable, documents and per-user settings folders, the XDG autostart entry,
// and the last words when the display goes away.
#include <X11/Xlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/SafeFile.h"
#include "platform/X11Platform.h"

namespace platform {
namespace {

wxString WithSlash(wxString folder) {
    if (!folder.EndsWith("/")) folder += "/";
    return folder;
}

wxString HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? wxString::FromUTF8(home) : wxGetHomeDir();
}

// $XDG_CONFIG_HOME when it is an absolute path (the base-dir rules ignore
// relative ones), else ~/.config.
wxString ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return wxString::FromUTF8(config);
    return HomeFolder() + "/.config";
}

wxString AutoStartPath() {
    return ConfigHome() + "/autostart/Kestrun.desktop";
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs ("$HOME/..." or an absolute path).
wxString XdgDocumentsDir() {
    std::ifstream in((ConfigHome() + "/user-dirs.dirs").fn_str());
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        auto quote = value.find('"');
        if (quote == std::string::npos) return {};
        value.resize(quote);
        wxString folder = wxString::FromUTF8(value.c_str());
        if (folder.StartsWith("$HOME")) folder = HomeFolder() + folder.Mid(5);
        // A documents dir equal to home means "not set" for xdg-user-dirs.
        if (!folder.StartsWith("/") || WithSlash(folder) == WithSlash(HomeFolder())) return {};
        return folder;
    }
    return {};
}

void (*lastWords)() = nullptr;
XIOErrorHandler toolkitIOErrorHandler = nullptr;

// Xlib ends the process when this returns; the toolkit's handler (called last)
// reports the loss and exits.
int DisplayLost(Display* display) {
    if (lastWords) {
        auto last = lastWords;
        lastWords = nullptr;  // once, even if saving touches the display again
        last();
    }
    if (toolkitIOErrorHandler) return toolkitIOErrorHandler(display);
    _exit(1);
}

}  // namespace

void X11Platform::OnDisplayLost(void (*last)()) {
    lastWords = last;
    // Installed after the toolkit opened its display, so its handler is the one kept.
    XIOErrorHandler previous = XSetIOErrorHandler(DisplayLost);
    if (previous != DisplayLost) toolkitIOErrorHandler = previous;
}

wxString X11Platform::ExecutablePath() {
    char buffer[PATH_MAX];
    // Read without the toolkit: the command line asks for the catalogues beside the
    // program before the application object exists.
    if (::realpath("/proc/self/exe", buffer)) return wxString::FromUTF8(buffer);
    if (!wxAppConsole::GetInstance()) return wxString();
    wxString path = wxStandardPaths::Get().GetExecutablePath();
    if (::realpath(path.fn_str(), buffer)) path = wxString::FromUTF8(buffer);
    return path;
}

wxString X11Platform::ExecutableFolder() {
    wxFileName exe(ExecutablePath());
    if (exe.IsOk() && exe.FileExists()) return WithSlash(exe.GetPath());
    return WithSlash(wxGetCwd());
}

wxString X11Platform::DocumentsFolder() {
    wxString folder = XdgDocumentsDir();
    if (folder.empty()) {
        wxString home = HomeFolder();
        if (home.empty()) return {};
        folder = home + "/Documents";
    }
    // Created when missing, as the desktop would.
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL))
        return {};
    return folder;
}

wxString X11Platform::UserConfigFolder() {
    return ConfigHome() + "/kestrun/";
}

wxString X11Platform::ReadAutoStart() {
    const wxString path = AutoStartPath();
    if (!wxFileExists(path)) return {};
    wxLogNull quiet;  // an unreadable entry counts as absent and gets rewritten
    wxFFile file(path, "rb");
    if (!file.IsOpened()) return {};
    wxString text;
    // Text that is not UTF-8 reads as empty, which counts as different.
    if (!file.ReadAll(&text, wxConvUTF8)) return {};
    return text;
}

bool X11Platform::WriteAutoStart(const wxString& entry) {
    const wxString path = AutoStartPath();
    const wxString folder = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL))
        return false;
    // Written beside and renamed over, so a session starting meanwhile never
    // sees half an entry.
    const wxScopedCharBuffer bytes = entry.utf8_str();
    return ReplaceFileContents(path, bytes.data(), bytes.length());
}

bool X11Platform::RemoveAutoStart() {
    return ::unlink(AutoStartPath().fn_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
