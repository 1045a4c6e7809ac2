// Creates the program's three windows, the main one first.
#include "ProgramForms.h"

#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

void createProgramForms(TApplication &application)
{
    application.CreateForm(FormGeneral);
    application.CreateForm(FormOptions);
    application.CreateForm(FormAbout);
}
