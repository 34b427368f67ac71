#!/usr/bin/python3
"""A screen reader's view of Morvale's window, through AT-SPI.

    atspi_client.py names APP
        Finds the application APP on the accessibility bus, and checks that its
        window presents the read-out boxes under the names that say what they
        show, empty, each label tied to its box both ways (label-for and
        labelled-by), and the buttons under their captions.
    atspi_client.py texts APP NAME=TEXT...
        Waits until the box presented as NAME holds TEXT, for every pair, reading
        the boxes through the accessible text interface as a screen reader does.

The window's controls are those of its description (tests/app/described_window.h),
read from the text that describe_window writes, in the file that the environment
variable MORVALE_DESCRIBED_WINDOW names. Every wait polls up to a deadline; the
exit status is 0 when all holds, 1 with a line per fault on standard error
otherwise.
"""

import os
import sys
import time

import pyatspi

# How long the application may take to show up on the accessibility bus, and a
# command to fill the boxes, on a busy machine.
APPEAR_S = 30
FILL_S = 30
POLL_S = 0.1


def described_window(path):
    """The boxes' spoken names top to bottom, each label's text with the spoken
    name of the box it names, and the buttons' captions, from the description."""
    controls = {}
    for line in open(path, encoding="utf-8"):
        fields = line.rstrip("\n").split("|")
        if fields[0] == "control":
            name, kind, caption, box, spoken, label_for = (fields[1], fields[2], fields[7], fields[8],
                                                           fields[9], fields[10])
            controls[name] = (kind, caption, box == "1", spoken, label_for)
    box_names = [spoken for _, _, box, spoken, _ in controls.values() if box]
    labels = {caption: controls[label_for][3]
              for kind, caption, _, _, label_for in controls.values() if kind == "label"}
    buttons = [caption for kind, caption, _, _, _ in controls.values() if kind == "button"]
    return box_names, labels, buttons


BOX_NAMES, LABELS, BUTTONS = described_window(os.environ["MORVALE_DESCRIBED_WINDOW"])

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


def check_names(frame, buttons=BUTTONS):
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
        check_names(frame)
    else:
        check_texts(frame, dict(pair.split("=", 1) for pair in argv[3:]))
    for message in faults:
        print(f"atspi: {message}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
