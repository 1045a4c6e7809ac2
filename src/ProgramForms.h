#pragma once

class TApplication;

// Creates the program's windows in their fixed order; the first becomes the
// main window.
void createProgramForms(TApplication &application);
