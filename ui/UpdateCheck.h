// Looks for a newer release in the site's version file and offers its download.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class wxWindow;

enum CheckMode { Manual = 0, Automatic = 1 };

// A declined offer is not repeated for 60 days (seconds).
constexpr long ReminderInterval = 5184000;
// The most the check reads of the version file.
constexpr size_t VersionFileLimit = 32767;

// The version file: "major.minor", a line feed, then the download address on the
// next line; further lines are ignored.
struct VersionFile {
    long major = 0;
    long minor = 0;
    wxString address;
};

// Reads the file's bytes (one character each); nothing when it is malformed.
std::optional<VersionFile> ParseVersionFile(const std::string& bytes);
// Whether the version is newer than this program's own, 1.0.
bool IsNewerVersion(long major, long minor);

// Time-outs of the download; tests shorten them and the automatic delay.
struct UpdateCheckTiming {
    long connectSeconds = 15;
    long totalSeconds = 30;
    std::chrono::milliseconds automaticDelay{180000};
};
UpdateCheckTiming& UpdateTiming();

// Downloads at most VersionFileLimit bytes of the address (http or https). Nothing
// on any failure, on a time-out, or when the checks have been ended.
std::optional<std::string> FetchVersionFile(const wxString& address);

// Runs one check. Manual: on the user-interface thread, blocking until done.
// Automatic: on a worker thread (see StartAutomaticUpdateCheck); the question is
// asked on the user-interface thread and the worker waits for the answer.
void CheckForUpdate(CheckMode mode);

// The manual check behind a button ("ID_BUTTON_CHECK_UPDATE"): the button is
// disabled while the check runs on this thread, then enabled again.
void CheckForUpdateFromButton(wxWindow* button);

// Starts the automatic check on a detached worker thread.
void StartAutomaticUpdateCheck();
// Called when the program begins to end: a worker still waiting or downloading
// stops without touching the settings, the controller or the toolkit again.
void EndUpdateChecks();
// Whether an automatic check's worker is still running (tests wait for its end).
bool AutomaticUpdateCheckRunning();

// Tests start over after EndUpdateChecks.
void ResumeUpdateChecks();

// Seam for tests: the clock (seconds since 1970). An empty function restores the
// real one; the previous function is returned. Message boxes go through
// ShowAppMessage.
using UpdateClock = std::function<long()>;
UpdateClock SetUpdateClock(UpdateClock replacement);
