// The program's windows on Windows, and the application object that owns them.
#pragma once

#include "TApplication.h"
#include "TForm.h"
