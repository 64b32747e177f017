// Puts every value of the settings record back as it was: a test changes whatever
// settings it needs, and the next test starts from the same record.
#pragma once

#include "settings/CaptureSettings.h"

namespace testsupport {

// The record's plain values (not its store, paths or the update thread's time).
class SettingsRestorer {
public:
    SettingsRestorer() : saved(Settings()) {}
    ~SettingsRestorer() { static_cast<CaptureValues&>(Settings()) = saved; }
    SettingsRestorer(const SettingsRestorer&) = delete;
    SettingsRestorer& operator=(const SettingsRestorer&) = delete;

private:
    CaptureValues saved;
};

}  // namespace testsupport
