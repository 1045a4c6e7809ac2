#pragma once

// Runs work on the toolkit's thread from a benchmark's own thread, the one
// that plays the user, and waits for it.
#include <QCoreApplication>
#include <QMetaObject>

template <class Work>
auto onToolkitThread(Work work)
{
    decltype(work()) result{};
    QMetaObject::invokeMethod(qApp, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}
