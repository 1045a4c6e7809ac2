// The program's own start-up sequence, ended after the main window's first paint.
#include "FirstPaint.h"
#include "MemoryTuning.h"
#include "ProgramForms.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    tuneMemoryForLongLines();
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    FirstPaint firstPaint(FormGeneral, FormGeneral->EditIn, argc, argv);
    return application.Run();
}
