// Starting the program that receives a saved capture, without a shell.
#pragma once

#include <wx/string.h>

// Starts program (the stored text taken whole as the program: a path with spaces
// works, and a bare name is looked up on the search path) with the file path as its
// one argument, and does not wait for it. Shell characters in either reach nobody's
// shell. A program that cannot be started is reported through the toolkit's log.
bool StartProgramWithFile(const wxString& program, const wxString& path);

// Opens the file in the desktop's default application for its type.
bool OpenWithDefaultApplication(const wxString& path);
