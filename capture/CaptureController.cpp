// The one capture controller; it lives until the program ends.
#include "capture/CaptureController.h"

CaptureController& CaptureController::Get() {
    static CaptureController controller;
    return controller;
}
