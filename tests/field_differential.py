#!/usr/bin/python3
"""The program's field against the toolkit's own QLineEdit, from outside both
processes, as a user and a screen reader meet them on a real X server: real
keys and clicks (XTest, through xdotool), the state read back over AT-SPI
(text, caret, selection) and the X primary selection. Two windows of the
tool field_window, alike but for the field, get each action in turn; after
it their states must agree, but where the toolkit is known to do otherwise
(the table below, with the toolkit versions that do so).

Seeded random sessions; a failure prints the seed and the shortest list of
actions that still differs. FIELD_DIFFERENTIAL_SEED replays one session,
FIELD_DIFFERENTIAL_SESSIONS sets how many run, FIELD_DIFFERENTIAL_VERBOSE
prints each action with the states it left.

Usage: with_x_display field_differential.py FIELD_WINDOW, with
AT_SPI_BUS_LAUNCHER naming the accessibility bus's launcher."""
import os
import random
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no compiled copy of the module below left in the source tree
from desktop_session import end_children, pump_events, start, start_accessibility_bus, start_session_bus, wait_for

tool = sys.argv[1]

def xdotool(*arguments):
    # (Its complaints about properties the window manager has not set yet are no failure.)
    subprocess.run(["xdotool", *map(str, arguments)], check=True, timeout=20, stderr=subprocess.DEVNULL)


# What a session does: typing, keys, and the mouse at points across the field.
PIECES = ["а", "Ж", "x", " ", "ёж ", "7", ".", ", ", "-", "Hello ", "мир", "(", ")"]
KEYS = ["BackSpace", "BackSpace", "Delete", "Left", "Right", "Left", "Right", "Home", "End",
        "shift+Left", "shift+Right", "shift+Home", "shift+End", "ctrl+Left", "ctrl+Right",
        "ctrl+shift+Left", "ctrl+shift+Right", "ctrl+BackSpace", "ctrl+Delete", "ctrl+a", "ctrl+x",
        "ctrl+c", "ctrl+v", "ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+y", "shift+Insert", "ctrl+Insert",
        "shift+Delete", "ctrl+k", "Return", "Escape"]


def random_action(chance):
    roll = chance.randrange(100)
    if roll < 35:
        return ("type", chance.choice(PIECES))
    if roll < 82:
        return ("key", chance.choice(KEYS))
    x = chance.randrange(0, 300)
    if roll < 88:
        return ("click", x, chance.choice(["", "shift"]))
    if roll < 93:
        return ("double-click", x)
    if roll < 97:
        return ("drag", x, chance.randrange(0, 377))
    return ("middle-click", x)


def describe(action):
    kind, *rest = action
    return f"{kind} {' '.join(repr(part) if isinstance(part, str) else str(part) for part in rest)}".strip()


class Side:
    """One of the two windows: its X window, its field on the accessibility bus."""

    def __init__(self, mode, offset_y):
        import pyatspi
        self.mode = mode
        self.process = start([tool, mode])
        caption = f"field: {mode}"
        self.window = wait_for(f"the window {caption!r}", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"], capture_output=True,
            text=True).stdout.split())[0]
        xdotool("windowmove", "--sync", self.window, 100, offset_y)
        self.field = wait_for(f"the field of {caption!r}", lambda: find_field(pyatspi, caption))
        self.text = self.field.queryText()

    def activate(self):
        xdotool("windowactivate", "--sync", self.window)

    def origin(self):
        import pyatspi
        box = self.field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y + box.height // 2

    def perform(self, action):
        kind, *rest = action
        if kind == "type":
            xdotool("type", "--delay", 30, rest[0])
        elif kind == "key":
            xdotool("key", rest[0])
        else:
            x0, y = self.origin()
            x = x0 + rest[0]
            # Off the point first: a synced move to where the pointer is already waits for ever.
            xdotool("mousemove", x + 1, y + 1, "mousemove", "--sync", x, y)
            if kind == "click":
                modifier = ["keydown", rest[1]] if rest[1] else []
                subprocess.run(["xdotool", *modifier, "click", "1", *(["keyup", rest[1]] if rest[1] else [])],
                               check=True)
            elif kind == "double-click":
                xdotool("click", "--repeat", 2, "--delay", 40, 1)
            elif kind == "middle-click":
                xdotool("click", 2)
            elif kind == "drag":
                xdotool("mousedown", 1, "mousemove", "--sync", x0 + rest[1], y, "mouseup", 1)
        time.sleep(0.05)

    def state(self, keeper):
        """Text, caret and selection as the screen reader reads them, once
        they hold still, and the primary selection."""
        previous = None
        for _ in range(40):
            pump_events()
            now = (self.text.getText(0, -1), self.text.caretOffset,
                   self.text.getSelection(0) if self.text.getNSelections() else None)
            if now == previous:
                break
            previous = now
            time.sleep(0.05)
        text, caret, selection = previous
        return {"text": text, "caret": caret, "selection": selection, "primary": keeper.read()[0]}


class Keeper:
    """The primary selection, marked before each action, so that what an
    action puts there shows, and read as any program reads it."""

    def __init__(self):
        self.process = start([tool, "keeper"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().rstrip("\n")

    def mark(self):
        assert self.ask("mark") == "marked"

    def read(self):
        primary, version = self.ask("read").split("\t")
        return primary, tuple(int(part) for part in version.split(".")[:2])


def find_field(pyatspi, caption):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        for window_index in range(app.childCount if app else 0):
            window = app.getChildAtIndex(window_index)
            if window is not None and window.name == caption:
                found = pyatspi.findDescendant(window, lambda node: node.getRole() in (
                    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and node.getState().contains(pyatspi.STATE_SHOWING))
                if found:
                    return found
    return None


# Where the toolkit's field is known to do otherwise than ours, and on which of
# its versions; where one shows, both fields start afresh from the same text.
def empty_paste(action, before, ours, toolkits):
    return (action in (("key", "ctrl+v"), ("key", "shift+Insert")) and before["selection"] is not None
            and ours["text"] == before["text"])


def word_delete_with_selection(action, before, ours, toolkits):
    return action in (("key", "ctrl+BackSpace"), ("key", "ctrl+Delete")) and before["selection"] is not None


def after_redo(action, before, ours, toolkits):
    return action in (("key", "ctrl+y"), ("key", "ctrl+shift+z"))


KNOWN_DIFFERENCES = [
    ("a paste of an empty clipboard takes the selection out in the toolkit's field; ours keeps it, as any paste "
     "that brings nothing", lambda version: True, empty_paste),
    ("before Qt 6.8, Ctrl+Backspace and Ctrl+Delete with a selection stretch it by a word, then delete it",
     lambda version: version < (6, 8), word_delete_with_selection),
    ("after a redo the toolkit's cursor stands where the step after it would start, at times past the text's end",
     lambda version: True, after_redo),
]


def known_difference(version, action, before, ours, toolkits):
    for what, on_version, shows in KNOWN_DIFFERENCES:
        if on_version(version) and shows(action, before, ours, toolkits):
            return what
    return None


def difference(sides, keeper, actions, version):
    """Runs the actions on both sides from an empty field; what differed
    first and after which action, or None."""
    ours, toolkits = sides
    for side in sides:
        side.activate()
        xdotool("key", "F12")
    before = ours.state(keeper)
    for index, action in enumerate(actions):
        states = []
        for side in sides:
            side.activate()
            keeper.mark()
            side.perform(action)
            states.append(side.state(keeper))
        if "FIELD_DIFFERENTIAL_VERBOSE" in os.environ:
            print(f"{describe(action)}: {states[0]}" + ("" if states[0] == states[1] else f" / {states[1]}"))
        if states[0] != states[1]:
            if known_difference(version, action, before, *states):
                # Both afresh from our text, with an empty history and the cursor at its end.
                for side in sides:
                    side.activate()
                    xdotool("key", "F12")
                    if states[0]["text"]:
                        xdotool("type", "--delay", 30, states[0]["text"])
                states = [side.state(keeper) for side in sides]
            if states[0] != states[1]:
                return index, states
        before = states[0]
    return None


def shortest(sides, keeper, actions, version, seconds=60):
    """Drops actions while the rest still differs, for at most a minute."""
    deadline = time.monotonic() + seconds
    kept = list(actions)
    index = 0
    while index < len(kept) and time.monotonic() < deadline:
        shorter = kept[:index] + kept[index + 1:]
        if difference(sides, keeper, shorter, version):
            kept = shorter
        else:
            index += 1
    return kept


def run():
    os.environ["LC_ALL"] = "C.UTF-8"
    os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="field-differential-")
    # Latin keys first, Cyrillic on the second group: xdotool finds both.
    subprocess.run(["setxkbmap", "-layout", "us,ru"], check=True)
    start_session_bus()
    start_accessibility_bus()
    import pyatspi  # noqa: F401  (joins the buses named above)
    sides = (Side("ours", 40), Side("toolkit", 330))
    keeper = Keeper()
    version = keeper.read()[1]
    seeds = [int(os.environ["FIELD_DIFFERENTIAL_SEED"])] if "FIELD_DIFFERENTIAL_SEED" in os.environ else \
        range(1, 1 + int(os.environ.get("FIELD_DIFFERENTIAL_SESSIONS", "6")))
    actions_run = 0
    for seed in seeds:
        chance = random.Random(seed)
        actions = [random_action(chance) for _ in range(20)]
        found = difference(sides, keeper, actions, version)
        actions_run += len(actions)
        if found:
            index, states = found
            kept = shortest(sides, keeper, actions[:index + 1], version)
            again = difference(sides, keeper, kept, version)
            lines = [f"seed {seed}: action {index} ({describe(actions[index])}) differs; "
                     f"replay: FIELD_DIFFERENTIAL_SEED={seed}",
                     f"shortest differing list ({len(kept)} actions):"]
            lines += [f"  {describe(action)}" for action in kept]
            shown = again[1] if again else states
            lines += [f"  ours:    {shown[0]}", f"  toolkit: {shown[1]}"]
            raise AssertionError("\n".join(lines))
    print(f"{actions_run} actions in {len(seeds)} sessions on Qt {version[0]}.{version[1]}: "
          "both fields agreed but where the toolkit is known to differ")


try:
    run()
finally:
    end_children()
