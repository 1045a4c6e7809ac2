#pragma once

#include <QIcon>

// The program's icon for its windows: the sizes made at build time, compiled
// in as resources, each read only when a window system first asks for it.
QIcon programIcon();
