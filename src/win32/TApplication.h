// The application object on Windows: owns the program's windows and runs the event loop.
#pragma once

#include "TForm.h"

#include <exception>
#include <memory>
#include <vector>

// The application object: owns the program's windows and knows the main one,
// the first created.
class TApplication
{
public:
    // The program takes no command line.
    TApplication(int &argc, char **argv);
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;
    ~TApplication();

    void Initialize();

    // Creates a window of class Form into the program-wide variable `form`.
    // Where that fails, the error is shown and the program ends with status 1.
    template <class Form>
    void CreateForm(Form *&form)
    {
        form = nullptr;
        try {
            auto window = std::make_unique<Form>();
            form = window.get();
            adopt(std::move(window));
        } catch (const std::exception &error) {
            failToCreate(error);
        }
    }

    // Shows the main window in the show state the process was started with and
    // runs the event loop until the main window is closed; returns 0 then.
    int Run();

private:
    friend class TForm;
    void adopt(std::unique_ptr<TForm> form);
    [[noreturn]] static void failToCreate(const std::exception &error);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
};

// The program's one application object, while it exists.
extern TApplication *Application;
