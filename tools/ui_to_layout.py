#!/usr/bin/env python3
"""Turns a window's Designer file (forms/*.ui) into its layout table for the
program's window layer (src/layer/FormLayout.h), at build time.

    ui_to_layout.py FORM.ui OUTPUT.cpp           the table of one window
    ui_to_layout.py --header OUTPUT.h NAME...    the header declaring the tables

Every property the table holds is read from the file; anything the file says
that the table cannot hold (an unknown control, signal or property value) is
an error, so that no layout is applied other than as written.
"""

import sys
import xml.etree.ElementTree as ElementTree

CONTROL_KINDS = {
    "QPushButton": "Button",
    "QLabel": "Label",
    "TEdit": "Edit",
    "QGroupBox": "GroupBox",
    "QRadioButton": "RadioButton",
}
# The signal of each control's event in the file, and the event it is.
CONTROL_EVENTS = {
    "clicked()": "onClick",
    "textChanged(QString)": "onChange",
}
FORM_CREATE_SIGNAL = "Create()"
BORDER_STYLES = ("bsSingle", "bsSizeable", "bsToolWindow")


class LayoutError(Exception):
    pass


def properties(widget):
    """The widget's own properties, by name, as their value elements."""
    return {p.get("name"): p[0] for p in widget.findall("property") if len(p)}


def text_of(value):
    if value.tag not in ("string", "cstring"):
        raise LayoutError(f"a text is given as <{value.tag}>")
    return value.text or ""


def number(props, name, default=None):
    if name not in props:
        return default
    return int(props[name].text)


def flag(props, name):
    return name in props and props[name].text == "true"


def geometry(props, where):
    if "geometry" not in props:
        raise LayoutError(f"{where} has no geometry")
    rect = props["geometry"]
    return [int(rect.find(side).text) for side in ("x", "y", "width", "height")]


def handlers_by_sender(root, form_name):
    """Each (sender, event) and the handler it names, from the connections."""
    handlers = {}
    for connection in root.iter("connection"):
        sender = connection.findtext("sender")
        signal = connection.findtext("signal")
        receiver = connection.findtext("receiver")
        slot = connection.findtext("slot")
        if receiver != form_name or not slot.endswith("()"):
            raise LayoutError(f"{sender}.{signal} goes to {receiver}.{slot}, not to a handler of the window")
        if sender == form_name and signal == FORM_CREATE_SIGNAL:
            event = "onCreate"
        elif signal in CONTROL_EVENTS:
            event = CONTROL_EVENTS[signal]
        else:
            raise LayoutError(f"{sender}.{signal} is no event of the window layer")
        handlers[(sender, event)] = slot[:-2]
    return handlers


def controls_in_order(form):
    """Every control with its parent's name (None for the window), in the
    order the file holds them: a group box before what it holds."""
    found = []

    def walk(widget, parent):
        for child in widget.findall("widget"):
            found.append((child, parent))
            walk(child, child.get("name"))

    walk(form, None)
    return found


def tab_orders(root, controls):
    """A control's place in Tab's order among its parent's controls: from the
    file's tab stops, a group box where the first it holds stands."""
    stops = [stop.text for stop in root.iter("tabstop")]
    parent_of = {widget.get("name"): parent for widget, parent in controls}
    first_stop = {}
    for position, name in enumerate(stops):
        if name not in parent_of:
            raise LayoutError(f"the tab stop {name} is no control")
        holder = name
        while holder is not None:
            first_stop.setdefault(holder, position)
            holder = parent_of[holder]
    orders = {}
    for parent in set(parent_of.values()):
        siblings = [name for name, p in parent_of.items() if p == parent and name in first_stop]
        for order, name in enumerate(sorted(siblings, key=first_stop.get)):
            orders[name] = order
    return orders


def cpp_string(text, prefix="u"):
    if text is None:
        return "nullptr"
    out = []
    for char in text:
        code = ord(char)
        if char in '"\\':
            out.append("\\" + char)
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\u{code:04X}")
        elif code > 0xFFFF:
            out.append(f"\\U{code:08X}")
        else:
            out.append(char)
    return f'{prefix}"{"".join(out)}"'


def name_string(name):
    return cpp_string(name, prefix="")


def control_row(widget, parent, handlers, orders):
    name = widget.get("name")
    kind = CONTROL_KINDS.get(widget.get("class"))
    if kind is None:
        raise LayoutError(f"{name} is a {widget.get('class')}, no control of the window layer")
    props = properties(widget)
    left, top, width, height = geometry(props, name)
    caption_property = "title" if kind == "GroupBox" else "text"
    caption = text_of(props[caption_property]) if caption_property in props else ""
    focus_control = text_of(props["buddy"]) if "buddy" in props else None
    fields = [
        f"TControlKind::{kind}",
        name_string(name),
        name_string(parent),
        str(left), str(top), str(width), str(height),
        cpp_string(caption),
        str(orders.get(name, -1)),
        str(flag(props, "AutoSize")).lower(),
        str(flag(props, "wordWrap")).lower(),
        str(flag(props, "checked")).lower(),
        name_string(handlers.pop((name, "onClick"), None)),
        name_string(handlers.pop((name, "onChange"), None)),
        name_string(focus_control),
    ]
    return "    {" + ", ".join(fields) + "},"


def form_table(path):
    root = ElementTree.parse(path).getroot()
    form = root.find("widget")
    name = form.get("name")
    props = properties(form)
    _, _, width, height = geometry(props, name)
    outer_width = number(props, "OuterWidth", 0)
    outer_height = number(props, "OuterHeight", 0)
    if (outer_width == 0) != (outer_height == 0):
        raise LayoutError(f"{name} gives only half of its outer size")
    client_width, client_height = (0, 0) if outer_width else (width, height)
    border = text_of(props["BorderStyle"]) if "BorderStyle" in props else "bsSizeable"
    if border not in BORDER_STYLES:
        raise LayoutError(f"{name} has the unknown frame {border}")
    if "Left" not in props or "Top" not in props:
        raise LayoutError(f"{name} has no place on the screen")

    handlers = handlers_by_sender(root, name)
    on_create = handlers.pop((name, "onCreate"), None)
    controls = controls_in_order(form)
    orders = tab_orders(root, controls)
    rows = [control_row(widget, parent, handlers, orders) for widget, parent in controls]
    if handlers:
        sender, event = next(iter(handlers))
        raise LayoutError(f"{sender} has no {event} event")

    window = [
        name_string(name),
        cpp_string(text_of(props["windowTitle"]) if "windowTitle" in props else ""),
        str(number(props, "Left")), str(number(props, "Top")),
        str(client_width), str(client_height),
        str(outer_width), str(outer_height),
        f"TBorderStyle::{border}",
        name_string(on_create),
        "controls",
        str(len(rows)),
    ]
    return "\n".join([
        f"// The layout of the window {name}, made from its Designer file by tools/ui_to_layout.py.",
        '#include "FormLayouts.h"',
        "",
        "namespace {",
        "",
        "const TControlLayout controls[] = {",
        *rows,
        "};",
        "",
        "} // namespace",
        "",
        f"const TFormLayout {name}Layout = {{" + ", ".join(window) + "};",
        "",
    ])


def header(names):
    return "\n".join([
        "// The layouts of the program's windows, made from their Designer files by tools/ui_to_layout.py.",
        "#pragma once",
        "",
        '#include "FormLayout.h"',
        "",
        *[f"extern const TFormLayout {name}Layout;" for name in names],
        "",
    ])


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "--header":
        write(arguments[1], header(arguments[2:]))
        return 0
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        table = form_table(arguments[0])
    except (LayoutError, ElementTree.ParseError, KeyError, ValueError, AttributeError) as error:
        print(f"{arguments[0]}: {error}", file=sys.stderr)
        return 1
    write(arguments[1], table)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
