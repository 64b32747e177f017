// Program start for the Program target: argument vector, no shell, no waiting.
#include "output/ExternalProgram.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <string>

#include "platform/Platform.h"

namespace {
// The program's file, found as execvp would find it; empty when there is none.
wxString FindProgram(const wxString& program) {
    // A text with a slash is a path: it is checked as it stands and never searched for on PATH.
    if (program.Contains("/")) return wxFileName::IsFileExecutable(program) ? program : wxString();
    wxString path;
    // Without PATH in the environment, this fixed list of folders is searched.
    if (!wxGetEnv("PATH", &path)) path = "/usr/local/bin:/usr/bin:/bin";
    for (const wxString& folder : wxSplit(path, ':', '\0')) {
        // An empty PATH entry, as in "/bin::/usr/bin" or a leading colon, stands for the current
        // folder.
        const wxString candidate = (folder.empty() ? wxString(".") : folder) + "/" + program;
        // A directory can pass the executable test through its search bit, so it is excluded; the
        // first folder with a match wins.
        if (wxFileName::IsFileExecutable(candidate) && !wxDirExists(candidate)) return candidate;
    }
    return wxString();
}

// Tries the whole text as a program before splitting it, so a program path with spaces runs
// unsplit. Example: no file is named "gimp -n", so the text becomes the words "gimp" and "-n", and
// "gimp" is looked up.
bool Launch(const wxString& program, const wxString& path) {
    std::vector<wxString> words{program};
    wxString file = FindProgram(program);
    if (file.empty()) {
        // SplitProgramWords leaves no words on failure, and a blank text splits into none, so both
        // end here.
        if (!SplitProgramWords(program, words) || words.empty()) {
            wxLogError("Failed to execute '%s': unclosed quote or nothing to run.", program);
            return false;
        }
        file = FindProgram(words[0]);
    }
    if (file.empty()) {
        wxLogError("Failed to execute '%s': the program was not found or cannot be run.", program);
        return false;
    }
    // The file path is one argument, never split or quoted.
    words[0] = file;
    words.push_back(path);
    // The converted bytes live in buffers until wxExecute returns; argv only points into them.
    std::vector<wxCharBuffer> buffers;
    for (const wxString& word : words) buffers.push_back(word.fn_str());
    std::vector<const char*> argv;
    for (const wxCharBuffer& buffer : buffers) argv.push_back(buffer.data());
    argv.push_back(nullptr);
    // Asynchronous start: it returns once the child is started, and a pid of zero or less means it
    // never started.
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC);
    if (pid <= 0) {
        wxLogError("Failed to execute '%s'.", program);
        return false;
    }
    return true;
}
}  // namespace

bool SplitProgramWords(const wxString& text, std::vector<wxString>& words) {
    words.clear();
    const std::wstring in = text.ToStdWstring();
    std::vector<wxString> found;
    std::wstring word;
    bool inWord = false;  // a quoted empty string is still a word
    size_t i = 0;
    while (i < in.size()) {
        const wchar_t c = in[i++];
        // A blank ends a word only when one was begun, so runs of blanks add no empty words.
        if (c == L' ' || c == L'\t' || c == L'\n') {
            if (inWord) found.emplace_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Kept so a backslash-newline between words does not begin a word.
        const bool wasInWord = inWord;
        inWord = true;
        if (c == L'\'') {
            // Inside single quotes everything, backslashes included, is taken literally up to the
            // next single quote.
            const size_t end = in.find(L'\'', i);
            if (end == std::wstring::npos) return false;
            word.append(in, i, end - i);
            i = end + 1;
        } else if (c == L'"') {
            for (;;) {
                if (i == in.size()) return false;
                const wchar_t q = in[i++];
                if (q == L'"') break;
                // Before any other character the backslash stays, so "a\b" inside double quotes
                // keeps both characters.
                if (q == L'\\' && i < in.size() &&
                    std::wstring(L"$`\"\\\n").find(in[i]) != std::wstring::npos) {
                    if (in[i] != L'\n') word += in[i];  // backslash-newline joins lines
                    ++i;
                } else {
                    word += q;
                }
            }
        } else if (c == L'\\') {
            if (i == in.size()) return false;
            const wchar_t next = in[i++];
            if (next == L'\n')
                inWord = wasInWord;  // joins the lines, adds nothing
            else
                word += next;
        } else {
            word += c;
        }
    }
    // The words are stored only on success; every early false leaves the cleared list.
    if (inWord) found.emplace_back(word);
    words = std::move(found);
    return true;
}

bool StartProgramWithFile(const wxString& program, const wxString& path) {
    return Launch(program, path);
}

bool OpenWithDefaultApplication(const wxString& path) {
    if (platform::Get().OpenFile(path)) return true;
    // No desktop opener: the toolkit's own way, which reports its failures.
    return wxLaunchDefaultApplication(path);
}
