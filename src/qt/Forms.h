// The program's windows and its application object, on the toolkit's widgets.
#pragma once

#include "TApplication.h"
#include "TForm.h"
