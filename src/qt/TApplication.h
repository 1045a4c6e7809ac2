#pragma once

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TForm;

// The application object: starts the window system, owns the program's
// windows, and knows the main window, which is the first one created.
class TApplication
{
public:
    // Of the command line only the program's name is used.
    TApplication(int &argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Connects to the window system. Where that is impossible (no display, no
    // usable platform), prints one line to standard error and ends the process
    // with exit status 1.
    void Initialize();

    // Creates a window of class Form into the program-wide variable `form`.
    // Where that fails, the variable stays empty, the error is shown, and the
    // program ends with exit status 1.
    template <class Form>
    void CreateForm(Form *&form)
    {
        form = nullptr;
        std::unique_ptr<Form> window;
        try {
            window = std::make_unique<Form>();
        } catch (const std::exception &error) {
            failToCreate(error);
        }
        form = window.get();
        forget_.push_back([&form] { form = nullptr; });
        adopt(std::move(window));
    }

    // Shows the main window and runs the event loop until the main window is
    // closed; returns the process exit status.
    int Run();
    // Ends the event loop at once, whatever windows are open.
    void Terminate();

    TForm *MainForm() const { return mainForm_; }

private:
    void adopt(std::unique_ptr<TForm> form);
    [[noreturn]] static void failToCreate(const std::exception &error);

    // The program takes no command line: the toolkit sees only the program's
    // name, so none of its own options (-platform, -stylesheet, ...) act.
    char *programName_;
    int toolkitArgc_ = 1;
    char *toolkitArgv_[2] = {programName_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTranslator> toolkitTexts_; // the toolkit's own texts, in Russian
    std::vector<std::unique_ptr<TForm>> forms_; // destroyed before app_
    TForm *mainForm_ = nullptr;
    std::vector<std::function<void()>> forget_; // clear the program-wide variables

};

// The program's one application object, while it exists.
extern TApplication *Application;
