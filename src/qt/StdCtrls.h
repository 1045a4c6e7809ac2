// The standard controls of the program's windows, on the toolkit's widgets; the field is the program's own.
#pragma once

#include "TButton.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TRadioButton.h"
