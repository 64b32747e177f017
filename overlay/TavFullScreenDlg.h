// The full-screen modal dialog on which the user picks a window or a region.
#pragma once

#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/region.h>

#include <memory>
#include <vector>

#include "capture/Picture.h"
#include "capture/WindowNode.h"

class TavTipBase;

class TavFullScreenDlg : public wxDialog {
public:
    TavFullScreenDlg();
    ~TavFullScreenDlg() override;

    SharedPicture frozenScreen;  // set by the caller before showing
    std::unique_ptr<TavTipBase> tip;
    WindowHit currentHit;
    wxRegion selectedRegion;
    std::vector<wxPoint> points;
    std::unique_ptr<wxCursor> handCursor, crossCursor, scrollCursor;
    bool ended = false;
    bool cancelled = true;
    bool pickPointOnly = false;

    void EndSelection(bool capture);

private:
    wxDECLARE_DYNAMIC_CLASS(TavFullScreenDlg);
    wxDECLARE_EVENT_TABLE();
};
