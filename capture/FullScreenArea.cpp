// The part of the desk a full-screen capture takes.
#include "capture/FullScreenArea.h"

#include <wx/intl.h>

#include "platform/DeskGeometry.h"
#include "settings/CaptureSettings.h"

bool FullScreenArea(int choice, int number, const std::vector<wxRect>& monitors,
                    const wxPoint* pointer, const wxSize& root, wxRect& area, wxString& problem) {
    const wxRect whole(root);
    area = whole;
    if (number >= 0) {
        const size_t count = monitors.empty() ? 1 : monitors.size();
        if (static_cast<size_t>(number) >= count) {
            problem =
                wxString::Format(_("There is no monitor %d: the monitors are numbered 0 to %d."),
                                 number, static_cast<int>(count) - 1);
            return false;
        }
        if (!monitors.empty()) area = monitors[number].Intersect(whole);
    } else if (choice == FullScreenMonitor::UnderPointer && !monitors.empty()) {
        const int index = pointer ? MonitorAt(monitors, *pointer) : 0;
        area = monitors[index < 0 ? 0 : index].Intersect(whole);
    }
    // A monitor the server places outside its own root shows nothing to capture.
    if (area.IsEmpty()) area = whole;
    return true;
}
