#!/usr/bin/python3
"""A screen reader's view of Morvale's window, through AT-SPI.

    atspi_client.py names APP BUTTON...
        Finds the application APP on the accessibility bus, and checks that its
        window presents the eight read-out boxes under the names that say what
        they show, empty, each label tied to its box both ways (label-for and
        labelled-by), and the buttons under their captions (BUTTON...).
    atspi_client.py texts APP NAME=TEXT...
        Waits until the box presented as NAME holds TEXT, for every pair, reading
        the boxes through the accessible text interface as a screen reader does.

Every wait polls up to a deadline; the exit status is 0 when all holds, 1 with a
line per fault on standard error otherwise.
"""

import sys
import time

import pyatspi

# How long the application may take to show up on the accessibility bus, and a
# command to fill the boxes, on a busy machine.
APPEAR_S = 30
FILL_S = 30
POLL_S = 0.1

# The boxes top to bottom, as the window's table has them, and the label that
# names each of the last three.
BOX_NAMES = ["外网IP地址", "内网IP地址", "IP属地", "备用外网IP地址", "备用IP属地",
             "主机名", "网卡名称", "网卡MAC地址"]
LABELS = {"主机名": "主机名", "网卡名称": "网卡名称", "网卡MAC地址": "网卡MAC地址"}

BOX_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)

faults = []


def fault(message):
    faults.append(message)


def find_application(name):
    deadline = time.monotonic() + APPEAR_S
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(POLL_S)
    return None


def find_frame(application):
    deadline = time.monotonic() + APPEAR_S
    while time.monotonic() < deadline:
        for child in application:
            if child is not None and child.getRole() == pyatspi.ROLE_FRAME and child.name == "Morvale":
                return child
        time.sleep(POLL_S)
    return None


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def controls(frame, roles):
    """The window's own controls of the given roles, in tree order. The labels
    inside buttons, which only wrap their captions, are not controls."""
    found = []
    for accessible in descendants(frame):
        parent = accessible.parent
        if accessible.getRole() in roles and (parent is None or parent.getRole() != pyatspi.ROLE_PUSH_BUTTON):
            found.append(accessible)
    return found


def targets(accessible, relation_type):
    result = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            result.extend(relation.getTarget(i) for i in range(relation.getNTargets()))
    return result


def box_text(box):
    text = box.queryText()
    return text.getText(0, text.characterCount)


def check_names(frame, buttons):
    boxes = controls(frame, BOX_ROLES)
    names = [box.name for box in boxes]
    if names != BOX_NAMES:
        fault(f"the boxes are presented as {names}, not {BOX_NAMES}")
    for box in boxes:
        if box_text(box) != "":
            fault(f"box {box.name!r} is not empty at start: {box_text(box)!r}")
    by_name = {box.name: box for box in boxes}

    labels = {label.name: label for label in controls(frame, (pyatspi.ROLE_LABEL,))}
    for label_name, box_name in LABELS.items():
        label, box = labels.get(label_name), by_name.get(box_name)
        if label is None or box is None:
            fault(f"no label {label_name!r} or no box {box_name!r}")
            continue
        if targets(label, pyatspi.RELATION_LABEL_FOR) != [box]:
            fault(f"label {label_name!r} is not the label for box {box_name!r}")
        if targets(box, pyatspi.RELATION_LABELLED_BY) != [label]:
            fault(f"box {box_name!r} is not labelled by {label_name!r}")
    for box_name in set(BOX_NAMES) - set(LABELS.values()):
        box = by_name.get(box_name)
        if box is not None and targets(box, pyatspi.RELATION_LABELLED_BY):
            fault(f"box {box_name!r} claims a label it does not have")

    presented = sorted(button.name for button in controls(frame, (pyatspi.ROLE_PUSH_BUTTON,)))
    if presented != sorted(buttons):
        fault(f"the buttons are presented as {presented}, not {sorted(buttons)}")


def check_texts(frame, wanted):
    deadline = time.monotonic() + FILL_S
    while True:
        shown = {box.name: box_text(box) for box in controls(frame, BOX_ROLES)}
        differing = {name: text for name, text in wanted.items() if shown.get(name) != text}
        if not differing or time.monotonic() >= deadline:
            break
        time.sleep(POLL_S)
    for name, text in differing.items():
        fault(f"box {name!r} holds {shown.get(name)!r}, expected {text!r}")


def main(argv):
    if len(argv) < 3 or argv[1] not in ("names", "texts"):
        print(__doc__, file=sys.stderr)
        return 2
    mode, application_name = argv[1], argv[2]
    application = find_application(application_name)
    if application is None:
        print(f"atspi: {application_name} did not appear on the accessibility bus", file=sys.stderr)
        return 1
    frame = find_frame(application)
    if frame is None:
        print(f"atspi: {application_name} shows no window titled Morvale", file=sys.stderr)
        return 1
    if mode == "names":
        check_names(frame, argv[3:])
    else:
        check_texts(frame, dict(pair.split("=", 1) for pair in argv[3:]))
    for message in faults:
        print(f"atspi: {message}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
