// The application object: start-up, the program's windows, the event loop and errors in handlers.
#include "TApplication.h"

#include "FieldAccessible.h"
#include "FormAccessible.h"
#include "ProgramIcon.h"
#include "TForm.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

TApplication *Application = nullptr;

namespace {

// What the toolkit says while the window system starts is held back: when it
// cannot start, one line gives its reason instead of the toolkit's messages
// and abort.
QStringList startupMessages;

// So is what the platform's own libraries write straight to standard error
// meanwhile (libwayland does): it goes to a file in memory until then.
int realStandardError = -1;
int heldStandardError = -1;

void holdStandardError()
{
    std::fflush(stderr);
    heldStandardError = memfd_create("startup-messages", MFD_CLOEXEC);
    if (heldStandardError < 0)
        return;
    realStandardError = dup(STDERR_FILENO);
    dup2(heldStandardError, STDERR_FILENO);
}

QByteArray releaseStandardError()
{
    if (heldStandardError < 0)
        return {};
    std::fflush(stderr);
    dup2(realStandardError, STDERR_FILENO);
    close(realStandardError);
    QByteArray written;
    char chunk[4096];
    ssize_t got = 0;
    lseek(heldStandardError, 0, SEEK_SET);
    while ((got = read(heldStandardError, chunk, sizeof chunk)) > 0)
        written.append(chunk, got);
    close(heldStandardError);
    heldStandardError = -1;
    return written;
}

[[noreturn]] void failToStart(const QString &cause = {})
{
    startupMessages.prepend(QString::fromLocal8Bit(releaseStandardError()));
    QStringList reasons;
    for (QString message : std::as_const(startupMessages)) {
        // Of the toolkit's long last word, the list of platforms is what helps.
        const qsizetype available = message.indexOf(QLatin1String("Available platform plugins are:"));
        if (available > 0)
            message = message.mid(available);
        message = message.simplified();
        if (!message.isEmpty() && !reasons.contains(message))
            reasons << message;
    }
    if (!cause.isEmpty())
        reasons << cause;
    if (reasons.join(u' ').contains(QLatin1String("Could not find the Qt platform plugin \"wayland")))
        reasons << QStringLiteral("the Wayland platform comes with the package qt6-wayland");
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "dlina-stroki: cannot open a window (DISPLAY=%s, platform %s): %s\n",
                 display.isEmpty() ? "not set" : display.constData(),
                 platform.isEmpty() ? "default" : platform.constData(),
                 reasons.isEmpty() ? "no window system to show it on" : qPrintable(reasons.join(QLatin1String("; "))));
    std::fflush(stderr);
    std::_Exit(1);
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug output, and the note on where runtime files go, say nothing about
    // the window system.
    if (type == QtDebugMsg || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    startupMessages << message;
    if (type == QtFatalMsg)
        failToStart();
}

// An error as the toolkit's message box tells it.
QString describe(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("Недостаточно памяти.");
    return QString::fromLocal8Bit(error.what());
}

// The toolkit's application object, with the event loop's last line of
// defence: an error that escapes a handler is shown, and the loop goes on.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            showError(describe(error));
        }
        return false;
    }

private:
    // Shown once the failed event has unwound, over the window the user works in.
    void showError(const QString &text)
    {
        QMetaObject::invokeMethod(
            this,
            [text] {
                QMessageBox::critical(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), text);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

TApplication::TApplication(int &, char **argv)
    : programName_(argv[0])
{
    Application = this;
}

TApplication::~TApplication()
{
    forms_.clear();
    for (const auto &forget : forget_)
        forget();
    toolkitTexts_.reset();
    app_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) { // a test may have started the toolkit already
        const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
        holdStandardError();
        app_ = std::make_unique<GuardedApplication>(toolkitArgc_, toolkitArgv_);
        if (QGuiApplication::screens().isEmpty())
            failToStart(QStringLiteral("the platform has no screen"));
        const QByteArray written = releaseStandardError();
        std::fwrite(written.constData(), 1, size_t(written.size()), stderr); // it started: nothing to hide
        qInstallMessageHandler(previous);
        startupMessages.clear();
    }

    // The interface is Russian whatever the locale, and so are the toolkit's
    // own texts in it (the field's context menu, the error box's button).
    toolkitTexts_ = std::make_unique<QTranslator>();
    if (toolkitTexts_->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkitTexts_.get());

    // The toolkit's own windows (the field's context menu, message boxes) in
    // the windows' font.
    QApplication::setFont(TForm::defaultFont());

    // Screen readers meet the windows and fields as what they are.
    FormAccessible::install();
    installFieldAccessible();

    // Windows close to hide; only the main window's closing ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral(APPLICATION_ID));
    // Every window shows the program's icon, in each size a desktop may ask for.
    QApplication::setWindowIcon(programIcon());
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_) {
        mainForm_ = form.get();
        // Closing the main window ends the program.
        QObject::connect(mainForm_, &TForm::Closing, [this] { Terminate(); });
    } else {
        form->SetPopupParent(mainForm_); // the program's other windows belong to its main window
    }
    forms_.push_back(std::move(form));
}

void TApplication::failToCreate(const std::exception &error)
{
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), describe(error));
    // Ended at once: the windows made so far are not to be taken down one by one.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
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
