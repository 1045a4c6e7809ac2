// Start-up of the whole process, from exec to the first painted frame of the
// main window, and its peak memory: the program against a bare Qt program
// with the same six controls, run alternately. On a real X server with a
// window manager, as users start it, and on the offscreen platform.
#include "Measure.h"
#include "Spawn.h"
#include "XDisplay.h"

#include <QByteArray>

#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

struct Run {
    double wallMicroseconds = 0;
    double peakKilobytes = 0;
};

Run launch(const char *path)
{
    char *argv[] = {const_cast<char *>(path), nullptr};
    const Spawned spawned = spawnReading(argv);
    QByteArray printed;
    char buffer[64];
    for (ssize_t got; (got = read(spawned.output, buffer, sizeof buffer)) > 0;)
        printed.append(buffer, got);
    close(spawned.output);
    int status = 0;
    rusage usage{};
    wait4(spawned.child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.trimmed().isEmpty()) {
        std::fprintf(stderr, "%s did not reach its first paint\n", path);
        std::exit(1);
    }
    const double painted = printed.trimmed().toDouble();
    const double started = double(spawned.started.tv_sec) * 1e9 + double(spawned.started.tv_nsec);
    return {(painted - started) / 1000, double(usage.ru_maxrss)};
}

// Both programs, alternately, on the platform the environment names.
void measure(const QString &platform, int rounds)
{
    std::vector<Run> program, floor;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            program.push_back(launch(STARTUP_PROGRAM));
            floor.push_back(launch(STARTUP_FLOOR));
        } else {
            floor.push_back(launch(STARTUP_FLOOR));
            program.push_back(launch(STARTUP_PROGRAM));
        }
    }
    auto medianOf = [](const std::vector<Run> &runs, double Run::*field) {
        std::vector<double> values;
        for (const Run &run : runs)
            values.push_back(run.*field);
        return median(values);
    };
    report(QStringLiteral("start-up %1, exec to first paint").arg(platform),
           {medianOf(program, &Run::wallMicroseconds), medianOf(floor, &Run::wallMicroseconds)}, "us", 1.05,
           "<= 1.05 x bare program");
    report(QStringLiteral("start-up %1, peak memory").arg(platform),
           {medianOf(program, &Run::peakKilobytes), medianOf(floor, &Run::peakKilobytes)}, "KiB", 1.05,
           "<= 1.05 x bare program");
}

} // namespace

int main(int argc, char **argv)
{
    const bool quick = quickRun(argc, argv);
    const int rounds = quick ? 1 : 61;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    measure(QStringLiteral("offscreen"), rounds);
    {
        // Xvfb and openbox: the window manager takes each window as it maps,
        // and the window carries its icon, as on a user's desktop.
        XDisplay display;
        if (!display.start() || !display.waitForWindowManager()) {
            std::fprintf(stderr, "cannot start Xvfb and openbox\n");
            return 1;
        }
        measure(QStringLiteral("on X"), rounds);
    }
    return 0;
}
