// An empty window title kept empty on X, where the toolkit would show the program's name instead.
#pragma once

class QWidget;

// Clears the title properties of the window's X window where its title is
// empty; does nothing elsewhere (another platform, a title, no native window yet).
void showEmptyTitle(QWidget *window);
