// The built resource archive: the application icons load by name at their sizes.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/xrc/xmlres.h>

#include "gui/DialogDriver.h"
#include "overlay/AppIcons.h"

TEST(ResourceArchive, ApplicationIconsLoadAtTheirSizes) {
    testdialogs::LoadArchive();
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        wxIcon icon = wxXmlResource::Get()->LoadIcon(wxString::Format("EXID_ICON_APP_%d", size));
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetWidth(), size);
        EXPECT_EQ(icon.GetHeight(), size);
        // Drawn, not blank: the rounded tile leaves the corner clear and covers the middle.
        wxImage image = wxBitmap(icon).ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_LT(image.GetAlpha(0, 0), 64);
        EXPECT_EQ(image.GetAlpha(size / 2, size / 2), 255);
    }
    EXPECT_EQ(AppIconBundle().GetIconCount(), 3u);
}
