// The tip of the window-picking modes.
#pragma once

#include "overlay/TavTipBase.h"

class TavTipWindow : public TavTipBase {
public:
    TavTipWindow();
    void BuildImage() override;
};
