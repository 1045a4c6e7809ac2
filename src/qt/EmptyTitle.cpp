// An empty window title kept empty on X: the window's title properties cleared.
#include "EmptyTitle.h"

#include "XAtom.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void showEmptyTitle(QWidget *window)
{
    // For an empty title the toolkit names the program in the title bar instead:
    // on X, take that name back out of the window's title property.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowTitle().isEmpty()
        || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atomNamed(connection, "_NET_WM_NAME"),
                        atomNamed(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
}
