#!/usr/bin/python3
"""What a screen reader finds in quorvel's window, read through AT-SPI.

Run by tools/atspi_check.sh, which starts the window on a virtual display with
an accessibility bus.  Prints every control as the bus reports it (role, name,
states, description) and checks that every text box, list, radio button, check
box and push button has a name of its own (also as a screen reader speaks it,
which is the control's label where it has one), that the lists are not named by
their chosen item, and that the radio buttons are radio buttons whose checked
state follows a toggle.  Exits 1 when a check fails.
"""
import sys
import time

import pyatspi

INPUT_ROLES = {
    "text": 33,
    "combo box": 2,
    "radio button": 10,
    "check box": 2,
    "push button": 5,
}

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


def has(node, state):
    return node.getState().contains(state)


def wait_until(condition, seconds=3):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def chosen_item(combo):
    """The chosen item of a list, where a screen reader reads it: the list's text."""
    if "Text" not in pyatspi.listInterfaces(combo):
        return None
    text = combo.queryText()
    return text.getText(0, text.characterCount)


def spoken_name(node):
    """What a screen reader speaks for a control: its label when it has one, else its name."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return " ".join(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return node.name


def toggle(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("toggle", "press"):
            action.doAction(i)
            return True
    fail("%s has no toggle action" % node.name)
    return False


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "quorvel")
    if app is None:
        print("FAIL: the window did not appear on the accessibility bus")
        return 1
    frame = app.getChildAtIndex(0)
    # The frame holds the menu bar, the form and the status line: the form is
    # the child that holds the controls.
    children = [frame.getChildAtIndex(i) for i in range(frame.childCount)]
    form = max(children, key=lambda node: node.childCount if node is not None else -1)
    controls = [form.getChildAtIndex(i) for i in range(form.childCount)]

    print("What the accessibility bus reports, in the window's order of creation:")
    for node in controls:
        states = [s for s, on in (("checked", has(node, pyatspi.STATE_CHECKED)),
                                  ("disabled", not has(node, pyatspi.STATE_ENABLED))) if on]
        labels = [r.getTarget(0).name for r in node.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        value = ""
        if node.getRoleName() == "combo box":
            value = " = %r" % chosen_item(node)
        print("  %-12s %r%s%s%s" % (node.getRoleName(), node.name, value,
                                    " [%s]" % ", ".join(states) if states else "",
                                    " labelled by %s" % labels if labels else ""))
        if node.description:
            print("               %s" % node.description)

    by_role = {}
    for node in controls:
        by_role.setdefault(node.getRoleName(), []).append(node)
    for role, count in INPUT_ROLES.items():
        found = len(by_role.get(role, []))
        if found != count:
            fail("%d controls of role %s, expected %d" % (found, role, count))

    names, spoken = {}, {}
    for role in INPUT_ROLES:
        for node in by_role.get(role, []):
            if not node.name:
                fail("a %s has no name" % role)
            elif node.name in names:
                fail("%r names two controls" % node.name)
            names[node.name] = node
            heard = spoken_name(node)
            if heard in spoken:
                fail("%r and %r are both heard as %r" % (spoken[heard], node.name, heard))
            spoken[heard] = node.name

    for combo in by_role.get("combo box", []):
        item = chosen_item(combo)
        if item is None:
            fail("%r has no chosen item" % combo.name)
        elif combo.name == item:
            fail("the list %r is named by its chosen item" % combo.name)

    groups = {}
    for radio in by_role.get("radio button", []):
        groups.setdefault(radio.name.split(":")[0], []).append(radio)
    for group, radios in groups.items():
        on = [r.name for r in radios if has(r, pyatspi.STATE_CHECKED)]
        if len(on) != 1:
            fail("group %r has %d buttons on: %s" % (group, len(on), on))

    # Toggling through the bus clicks the button: its group follows, and
    # Fixed Star disables the rows it does not use.
    def check_toggle(name, off_peer):
        radio, peer = names.get(name), names.get(off_peer)
        if radio is None or peer is None:
            fail("no radio button %r or %r" % (name, off_peer))
            return
        if toggle(radio) and not wait_until(
                lambda: has(radio, pyatspi.STATE_CHECKED) and not has(peer, pyatspi.STATE_CHECKED)):
            fail("toggling %r did not turn it on and %r off" % (name, off_peer))

    check_toggle("Diameter unit: arcs", "Diameter unit: degree")
    check_toggle("Target kind: Fixed Star", "Target kind: Moon")
    unused = names.get("Right ascension, hours, the Previous Date")
    if unused is None or not wait_until(lambda: not has(unused, pyatspi.STATE_ENABLED)):
        fail("Fixed Star did not disable the Previous Date's row")
    check_toggle("Target kind: Moon", "Target kind: Fixed Star")
    if unused is None or not wait_until(lambda: has(unused, pyatspi.STATE_ENABLED)):
        fail("Moon did not enable the Previous Date's row again")

    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("every input has a name of its own; lists are named by what they hold; "
          "radio buttons are radio buttons whose state follows a toggle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
