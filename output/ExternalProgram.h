// Starting the program that receives a saved capture, without a shell.
#pragma once

#include <wx/string.h>

#include <vector>

// Splits a program text into words as a POSIX shell splits a simple command, and
// nothing more: blanks separate words; single quotes keep everything; inside
// double quotes a backslash escapes only $ ` " \ and a line feed; elsewhere a
// backslash keeps the next character. No expansion, redirection or operator has a
// meaning. False (and no words) for an unclosed quote or a trailing backslash.
bool SplitProgramWords(const wxString& text, std::vector<wxString>& words);

// Starts the program that receives the file, with the file path as its last
// argument, and does not wait for it. The stored text, when it names an existing
// executable as a whole (a path with spaces works; a bare name is looked up on the
// search path), is the program alone; otherwise it is split into the program and
// its leading arguments (SplitProgramWords). No shell ever reads the text or the
// path. A program that cannot be started is reported through the toolkit's log.
bool StartProgramWithFile(const wxString& program, const wxString& path);

// Opens the file in the desktop's default application for its type.
bool OpenWithDefaultApplication(const wxString& path);
