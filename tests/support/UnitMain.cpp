// Entry of the unit tests: no display, no GUI; only the image handlers are set up.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer base;  // the base library only: no toolkit, no display
    wxInitAllImageHandlers();
    wxLog::SetActiveTarget(new wxLogStderr);
    return RUN_ALL_TESTS();
}
