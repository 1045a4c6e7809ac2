#include "TApplication.h"

#include "TForm.h"

#include <QPixmap>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

TApplication *Application = nullptr;

namespace {

// The icon, 32 x 32 pixels in 16 colours, compiled in from its XPM source.
#include "icon.xpm"

// While the window system starts, the platform's own messages are held back:
// when it cannot start, one clear line replaces them and the toolkit's abort.
void startupMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    const char *display = std::getenv("DISPLAY");
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "dlina-stroki: cannot open a window: no window system to show it on "
                         "(DISPLAY=%s, platform %s)\n",
                 display && *display ? display : "not set", platform && *platform ? platform : "default");
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : argc_(argc), argv_(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    forms_.clear();
    for (const auto &forget : forget_)
        forget();
    app_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // Laying out a long line allocates and frees megabytes at every keystroke;
    // the C library would hand that memory back to the kernel each time and
    // take it again page by page. Keep it instead: typing stays as fast as the
    // layout itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    if (!QCoreApplication::instance()) { // a test may have started the toolkit already
        const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        qInstallMessageHandler(previous);
    }

    // Windows close to hide; only the main window's closing ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral(APPLICATION_ID));
    // Every window shows the program's icon.
    QApplication::setWindowIcon(QPixmap(icon));
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::exit(0);
}
