// Fuzz target: file-name patterns. A pattern's date letters become the clock's digits
// and nothing else changes; an extension names a type only when it is one of ours; the
// name check removes one of each forbidden character and says so.
#include <wx/init.h>

#include <cstdlib>
#include <ctime>

#include "fuzz/FuzzInput.h"
#include "output/FileNaming.h"
#include "platform/MessageBox.h"

namespace {
int boxes = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Local time without daylight saving, so every reading of the clock exists.
    setenv("TZ", "UTC", 1);
    tzset();
    static wxInitializer toolkit;
    FailOnToolkitChecks();
    platform::SetMessageBox([](const wxString&, const wxString&, long, wxWindow*) {
        ++boxes;
        return wxOK;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int year = input.Int(1, 9999);
    const auto month = wxDateTime::Month(input.Int(0, 11));
    const int day = input.Int(1, wxDateTime::GetNumberOfDays(month, year));
    const int hour = input.Int(0, 23), minute = input.Int(0, 59), second = input.Int(0, 59);
    const wxDateTime when(wxDateTime::wxDateTime_t(day), month, year,
                          wxDateTime::wxDateTime_t(hour), wxDateTime::wxDateTime_t(minute),
                          wxDateTime::wxDateTime_t(second));
    SetNameClock([when] { return when; });
    const std::string bytes = input.Rest();
    wxString pattern = wxString::FromUTF8(bytes.data(), bytes.size());
    if (pattern.empty()) pattern = wxString(bytes.data(), wxConvISO8859_1, bytes.size());

    // Each date letter becomes its digits, in place; every other character stays.
    wxString expected;
    for (wxUniChar c : pattern) {
        switch (static_cast<wxChar>(c)) {
            case 'Y':
                expected += wxString::Format("%04d", year);
                break;
            case 'M':
                expected += wxString::Format("%02d", int(month) + 1);
                break;
            case 'D':
                expected += wxString::Format("%02d", day);
                break;
            case 'h':
                expected += wxString::Format("%02d", hour);
                break;
            case 'm':
                expected += wxString::Format("%02d", minute);
                break;
            case 's':
                expected += wxString::Format("%02d", second);
                break;
            default:
                expected += c;
        }
    }
    FUZZ_CHECK(ExpandNameFormat(pattern) == expected);

    const int type = FileTypeOfExtension(pattern);
    if (type >= 0) {
        const wxString lower = pattern.Lower();
        FUZZ_CHECK(FileExtension(type) == lower || lower == "jpeg" || lower == "tiff");
        const wxString name = "Capture." + FileExtension(type);
        FUZZ_CHECK(AutoFileCandidate(name, FileExtension(type), 7) ==
                   "Capture[7]." + FileExtension(type));
    }

    // One of each forbidden character goes, the first one; the box tells of it.
    const wxString forbidden = "*?:<>/|\\\"";
    wxString cleaned = pattern;
    size_t kinds = 0;
    for (wxUniChar c : forbidden) kinds += pattern.Find(c) != wxNOT_FOUND;
    const int before = boxes;
    FUZZ_CHECK(RemoveInvalidFileNameChars(cleaned) == (kinds == 0));
    FUZZ_CHECK(boxes - before == (kinds ? 1 : 0));
    FUZZ_CHECK(cleaned.length() + kinds == pattern.length());
    return 0;
}
