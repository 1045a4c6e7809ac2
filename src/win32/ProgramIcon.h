// The resource number of the program's icon, for the resource script and the windows alike.
#pragma once

#define PROGRAM_ICON 1
