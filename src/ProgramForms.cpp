#include "ProgramForms.h"

#include "TApplication.h"
#include "Unit1.h"

void createProgramForms(TApplication &application)
{
    application.CreateForm(FormGeneral);
}
