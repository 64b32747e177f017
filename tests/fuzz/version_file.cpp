// Fuzz target: the update check's version file, as the web site (or anyone between)
// may send it. A file read is two numbers and an address of one line.
#include <wx/init.h>

#include "fuzz/FuzzInput.h"
#include "ui/UpdateCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static wxInitializer toolkit;
    FailOnToolkitChecks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto file = ParseVersionFile(bytes);
    if (!file) return 0;
    FUZZ_CHECK(file->address.Find('\n') == wxNOT_FOUND);
    FUZZ_CHECK(file->address.length() < bytes.size());
    // What was read, written out again, reads the same, also with more lines after it.
    const wxString written =
        wxString::Format("%ld.%ld\n", file->major, file->minor) + file->address + "\nnotes\n";
    const wxCharBuffer latin1 = written.mb_str(wxConvISO8859_1);
    const auto again = ParseVersionFile(std::string(latin1.data(), latin1.length()));
    FUZZ_CHECK(again && again->major == file->major && again->minor == file->minor &&
               again->address == file->address);
    (void)IsNewerVersion(file->major, file->minor);
    return 0;
}
