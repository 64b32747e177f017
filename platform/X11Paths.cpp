// Executable and documents folders and the XDG autostart entry.
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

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

// The desktop entry text for a command; Exec values escape these characters.
wxString DesktopEntry(const wxString& command) {
    return "[Desktop Entry]\nType=Application\nName=Kestrun\n"
           "Comment=Morvane Screen Capture\nExec=" +
           command + "\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace

wxString X11Platform::ExecutableFolder() {
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    if (exe.IsOk() && exe.FileExists()) {
        wxFileName real(exe);
        char buffer[4096];
        if (::realpath(exe.GetFullPath().fn_str(), buffer)) real.Assign(wxString::FromUTF8(buffer));
        return WithSlash(real.GetPath());
    }
    return WithSlash(wxGetCwd());
}

wxString X11Platform::DocumentsFolder() {
    wxString folder = XdgDocumentsDir();
    if (folder.empty()) {
        wxString home = HomeFolder();
        if (home.empty()) return {};
        folder = home + "/Documents";
    }
    // The platform creates the documents folder when it is missing, as the desktop would.
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL))
        return {};
    return folder;
}

wxString X11Platform::ReadAutoStart() {
    wxFFile file(AutoStartPath(), "r");
    if (!file.IsOpened()) return {};
    wxString text;
    file.ReadAll(&text);
    for (wxString line : wxSplit(text, '\n'))
        if (line.StartsWith("Exec=", &line)) return line;
    return {};
}

bool X11Platform::WriteAutoStart(const wxString& command) {
    wxString path = AutoStartPath();
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    wxString temp = path + ".tmp";
    {
        wxFFile file(temp, "w");
        if (!file.IsOpened() || !file.Write(DesktopEntry(command)) || !file.Close()) {
            wxRemoveFile(temp);
            return false;
        }
    }
    return wxRenameFile(temp, path, true);
}

bool X11Platform::RemoveAutoStart() {
    wxString path = AutoStartPath();
    return !wxFileExists(path) || wxRemoveFile(path);
}

}  // namespace platform
