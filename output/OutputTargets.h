// Delivery of a finished capture to the clipboard, an image file and a program.
#pragma once

#include "capture/Picture.h"

// Ignores a picture that was never created.
void SendToTargets(const Picture& picture);
