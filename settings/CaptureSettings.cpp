// The settings record: defaults, the key table that drives loading and saving,
// the store file, and the one instance.
#include "settings/CaptureSettings.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/stream.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "settings/AutoStartEntry.h"

namespace {

using IntRule = int (*)(int);

// No real store comes near this; reading a huge one would hold up every start.
constexpr size_t maxStoreBytes = 1 << 20;

// One stored key: its path, the field it fills (the field's type gives the value
// form) and the correction applied when loading an int.
struct StoredKey {
    const char* key;
    std::variant<int CaptureSettings::*, bool CaptureSettings::*, wxString CaptureSettings::*,
                 wxColour CaptureSettings::*, std::atomic<long> CaptureSettings::*>
        field;
    IntRule rule = nullptr;
    bool thenApplyAutoRun = false;  // the log-on entry follows the loaded value
    // The range a number is held to (after the rule, where there is one).
    long long min = LLONG_MIN;
    long long max = LLONG_MAX;
};

int ModeRule(int v) {
    return v < CaptureMode::Window || v > CaptureMode::FullScreen ? CaptureMode::Window : v;
}
int IntervalRule(int v) {
    return BoundedScrollInterval(v);
}
int NameMethodRule(int v) {
    return v == CaptureNameMethod::AskFor ? CaptureNameMethod::AskFor : CaptureNameMethod::Auto;
}
int FileTypeRule(int v) {
    return v < CaptureFileType::Png || v > CaptureFileType::Xpm ? CaptureFileType::Png : v;
}

using S = CaptureSettings;
namespace L = SettingLimits;
constexpr long long IntMin = INT_MIN, IntMax = INT_MAX;
// Load and save order. Keys without a leading "/" are relative to the root.
const StoredKey storedKeys[] = {
    {"/CaptureMode/Mode", &S::mode, ModeRule},
    {"/CaptureMode/Scroll/Interval", &S::scrollInterval, IntervalRule},
    {"/CaptureMode/Scroll/FromTop", &S::scrollFromTop},
    {"/CaptureMode/Region/FixedStartPoint", &S::regionFixedStartPoint},
    {"/CaptureMode/Region/FixedStartX", &S::regionFixedStartX, nullptr, false, L::MinCoordinate,
     L::MaxCoordinate},
    {"/CaptureMode/Region/FixedStartY", &S::regionFixedStartY, nullptr, false, L::MinCoordinate,
     L::MaxCoordinate},
    {"/CaptureMode/Region/FixedRegion", &S::regionFixedRegion},
    {"/CaptureMode/Region/FixedWidth", &S::regionFixedWidth, nullptr, false, 0, L::MaxFixedSize},
    {"/CaptureMode/Region/FixedHeight", &S::regionFixedHeight, nullptr, false, 0, L::MaxFixedSize},
    {"/CaptureMode/Region/SampleWindowSize", &S::sampleWindowSize, nullptr, false, 1,
     L::MaxSampleWindowSize},
    {"/CaptureMode/Region/SampleScaleSize", &S::sampleScaleSize, nullptr, false, 1,
     L::MaxSampleScaleSize},
    {"/CaptureMode/FullScreen/Monitor", &S::fullScreenMonitor, nullptr, false,
     FullScreenMonitor::All, FullScreenMonitor::UnderPointer},
    {"/Target/TargetType", &S::targetType, nullptr, false, 0,
     CaptureTarget::Clipboard | CaptureTarget::File | CaptureTarget::Program},
    {"/Target/Program", &S::targetProgram},
    {"/System/HotKeyModifier", &S::hotKeyModifier, nullptr, false, 0,
     HotKeyModifier::Alt | HotKeyModifier::Ctrl | HotKeyModifier::Shift | HotKeyModifier::Super},
    {"/System/HotKeyName", &S::hotKeyName},
    {"/System/AutoRun", &S::autoRun, nullptr, true},
    {"/System/AutoUpdate", &S::autoUpdate},
    {"/System/LastUpdate", &S::lastUpdate, nullptr, false, 0, L::MaxLastUpdate},
    {"/System/CloseToTray", &S::closeToTray},
    {"/System/DesktopShortcut", &S::desktopShortcut, nullptr, false, DesktopShortcut::NotAsked,
     DesktopShortcut::DoNotAsk},
    {"/General/IncludeCursor", &S::includeCursor},
    {"/General/BackgroundColor", &S::backgroundColor},
    {"/General/Delay", &S::captureDelay, nullptr, false, 0, L::MaxCaptureDelay},
    {"/General/Notify", &S::notifyAfterCapture},
    {"/FileName/CaptureNameMethod", &S::captureNameMethod, NameMethodRule},
    {"/FileName/AutoSubFolderName", &S::autoSubFolderName},
    {"/FileName/AutoFileName", &S::autoFileName},
    // Taken as read: no separator appended, no folder created.
    {"/FileName/CaptureFolderName", &S::captureFolderName},
    {"/FileName/CaptureFileType", &S::captureFileType, FileTypeRule},
    {"/FileName/CreateSubFolder", &S::createSubFolder},
    {"/FileName/LastSaveFolder", &S::lastSaveFolder},
    {"/Image/PNG/ColorMode", &S::pngColorMode, nullptr, false, 0, 1},
    {"/Image/BMP/ColorMode", &S::bmpColorMode, nullptr, false, 0, 1},
    {"/Image/JPG/Quality", &S::jpgQuality, nullptr, false, 1, 100},
    {"Effect/Stroke/Apply", &S::strokeApply},
    {"Effect/Stroke/Width", &S::strokeWidth, nullptr, false, 1, L::MaxStrokeWidth},
    {"Effect/Stroke/Color", &S::strokeColor},
    {"Effect/ExtraWidth/Apply", &S::extraWidthApply},
    {"Effect/ExtraWidth/Width", &S::extraWidth, nullptr, false, 1, L::MaxExtraWidth},
    {"/Editor/EditBeforeSending", &S::editBeforeSending},
};
static_assert(std::size(storedKeys) == 41, "every stored field has one key");

// A whole decimal number: optional sign and digits only, within long long.
bool ReadNumber(wxFileConfig& store, const char* key, long long min, long long max,
                long long* value) {
    wxString text;
    if (!store.Read(key, &text)) return false;
    text.Trim(true).Trim(false);
    size_t digits = text.StartsWith("-") || text.StartsWith("+") ? 1 : 0;
    if (digits == text.length()) return false;
    for (size_t i = digits; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    long long number;
    if (!text.ToLongLong(&number, 10) || number < min || number > max) return false;
    *value = number;
    return true;
}

// Reads one key into its field; an absent or unreadable value leaves the field.
struct Loader {
    wxFileConfig& store;
    CaptureSettings& settings;
    const StoredKey& entry;

    void operator()(int S::*field) const {
        long long v;
        if (!ReadNumber(store, entry.key, INT_MIN, INT_MAX, &v)) return;
        if (entry.rule) v = entry.rule(int(v));
        settings.*field =
            int(std::clamp(v, std::max(entry.min, IntMin), std::min(entry.max, IntMax)));
    }
    void operator()(bool S::*field) const {
        long long v;
        if (ReadNumber(store, entry.key, LLONG_MIN, LLONG_MAX, &v)) settings.*field = v != 0;
    }
    void operator()(wxString S::*field) const {
        wxString text;
        if (store.Read(entry.key, &text)) settings.*field = text;
    }
    void operator()(wxColour S::*field) const {
        long long v;
        if (!ReadNumber(store, entry.key, INT_MIN, INT_MAX, &v)) return;
        settings.*field = wxColour(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
    }
    void operator()(std::atomic<long> S::*field) const {
        long long v;
        if (ReadNumber(store, entry.key, LONG_MIN, LONG_MAX, &v))
            (settings.*field) = long(std::clamp(v, entry.min, entry.max));
    }
};

struct Saver {
    wxFileConfig& store;
    const CaptureSettings& settings;
    const char* key;

    void operator()(int S::*field) const { store.Write(key, long(settings.*field)); }
    void operator()(bool S::*field) const { store.Write(key, settings.*field ? 1L : 0L); }
    void operator()(wxString S::*field) const { store.Write(key, settings.*field); }
    void operator()(wxColour S::*field) const {
        const wxColour& c = settings.*field;
        store.Write(key, long(c.Red()) + 256L * c.Green() + 65536L * c.Blue());
    }
    void operator()(std::atomic<long> S::*field) const {
        store.Write(key, (settings.*field).load());
    }
};

// The saved text in one block that grows by doubling: the toolkit's memory stream
// grows by each line written, which copies the whole text again for every line
// wherever the allocator cannot extend a block in place.
class TextSink : public wxOutputStream {
public:
    std::string bytes;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override {
        bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
};

// The store's reader takes each backslash escape for the character after it.
wxString Unescaped(const wxString& text) {
    wxString plain;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] == '\\' && ++i == text.length()) break;
        plain += text[i];
    }
    return plain;
}

// The group a group line "[name]" opens, named as the store's reader finds it: the
// escapes taken, the path's empty parts and ".." steps resolved as its path splitter
// does, and without case (the store's names ignore it). False when the line is none.
bool GroupName(const wxString& line, wxString* name) {
    wxString text = line;
    text.Trim(false);
    if (!text.StartsWith("[")) return false;
    size_t end = 1;
    while (end < text.length() && text[end] != ']')
        if (text[end++] == '\\') ++end;
    if (end >= text.length()) return false;
    std::vector<wxString> parts;
    wxString part;
    const wxString path = Unescaped(text.Mid(1, end - 1)) + "/";
    for (const wxUniChar c : path) {
        if (c != '/') {
            part += c;
        } else if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            part.clear();
        } else if (part != "." && !part.empty()) {  // "." is dropped, and not cleared
            parts.push_back(part);
            part.clear();
        }
    }
    name->clear();
    for (const wxString& kept : parts) *name += "/" + kept.Lower();
    return true;
}

// The key of a "key=value" line as the store's reader names it: the text before the
// first "=" that no backslash escapes, trimmed, the escapes taken (so "\Mode" and
// "Mode" are one key), without case. False when there is no "=".
bool StoreKeyName(const wxString& line, wxString* key) {
    wxString written;
    for (size_t i = 0; i < line.length(); ++i) {
        if (line[i] == '=') {
            written.Trim(true).Trim(false);
            *key = Unescaped(written).Lower();
            return true;
        }
        written += line[i];
        if (line[i] == '\\' && i + 1 < line.length()) written += line[++i];
    }
    return false;
}

// One group's lines, each key once: a repeated key's earlier line is dropped, so
// the value read and the value saved later are the same line's.
struct GroupLines {
    std::vector<wxString> lines;
    std::map<wxString, size_t> keyLine;

    void Add(const wxString& line) {
        wxString key;
        const bool hasValue = StoreKeyName(line, &key);
        // A value without a name sets nothing, and the store's reader takes it for a
        // programming error.
        if (key.empty() && hasValue) return;
        const wxString text = wxString(line).Trim(false);
        if (!key.empty() && !text.StartsWith("#") && !text.StartsWith(";")) {
            auto known = keyLine.find(key);
            if (known != keyLine.end()) lines[known->second].clear();
            keyLine[key] = lines.size();
        }
        lines.push_back(line + "\n");
    }
};

// The next line of `in` into `line`, false at the end. A line ends where the store's
// reader ends it: at a line feed, or a carriage return alone or before one (a file
// saved with old Mac line ends). No longer than maxStoreBytes + 1 bytes, so a huge
// file without line ends is not read whole.
bool NextLine(std::istream& in, std::string& line) {
    line.clear();
    for (int c; (c = in.get()) != EOF;) {
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        line += char(c);
        if (line.size() > maxStoreBytes) return true;
    }
    return !line.empty();
}

}  // namespace

bool IsUnicodeText(const wxString& text) {
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    }
    return true;
}

namespace {

// The store file's text, keeping only the lines that are readable text: a line
// with binary bytes is dropped alone instead of costing every other setting. A
// group that shows again continues where it first stood (the store's reader takes
// a repeated group for a damaged file), and reading stops at maxStoreBytes.
wxString ReadableLines(const wxString& path, bool* cut) {
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::vector<GroupLines> groups(1);  // the lines before any group line come first
    std::map<wxString, size_t> groupIndex{{wxString(), 0}};  // "[]" and "[/]" are that first group
    size_t current = 0;
    std::string line;
    size_t bytes = 0;
    *cut = false;
    while (NextLine(in, line)) {
        bytes += line.size() + 1;
        if (bytes > maxStoreBytes) {
            *cut = true;
            break;
        }
        if (line.find('\0') != std::string::npos) continue;
        wxString decoded = wxString::FromUTF8(line.data(), line.size());
        if ((decoded.empty() && !line.empty()) || !IsUnicodeText(decoded)) continue;
        wxString name;
        if (GroupName(decoded, &name)) {
            auto known = groupIndex.find(name);
            if (known != groupIndex.end()) {
                current = known->second;
                continue;
            }
            current = groups.size();
            groupIndex[name] = current;
            groups.emplace_back();
            groups[current].lines.push_back(decoded + "\n");
            continue;
        }
        groups[current].Add(decoded);
    }
    wxString text;
    for (const GroupLines& group : groups)
        for (const wxString& kept : group.lines) text += kept;
    return text;
}
}  // namespace

// A zero pause would outrun the scrolled window; 200 ms is the shortest sensible one.
// A very long one would hold the program up, since it waits on the interface thread.
int BoundedScrollInterval(long long milliseconds) {
    if (milliseconds < 1) return 200;
    return int(std::min<long long>(milliseconds, SettingLimits::MaxScrollInterval));
}

CaptureSettings::CaptureSettings(bool readOnly) : readOnly(readOnly) {
    platform::Platform& system = platform::Get();
    programFolder = system.ExecutableFolder();

    // The default folder is created on every start, even when the stored one differs.
    wxString documents = system.DocumentsFolder();
    if (documents.empty()) {
        SetCaptureFolder(programFolder + "Morvane Capture");
    } else {
        if (!documents.EndsWith("/")) documents += "/";
        SetCaptureFolder(documents + "Morvane Capture");
    }

    OpenStore();
    LoadSettings();
}

CaptureSettings::~CaptureSettings() {
    Save();
}

void CaptureSettings::Save() {
    if (readOnly) return;
    SaveSettings();
    WriteStore();
}

namespace {
// Folders the package manager owns. A copy installed there keeps each user's settings
// in that user's own folder, also when root runs it (a file written beside the
// executable would be shared by every user and left behind when the package goes).
bool IsSystemProgramFolder(const wxString& folder) {
    static const char* const systemPrefixes[] = {"/usr/bin/",
                                                 "/usr/sbin/",
                                                 "/usr/lib/",
                                                 "/usr/lib64/",
                                                 "/usr/libexec/",
                                                 "/usr/games/",
                                                 "/usr/local/bin/",
                                                 "/usr/local/lib/",
                                                 "/usr/local/sbin/",
                                                 "/usr/local/libexec/",
                                                 "/usr/local/games/",
                                                 "/opt/",
                                                 "/bin/",
                                                 "/sbin/",
                                                 "/lib/",
                                                 "/snap/"};
    for (const char* prefix : systemPrefixes)
        if (folder.StartsWith(prefix)) return true;
    return false;
}
}  // namespace

void CaptureSettings::OpenStore() {
    // A copy run from its own folder (a build, an unpacked archive) keeps its settings
    // beside it; an installed one, or one whose folder is not writable, in the user's
    // settings folder instead of losing them at every exit.
    if (!IsSystemProgramFolder(programFolder) && wxFileName::IsDirWritable(programFolder))
        storePath = programFolder + "config";
    else
        storePath = platform::Get().UserConfigFolder() + "config";

    bool cut = false;
    {
        wxLogNull quiet;  // damaged lines are skipped; their keys keep the defaults
        wxStringInputStream in(ReadableLines(storePath, &cut));
        store = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    }
    if (cut)
        wxLogWarning(
            _("The settings file '%s' is larger than %zu bytes; only its beginning was read, and "
              "the settings after it have their default values."),
            storePath, maxStoreBytes);
    store->SetExpandEnvVars(false);  // a "$" in a folder or program path is literal
    store->SetPath("/");
}

void CaptureSettings::LoadSettings() {
    for (const StoredKey& entry : storedKeys) {
        std::visit(Loader{*store, *this, entry}, entry.field);
        if (entry.thenApplyAutoRun) SetAutoRun(autoRun);
    }
}

void CaptureSettings::SaveSettings() {
    for (const StoredKey& entry : storedKeys)
        std::visit(Saver{*store, *this, entry.key}, entry.field);
}

// Writes the store beside its file and renames it over, so a crash or a full disk
// during the write leaves the previous settings intact. A settings file made
// read-only is the user's way of keeping it as it is: it is left alone, with a note
// on the standard error (no box: the settings are written as the program ends).
bool CaptureSettings::WriteStore() {
    if (platform::IsReadOnlyFile(platform::LinkTarget(storePath))) {
        static bool noted = false;
        if (!std::exchange(noted, true))
            std::fprintf(stderr,
                         "kestrun: the settings file '%s' is read-only; it was left as it is, "
                         "and settings changed while the program ran are not kept.\n",
                         static_cast<const char*>(storePath.utf8_str()));
        return false;
    }
    const wxString folder = wxFileName(storePath).GetPath();
    bool written = false;
    {
        wxLogNull quiet;
        if (wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) {
            TextSink text;
            if (store->Save(text, wxConvUTF8))
                written =
                    platform::ReplaceFileContents(storePath, text.bytes.data(), text.bytes.size());
        }
    }
    if (!written) wxLogError("The settings could not be saved to '%s'.", storePath);
    return written;
}

void CaptureSettings::SetCaptureFolder(const wxString& folder) {
    captureFolderName = folder;
    // On Linux a backslash is an ordinary file-name character, not a separator.
    if (!captureFolderName.EndsWith("/")) captureFolderName += "/";
    if (readOnly || wxFileName::DirExists(captureFolderName)) return;
    wxString path = captureFolderName;
    path.RemoveLast();
    wxMkdir(path);  // one level only; logs "Directory '...' couldn't be created"
}

void CaptureSettings::SetAutoRun(bool on) {
    autoRun = on;
    if (readOnly) return;
    platform::Platform& system = platform::Get();
    if (on) {
        const wxString current = system.ReadAutoStart();
        const wxString entry =
            RefreshedAutoStartEntry(current, system.ExecutablePath(), wxArrayString(1, "/h"));
        if (current != entry && !system.WriteAutoStart(entry))
            wxLogError("The log-on start entry \"Kestrun\" could not be written.");
    } else if (!system.RemoveAutoStart()) {
        wxLogError("The log-on start entry \"Kestrun\" could not be removed.");
    }
}

void CaptureSettings::SetTarget(CaptureTarget::Value target, bool on) {
    if (on)
        targetType |= target;
    else
        targetType &= ~target;
}

int CaptureSettings::HotKeyCode() const {
    if (hotKeyName.empty() || hotKeyName == "Print Screen") return 44;
    if (hotKeyName.length() == 1) return int(hotKeyName[0].GetValue());
    long long number = 0;
    for (size_t i = 1; i < hotKeyName.length(); ++i) {
        wxUniChar c = hotKeyName[i];
        if (c < '0' || c > '9') break;
        number = number * 10 + (c.GetValue() - '0');
        if (number > INT_MAX - 111) return INT_MAX;  // no key has such a number
    }
    return int(111 + number);
}

namespace {
bool& SettingsReadOnly() {
    static bool readOnly = false;
    return readOnly;
}
}  // namespace

void UseSettingsReadOnly() {
    SettingsReadOnly() = true;
}

CaptureSettings& Settings() {
    static CaptureSettings settings(SettingsReadOnly());
    return settings;
}
