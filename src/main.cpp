// The program's start: the process, the application, its windows, the event loop.
#include "Forms.h"
#include "MemoryTuning.h"
#include "ProgramForms.h"

int main(int argc, char *argv[])
{
    tuneMemoryForLongLines();
    TApplication application(argc, argv);
    application.Initialize();
    createProgramForms(application);
    return application.Run();
}
