#!/usr/bin/python3
"""Prints the program's accessible tree as a screen reader reads it over the accessibility
bus: one line per object, "role | name | value | description", indented by depth. Of a list
only the first three items are printed, then the number of items. Waits up to 15 s for the
program to appear with its main window.

Usage: atspi_tree.py APPLICATION_NAME
"""
import sys
import time

import pyatspi


def value_of(accessible):
    try:
        return "%g" % accessible.queryValue().currentValue
    except NotImplementedError:
        return ""


def walk(accessible, depth, lines):
    role = accessible.getRoleName()
    name = accessible.name or ""
    description = (accessible.description or "").split(".")[0]
    lines.append("%s%s | %s | %s | %s" % ("  " * depth, role, name, value_of(accessible),
                                          description))
    count = accessible.childCount
    shown = min(count, 3) if role == "list" else count
    for index in range(shown):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, lines)
    if shown < count:
        lines.append("%s... %d items" % ("  " * (depth + 1), count))


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name and application.childCount > 0:
            return application
    return None


def main():
    deadline = time.time() + 15
    while True:
        try:
            application = find_application(sys.argv[1])
            if application is not None:
                lines = []
                walk(application, 0, lines)
                if any("Upper selector" in line for line in lines):
                    print("\n".join(lines))
                    return 0
        except Exception:  # the bus or the program still starting
            pass
        if time.time() > deadline:
            print("no accessible tree of %s found" % sys.argv[1], file=sys.stderr)
            return 1
        time.sleep(0.3)


if __name__ == "__main__":
    sys.exit(main())
