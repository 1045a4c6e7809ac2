"""What the tests that read the program from outside share: the processes
they start (each ended with all it started), waiting while the
accessibility library takes in its events, and the session's buses, with
the accessibility bus switched on as a screen reader switches it on."""
import os
import subprocess
import sys
import time

children = []


def start(command, **options):
    """Each in a process group of its own, so that what it starts ends with it."""
    process = subprocess.Popen(command, stdout=options.pop("stdout", subprocess.DEVNULL),
                               stderr=options.pop("stderr", subprocess.DEVNULL), start_new_session=True, **options)
    children.append(process)
    return process


def end_children():
    for process in reversed(children):
        try:
            os.killpg(process.pid, 9)
        except ProcessLookupError:
            pass
        process.wait()


def wait_for(what, check, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump_events()
        found = check()
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def pump_events():
    """Lets the accessibility library take in the events that keep its view of
    the tree current (an application that registered, a window that opened)."""
    if "pyatspi" in sys.modules:
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


def start_session_bus():
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()


def start_accessibility_bus():
    """The launcher named by AT_SPI_BUS_LAUNCHER, on the session bus."""
    start([os.environ["AT_SPI_BUS_LAUNCHER"], "--launch-immediately"])
    wait_for("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0)
    subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:true"], check=True)
