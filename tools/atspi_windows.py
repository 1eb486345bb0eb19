#!/usr/bin/python3
"""What a screen reader finds in quorvel's Sky Track and Tonight windows, its
Choose a Place and Fill the Rows dialogs, read through AT-SPI.

A manual check, run by tools/atspi_check.sh in place of its own script:
    QUORVEL_ATSPI_SCRIPT=tools/atspi_windows.py bash tools/atspi_check.sh
It opens Place > Choose a Place... through the accessibility bus, types a
name, prints the dialog's tree and checks that nothing in it is a "filler"
and that every input, button, list and table has a name, and cancels it;
it opens Almanac > Fill the Rows..., prints the dialog's tree and checks that
its preview table has a name, and cancels it;
it opens Plan > Tonight..., fills Munich in the Choose a Place dialog that
asks for the place, prints the Tonight window's tree and checks that it is a
frame, that nothing in it is a "filler", that every input, button, list,
table and picture has a name, that no list is named by its chosen item and
that the chart says what it draws;
then it opens View > Sky Track..., answers the file dialog with
examples/night.txt, prints the Sky Track window's tree (role, name, value,
description) and checks that the window is a frame, that nothing in it is a
"filler", that every button, list, table and picture has a name, that the
list is not named by its chosen item and that the picture says what it
draws.  Exits 1 when a check fails.
"""
import os
import sys
import threading
import time

import pyatspi

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "night.txt")
NAMED_ROLES = ("push button", "combo box", "table", "image", "split pane")
INPUT_ROLES = ("text", "check box", "radio button", "list", "tree table", "spin button")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def find_application(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(node, role, name):
    for found, _ in walk(node):
        if found.getRoleName() == role and found.name == name:
            return found
    return None


def top_level(app, starts_with, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name.startswith(starts_with):
                return window
        time.sleep(0.5)
    return None


def press(node):
    """Presses `node` without waiting for the reply: an action that opens a
    modal dialog answers only when the dialog is gone."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("click", "press", "activate"):
            def run(index=i):
                try:
                    action.doAction(index)
                except Exception:  # the reply came after the bus's timeout
                    pass
            threading.Thread(target=run, daemon=True).start()
            return True
    fail("%s %r cannot be pressed" % (node.getRoleName(), node.name))
    return False


def text_of(node):
    if "Text" not in pyatspi.listInterfaces(node):
        return None
    text = node.queryText()
    return text.getText(0, text.characterCount)


def print_tree(top):
    for node, depth in walk(top):
        role = node.getRoleName()
        if role in ("table cell", "table row header"):
            continue
        value = ""
        if role == "combo box":
            value = " = %r" % text_of(node)
        print("  " * (depth + 1) + "%s %r%s%s" % (role, node.name, value,
                                                   " -- " + node.description if node.description else ""))


def check_fill_dialog(app):
    item = find(app.getChildAtIndex(0), "menu item", "Fill the Rows...")
    if item is None or not press(item):
        fail("no menu item Fill the Rows...")
        return
    dialog = top_level(app, "Fill the Rows")
    if dialog is None:
        fail("no Fill the Rows dialog")
        return
    time.sleep(1)
    print("The Fill the Rows dialog (table cells left out):")
    print_tree(dialog)
    if dialog.getRoleName() != "dialog":
        fail("the Fill the Rows dialog is a %s" % dialog.getRoleName())
    tables = [n for n, _ in walk(dialog) if n.getRoleName() == "table"]
    if not tables:
        fail("the Fill the Rows dialog has no table")
    for table in tables:
        if not table.name:
            fail("the Fill the Rows dialog's table has no name")
    cancel = find(dialog, "push button", "Cancel")
    if cancel is None or not press(cancel):
        fail("the Fill the Rows dialog has no Cancel button")
        return
    end = time.time() + 10
    while time.time() < end and top_level(app, "Fill the Rows", seconds=0) is not None:
        time.sleep(0.2)


def check_place_dialog(app):
    item = find(app.getChildAtIndex(0), "menu item", "Choose a Place...")
    if item is None or not press(item):
        fail("no menu item Choose a Place...")
        return
    dialog = top_level(app, "Choose a Place")
    if dialog is None:
        fail("no Choose a Place dialog")
        return
    time.sleep(1)
    box = next((n for n, _ in walk(dialog) if n.getRoleName() == "text"
                and "EditableText" in pyatspi.listInterfaces(n)), None)
    if box is None:
        fail("the Choose a Place dialog has no text box")
    else:
        box.queryEditableText().setTextContents("Munich")
        time.sleep(1)  # the list follows the typing
    print("The Choose a Place dialog (table cells left out):")
    print_tree(dialog)
    if dialog.getRoleName() != "dialog":
        fail("the Choose a Place dialog is a %s" % dialog.getRoleName())
    for node, _ in walk(dialog):
        role = node.getRoleName()
        if role == "filler":
            fail("a filler %r in the Choose a Place dialog" % node.name)
        if (role in NAMED_ROLES or role in INPUT_ROLES) and not node.name:
            fail("a %s of the Choose a Place dialog has no name" % role)
    cancel = find(dialog, "push button", "Cancel")
    if cancel is None or not press(cancel):
        fail("the Choose a Place dialog has no Cancel button")
        return
    end = time.time() + 10
    while time.time() < end and top_level(app, "Choose a Place", seconds=0) is not None:
        time.sleep(0.2)


def check_tonight_window(app):
    item = find(app.getChildAtIndex(0), "menu item", "Tonight...")
    if item is None or not press(item):
        fail("no menu item Tonight...")
        return
    # The form's comment names no zone: the place is asked for first.
    dialog = top_level(app, "Choose a Place")
    if dialog is None:
        fail("Tonight... asked for no place")
        return
    time.sleep(1)
    box = next((n for n, _ in walk(dialog) if n.getRoleName() == "text"
                and "EditableText" in pyatspi.listInterfaces(n)), None)
    if box is None:
        fail("the Choose a Place dialog has no text box")
        return
    box.queryEditableText().setTextContents("Munich")
    time.sleep(1)
    fill = find(dialog, "push button", "Fill the place of view")
    if fill is None or not press(fill):
        fail("the Choose a Place dialog has no Fill button")
        return
    window = top_level(app, "Tonight")
    if window is None:
        fail("no Tonight window")
        return
    time.sleep(2)  # planned and drawn
    print("The Tonight window (table cells and the catalogue's stars left out):")
    for node, depth in walk(window):
        role = node.getRoleName()
        if role in ("table cell", "table row header") or depth > 12:
            continue
        print("  " * (depth + 1) + "%s %r%s" % (role, node.name,
                                              " -- " + node.description if node.description else ""))
    if window.getRoleName() != "frame":
        fail("the Tonight window is a %s, not a frame" % window.getRoleName())
    for node, _ in walk(window):
        role = node.getRoleName()
        if role == "filler":
            fail("a filler %r in the Tonight window" % node.name)
        if (role in NAMED_ROLES or role in INPUT_ROLES) and not node.name:
            fail("a %s of the Tonight window has no name" % role)
        if role == "combo box" and node.name == text_of(node):
            fail("the list %r of the Tonight window is named by its chosen item" % node.name)
        if role == "image" and "Elevation of" not in node.description:
            fail("the chart %r does not say what it draws: %r" % (node.name, node.description))


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "quorvel")
    if app is None:
        print("FAIL: the window did not appear on the accessibility bus")
        return 1
    check_place_dialog(app)
    check_fill_dialog(app)
    check_tonight_window(app)
    item = find(app.getChildAtIndex(0), "menu item", "Sky Track...")
    if item is None or not press(item):
        print("FAIL: no menu item Sky Track...")
        return 1
    dialog = top_level(app, "Open Output File")
    if dialog is None:
        print("FAIL: no file dialog")
        return 1
    name_box = next((n for n, _ in walk(dialog) if n.getRoleName() == "text"
                     and "EditableText" in pyatspi.listInterfaces(n)
                     and n.getState().contains(pyatspi.STATE_FOCUSED)), None)
    if name_box is None:
        print("FAIL: the file dialog has no focused name box")
        return 1
    name_box.queryEditableText().setTextContents(os.path.abspath(EXAMPLE))
    open_button = find(dialog, "push button", "Open")
    if open_button is None or not press(open_button):
        print("FAIL: the file dialog has no Open button")
        return 1
    window = top_level(app, "Sky Track")
    if window is None:
        print("FAIL: no Sky Track window")
        return 1
    time.sleep(1)  # its tree is complete once the file is shown

    print("The Sky Track window (table cells left out):")
    print_tree(window)

    if window.getRoleName() != "frame":
        fail("the window is a %s, not a frame" % window.getRoleName())
    for node, _ in walk(window):
        role = node.getRoleName()
        if role == "filler":
            fail("a filler %r in the window" % node.name)
        if role in NAMED_ROLES and not node.name:
            fail("a %s has no name" % role)
        if role == "combo box" and node.name == text_of(node):
            fail("the list %r is named by its chosen item" % node.name)
        if role == "image" and "night.txt" not in node.description:
            fail("the picture %r does not say what it draws: %r" % (node.name, node.description))

    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("the place dialog has no filler and names every control; the fill dialog's table has a "
          "name; the Tonight window is a frame without a filler that names every control and says "
          "what its chart draws; the Sky Track window is a frame, every button, list, "
          "table and picture in it has a name, the list is named by its caption, the picture says "
          "what it draws")
    return 0


if __name__ == "__main__":
    sys.exit(main())
