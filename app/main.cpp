// Program entry: the toolkit creates the application object.
#include "app/TavCaptureApp.h"

wxIMPLEMENT_APP(TavCaptureApp);
