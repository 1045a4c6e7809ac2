// The application object: owns the windows, shows the main one and runs the event loop.
#include "Forms.h"

#include "ErrorBox.h"
#include "MessageLoop.h"
#include "ShowState.h"
#include "WindowHandles.h"

#include <cstdlib>

TApplication *Application = nullptr;

TApplication::TApplication(int &, char **) { Application = this; }

TApplication::~TApplication()
{
    while (!forms_.empty()) // the last made first: the main window owns the others
        forms_.pop_back();
    Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::failToCreate(const std::exception &error)
{
    showError(error);
    std::exit(1);
}

int TApplication::Run()
{
    if (!mainForm_)
        return 0;
    HWND main = windowHandle(*mainForm_);
    ShowWindow(main, mainWindowShowCommand());
    UpdateWindow(main);
    int exitStatus = 0;
    while (dispatchNextMessage(exitStatus)) {
    }
    return exitStatus;
}
