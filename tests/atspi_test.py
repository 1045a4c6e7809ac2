#!/usr/bin/python3
"""Reads the program's windows as a screen reader on Linux does, through
AT-SPI from outside the process: a session bus, the accessibility bus, a
display, and the built program.

On X (the default) the display is a real X server with a window manager,
started by with_x_display around this test, and the test types into the
field with real keys. With "wayland" it is a headless
Wayland compositor (weston), the program runs on the toolkit's Wayland
platform, the reader sets the text and presses the buttons itself, and the
protocol log shows that the program's windows open with their parent.

With "hostile" after the platform, it calls every method of the field's
Text and EditableText interfaces instead, with offsets and ranges outside
the text, reversed, empty and near the ends of a 32-bit int: each answers
at once, the text stays within the field's maximum with the caret and the
selection inside it, and the program goes on and ends with status 0.

Usage: [with_x_display] atspi_test.py PROGRAM [x11|wayland] [hostile], with
AT_SPI_BUS_LAUNCHER naming the accessibility bus's launcher."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no compiled copy of the module below left in the source tree
from desktop_session import end_children, pump_events, start, start_accessibility_bus, start_session_bus, wait_for

program = sys.argv[1]
platform = sys.argv[2] if len(sys.argv) > 2 else "x11"
hostile = len(sys.argv) > 3 and sys.argv[3] == "hostile"
SKIPPED = 77  # what the test runner reads as a skipped test


def start_compositor():
    """weston without a screen, its socket in this test's runtime folder."""
    for needed in ("weston",):
        if not shutil.which(needed):
            print(f"{needed} is not installed (debian-packages.txt lists it): skipped")
            sys.exit(SKIPPED)
    log = tempfile.TemporaryFile()
    compositor = start(["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-test",
                        "--idle-time=0"], stdout=log, stderr=subprocess.STDOUT)
    socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "wayland-test")
    try:
        wait_for("the compositor's socket", lambda: os.path.exists(socket))
    except AssertionError:
        log.seek(0)
        print(f"weston {'ended with ' + str(compositor.poll()) if compositor.poll() is not None else 'runs'}:",
              log.read().decode(errors="replace"), file=sys.stderr)
        raise
    os.environ["WAYLAND_DISPLAY"] = "wayland-test"
    os.environ.pop("DISPLAY", None)
    os.environ["QT_QPA_PLATFORM"] = "wayland"


def end_program(target, program_log, close):
    """Closes the program, which must end with status 0; else its last words
    (without the Wayland protocol it spoke) are the failure."""
    close()
    if target.wait(timeout=10) != 0:
        program_log.seek(0)
        words = [line for line in program_log.read().decode(errors="replace").splitlines()
                 if not re.match(r"\[\s*\d+\.\d+\]", line)]
        raise AssertionError(f"the program ended with status {target.returncode}: " + "\n".join(words[-60:]))


def check_parents(log):
    """About and Options open as children of the main window: the protocol log
    shows their toplevels given the main window's as parent."""
    log.seek(0)
    titles, parents = {}, set()
    for line in log.read().decode(errors="replace").splitlines():
        # Objects are written xdg_toplevel@15 by Debian 12's Wayland library, xdg_toplevel#15 by Debian 13's.
        if match := re.search(r"-> xdg_toplevel[@#](\d+)\.set_title\(\"(.*)\"\)", line):
            titles[match.group(2)] = match.group(1)
        elif match := re.search(r"-> xdg_toplevel[@#](\d+)\.set_parent\(xdg_toplevel[@#](\d+)\)", line):
            parents.add((match.group(1), match.group(2)))
    main = titles.get("Форма 1")
    assert main, f"no toplevel titled Форма 1 among {titles}"
    for caption in ("Опции", "О программе"):
        assert (titles.get(caption), main) in parents, f"{caption} opened without a parent: {parents}, {titles}"


# Offsets a caller outside the program may send: in the text, at its ends,
# past them, and at the ends of a 32-bit int.
def bad_offsets(length):
    return sorted({-2**31, -2**31 + 1, -1000, -2, -1, 0, 1, length - 1, length, length + 1, length + 1000,
                   2**31 - 2, 2**31 - 1})


def check_hostile_callers(field, label_shows):
    """Every method of the field's Text and EditableText interfaces, with
    bad offsets and ranges: each answers within a second and leaves the
    text, the caret and the selection whole."""
    import pyatspi
    text, editable = field.queryText(), field.queryEditableText()
    maximum = 32767
    slowest = [0.0, ""]
    # Under AddressSanitizer the bridge's own allocation for a claimed length
    # of 2**31 costs about a second of shadow memory: the bound there is wider.
    answer_within = float(os.environ.get("ATSPI_ANSWER_WITHIN", "1.0"))

    def timed(what, call, *arguments):
        started = time.monotonic()
        try:
            result = call(*arguments)
        except Exception as error:  # a refusal over D-Bus is an answer too
            result = error
        took = time.monotonic() - started
        call_text = f"{what}{tuple(a if not isinstance(a, str) or len(a) < 20 else f'<{len(a)} characters>' for a in arguments)}"
        if took > slowest[0]:
            slowest[:] = [took, call_text]
        assert took < answer_within, f"{call_text} took {took:.1f} s"
        return result

    def check_whole(after):
        count = text.characterCount
        assert 0 <= count <= maximum, f"after {after}: {count} characters"
        assert 0 <= text.caretOffset <= count, f"after {after}: caret {text.caretOffset} of {count}"
        for index in range(text.getNSelections()):
            start, end = text.getSelection(index)
            assert 0 <= start <= end <= count, f"after {after}: selection {start}..{end} of {count}"
        whole = text.getText(0, -1)
        assert len(whole.encode("utf-16-le")) // 2 == count, f"after {after}: {count} units, text {whole!r}"
        return whole

    base = "Привет, мир. Ёж 👍🏽 שלום."  # 23 characters: the thumb with its skin tone is one

    def reset(contents=base):
        editable.setTextContents(contents)
        wait_for("the text set", lambda: text.getText(0, -1) == contents, seconds=10)

    reset()
    length = text.characterCount
    offsets = bad_offsets(length)
    boundaries = [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                  pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_SENTENCE_END,
                  pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END]
    granularities = [pyatspi.TEXT_GRANULARITY_CHAR, pyatspi.TEXT_GRANULARITY_WORD, pyatspi.TEXT_GRANULARITY_SENTENCE,
                     pyatspi.TEXT_GRANULARITY_LINE, pyatspi.TEXT_GRANULARITY_PARAGRAPH]
    coordinates = [pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS]

    # What only reads: every boundary and granularity at every offset, every range.
    for offset in offsets:
        for boundary in boundaries:
            for method in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
                timed(method.__name__, method, offset, boundary)
        for granularity in granularities:
            timed("getStringAtOffset", text.getStringAtOffset, offset, granularity)
        timed("getCharacterAtOffset", text.getCharacterAtOffset, offset)
        timed("getAttributeRun", text.getAttributeRun, offset, True)
        timed("getAttributes", text.getAttributes, offset)
        for kind in coordinates:
            timed("getCharacterExtents", text.getCharacterExtents, offset, kind)
            timed("getOffsetAtPoint", text.getOffsetAtPoint, offset, offset, kind)
        for end in offsets:
            timed("getText", text.getText, offset, end)
            # The toolkit's bridge asks the field for a range's extents one
            # offset at a time: a range of 2^31 offsets takes it seconds,
            # whatever the field answers. Ranges of a few thousand it is.
            if max(abs(offset), abs(end)) <= length + 1000:
                for kind in coordinates:
                    timed("getRangeExtents", text.getRangeExtents, offset, end, kind)
    for index in (-1, 0, 1, 2**31 - 1):
        timed("getSelection", text.getSelection, index)
    check_whole("reading")

    # What moves the caret and the selection.
    for offset in offsets:
        timed("setCaretOffset", text.setCaretOffset, offset)
        check_whole(f"setCaretOffset({offset})")
        for end in offsets:
            for index in (0, 1, -1):
                timed("setSelection", text.setSelection, index, offset, end)
            timed("addSelection", text.addSelection, offset, end)
            timed("scrollSubstringTo", text.scrollSubstringTo, offset, end, pyatspi.SCROLL_ANYWHERE)
            check_whole(f"selecting {offset}..{end}")
        for index in (-1, 0, 1):
            timed("removeSelection", text.removeSelection, index)

    # What edits: every offset and range, the text set anew after each change.
    for offset in offsets:
        for end in offsets:
            for name, call in (("deleteText", lambda: editable.deleteText(offset, end)),
                               ("cutText", lambda: editable.cutText(offset, end)),
                               ("copyText", lambda: editable.copyText(offset, end))):
                timed(name, call)
                if check_whole(f"{name}({offset}, {end})") != base:
                    reset()
        for inserted in ("x", "👍🏽", "\u0301", "a" * 40000):
            timed("insertText", editable.insertText, offset, inserted, len(inserted))
            check_whole(f"insertText({offset}, {len(inserted)} characters)")
            reset()
        # A length past the text's end: the bridge pads the text to it (a NUL,
        # then whatever memory follows), and none of that comes in.
        if offset in (0, 3, length):  # in the text's first letters, all of one unit each, or at its end
            for inserted, claimed in (("abc", 50), ("👍🏽", 1000), ("x", 2**31 - 1)):
                timed("insertText", editable.insertText, offset, inserted, claimed)
                whole = check_whole(f"insertText({offset}, {inserted!r}, {claimed})")
                assert whole == base[:offset] + inserted + base[offset:], \
                    f"insertText({offset}, {inserted!r}, {claimed}) gave {whole!r}"
                reset()
        timed("pasteText", editable.pasteText, offset)
        check_whole(f"pasteText({offset})")
        reset()
    timed("setTextContents", editable.setTextContents, "a" * 40000)
    assert text.characterCount == maximum, f"40000 letters set: {text.characterCount} kept"

    # Where a character shows follows the scrolled line: with the caret at the
    # end of a long text, the last character is inside the field and the
    # first far to its left; at the start, the other way round.
    box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for caret, shown, hidden in ((maximum, maximum - 1, 0), (0, 0, maximum - 1)):
        text.setCaretOffset(caret)
        wait_for(f"the caret at {caret}", lambda: text.caretOffset == caret, seconds=10)

        def inside(offset):
            x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            return box.x <= x and x + width <= box.x + box.width and box.y <= y <= box.y + box.height
        wait_for(f"character {shown} in view", lambda: inside(shown), seconds=10)
        assert not inside(hidden), f"character {hidden} is said to show with the caret at {caret}"
    reset()
    wait_for("the label's count", lambda: label_shows("Длина строки=23"), seconds=10)
    print(f"every Text and EditableText call answered; the slowest took {slowest[0] * 1000:.0f} ms: {slowest[1]}")


def listen_for_announcements():
    """What a screen reader is told to say by itself, with when it was told:
    the toolkit's announcements, or before it had them, a notification
    that shows."""
    import pyatspi
    heard = []

    def on_event(event):
        if event.type.startswith("object:announcement"):
            heard.append((time.monotonic(), str(event.any_data), event.detail1))
        elif event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1:
            heard.append((time.monotonic(), event.source.name, None))  # a notification has no politeness
    pyatspi.Registry.registerEventListener(on_event, "object:announcement", "object:state-changed:showing")
    return heard


def check_announcements(heard, first):
    """The count is announced politely once typing pauses, once, and not
    while the typing goes on."""
    pause = 1.0  # the program's, in seconds
    wait_for(f"{first} announced", lambda: heard, seconds=5)
    time.sleep(pause + 0.5)
    pump_events()
    assert [text for _, text, _ in heard] == [first], f"announced: {heard}"
    polite = 1  # AT-SPI's polite live region
    assert all(politeness in (None, polite) for _, _, politeness in heard), f"not polite: {heard}"
    heard.clear()
    for letter in "абвгд":  # a letter each 0.4 s: typing on, with no pause
        subprocess.run(["xdotool", "type", letter], check=True)
        time.sleep(0.4)
        pump_events()
    typed = time.monotonic() - 0.4
    wait_for("the new count announced", lambda: heard, seconds=5)
    time.sleep(pause + 0.5)
    pump_events()
    assert [text for _, text, _ in heard] == ["Длина строки=16"], f"announced: {heard}"
    assert heard[0][0] >= typed + pause * 0.8, f"announced {heard[0][0] - typed:.2f} s after the typing ended"
    print(f"the count was announced {heard[0][0] - typed:.2f} s after the typing ended, and not while it went on")


def run_session():
    os.environ["LC_ALL"] = "C.UTF-8"  # xdotool reads the typed text through the locale
    # A runtime folder of its own: the accessibility bus puts its socket there,
    # named after the display, and displays are numbered anew by every X server.
    os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="atspi-test-")
    start_session_bus()

    if platform == "wayland":
        start_compositor()
    elif "DISPLAY" not in os.environ:
        raise AssertionError("no X display: run this test under with_x_display")

    start_accessibility_bus()

    program_log = tempfile.TemporaryFile()
    # On Wayland the program logs the protocol it speaks (to standard error).
    environment = dict(os.environ, WAYLAND_DEBUG="1") if platform == "wayland" else None
    if environment and "ASAN_OPTIONS" in environment:
        # The leak checker's suppressions for the Wayland libraries match only
        # when it unwinds through them, and they have no frame pointers.
        environment["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    target = start([program], stdout=program_log, stderr=subprocess.STDOUT, env=environment)

    # A reader started now sees the program: ask a fresh one until it does, so
    # that this one's first view of the desktop already holds it.
    list_applications = ("import pyatspi; d = pyatspi.Registry.getDesktop(0); "
                         "print([d.getChildAtIndex(i).name for i in range(d.childCount) if d.getChildAtIndex(i)])")
    seen = []

    def registered():
        seen[:] = [subprocess.run([sys.executable, "-c", list_applications], capture_output=True, text=True,
                                  timeout=30).stdout.strip()]
        return "'dlina-stroki'" in seen[0]

    try:
        wait_for("the program on the accessibility bus", registered)
    except AssertionError:
        program_log.seek(0)
        print(f"the program {'ended with ' + str(target.poll()) if target.poll() is not None else 'runs'}; "
              f"applications seen: {seen}; its output:", program_log.read().decode(errors="replace"),
              f"root window: {subprocess.run(['xprop', '-root', 'AT_SPI_BUS'], capture_output=True, text=True).stdout}",
              file=sys.stderr)
        raise

    import pyatspi  # only now: it joins the buses named above

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "dlina-stroki":
                return app
        return None

    app = wait_for("the program on the accessibility bus", application)

    def window(caption):
        def find():
            for index in range(app.childCount):
                child = app.getChildAtIndex(index)
                if child is not None and child.name == caption and child.getState().contains(pyatspi.STATE_SHOWING):
                    return child
            return None
        return find

    def descendants(node):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                yield child
                yield from descendants(child)

    def named(node, name, role=None):
        for child in descendants(node):
            if child.name == name and (role is None or child.getRole() == role):
                return child
        raise AssertionError(f"no {name!r} under {node.name!r}: "
                             + ", ".join(f"{c.name!r}/{c.getRoleName()}" for c in descendants(node)))

    def field_labelled(node, label_text):
        for child in descendants(node):
            if child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                for relation in child.getRelationSet():
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
                        if label_text in targets:
                            return child
        raise AssertionError(f"no field labelled by {label_text!r} under {node.name!r}")

    def click(node):
        if platform == "wayland":  # no pointer to move from outside: the reader presses it
            node.queryAction().doAction(0)
            return
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)

    heard = listen_for_announcements()
    main = wait_for("the window Форма 1", window("Форма 1"))
    assert main.getRole() == pyatspi.ROLE_FRAME, f"the main window is a {main.getRoleName()}"
    for caption in ("Опции", "О программе", "Закрыть"):
        named(main, caption, pyatspi.ROLE_PUSH_BUTTON)
    named(main, "Строка:", pyatspi.ROLE_LABEL)
    named(main, "Длина строки=0", pyatspi.ROLE_LABEL)
    field = field_labelled(main, "Строка:")

    if hostile:
        check_hostile_callers(field, lambda shown: any(
            c.name == shown and c.getRole() == pyatspi.ROLE_LABEL for c in descendants(main)))
        end_program(target, program_log, lambda: click(named(main, "Закрыть", pyatspi.ROLE_PUSH_BUTTON)))
        return

    # Typing with real keys, or on Wayland the reader setting the text: the
    # label's new text is there for the screen reader.
    if platform == "wayland":
        field.queryEditableText().setTextContents("Привет, мир")
    else:
        click(field)
        subprocess.run(["xdotool", "type", "--delay", "40", "Привет, мир"], check=True)
    wait_for("the label's new text", lambda: any(
        c.name == "Длина строки=11" and c.getRole() == pyatspi.ROLE_LABEL for c in descendants(main)))
    assert field.queryText().getText(0, -1) == "Привет, мир"
    if platform != "wayland":
        check_announcements(heard, "Длина строки=11")

    # The Options window: its buttons, its labelled field and the radio buttons with their state.
    click(named(main, "Опции", pyatspi.ROLE_PUSH_BUTTON))
    options = wait_for("the window Опции", window("Опции"))
    assert options.getRole() == pyatspi.ROLE_FRAME, f"Опции is a {options.getRoleName()}"
    assert not options.getState().contains(pyatspi.STATE_MODAL)
    for caption in ("Отмена", "Ок"):
        named(options, caption, pyatspi.ROLE_PUSH_BUTTON)
    named(options, "Цвет главной формы")
    caption_field = field_labelled(options, "Заголоввок главного окна")
    assert caption_field.queryText().getText(0, -1) == "Форма 1"
    for caption in ("Белый", "Красный", "Голубой", "Жёлтый"):
        radio = named(options, caption, pyatspi.ROLE_RADIO_BUTTON)
        checked = radio.getState().contains(pyatspi.STATE_CHECKED)
        assert checked == (caption == "Жёлтый"), f"{caption} checked: {checked}"
    click(named(options, "Красный", pyatspi.ROLE_RADIO_BUTTON))
    wait_for("Красный checked", lambda: named(options, "Красный", pyatspi.ROLE_RADIO_BUTTON)
             .getState().contains(pyatspi.STATE_CHECKED))
    assert not named(options, "Жёлтый", pyatspi.ROLE_RADIO_BUTTON).getState().contains(pyatspi.STATE_CHECKED)
    click(named(options, "Отмена", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("Опции hidden", lambda: window("Опции")() is None)

    # The About window, with its two texts and its button.
    click(named(main, "О программе", pyatspi.ROLE_PUSH_BUTTON))
    about = wait_for("the window О программе", window("О программе"))
    assert about.getRole() == pyatspi.ROLE_DIALOG, f"О программе is a {about.getRoleName()}"
    assert about.getState().contains(pyatspi.STATE_MODAL), "О программе is not modal"
    named(about, "Данная программа предназначена для вычисления длины введённой строки ", pyatspi.ROLE_LABEL)
    named(about, "Корвелин ", pyatspi.ROLE_LABEL)
    click(named(about, "Закрыть", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("О программе hidden", lambda: window("О программе")() is None)

    end_program(target, program_log, lambda: click(named(main, "Закрыть", pyatspi.ROLE_PUSH_BUTTON)))
    if platform == "wayland":
        check_parents(program_log)
    print("every window, button, label and field is named on the accessibility bus")


try:
    run_session()
finally:
    end_children()
