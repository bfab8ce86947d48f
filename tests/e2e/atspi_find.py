#!/usr/bin/python3
"""Finds objects in the program's accessible tree and prints, for each, its name and where it
lies on the screen: "NAME | X Y WIDTH HEIGHT". An object is asked for by its role and a pattern
its whole name must match (a regular expression). Waits up to 15 s for the program to appear.

Usage: atspi_find.py APPLICATION_NAME ROLE NAME_PATTERN
"""
import re
import sys
import time

import pyatspi

# What went wrong while reading, for the message when nothing is found.
errors = []


def walk(accessible, found, role, pattern):
    if accessible.getRoleName() == role and pattern.fullmatch(accessible.name or ""):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        found.append("%s | %d %d %d %d" % (accessible.name, extents.x, extents.y,
                                           extents.width, extents.height))
    if accessible.getRoleName() == "list":
        return
    for index in range(accessible.childCount):
        # An object that goes away while it is read (a closed dialog) leaves the rest readable.
        try:
            child = accessible.getChildAtIndex(index)
            if child is not None:
                walk(child, found, role, pattern)
        except Exception as error:  # noqa: BLE001 - any bus error of that one object
            errors.append("%s: %s" % (type(error).__name__, error))


def main():
    name, role, pattern = sys.argv[1], sys.argv[2], re.compile(sys.argv[3])
    deadline = time.time() + 15
    while True:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                application = desktop.getChildAtIndex(index)
                if application is None or application.name != name:
                    continue
                found = []
                walk(application, found, role, pattern)
                if found:
                    print("\n".join(found))
                    return 0
        except Exception as error:  # the bus or the program still starting
            errors.append("%s: %s" % (type(error).__name__, error))
        if time.time() > deadline:
            print("no %s named %s found" % (role, pattern.pattern), file=sys.stderr)
            if errors:
                print("last error while reading the tree (%d in all): %s" %
                      (len(errors), errors[-1]), file=sys.stderr)
            return 1
        time.sleep(0.3)


if __name__ == "__main__":
    sys.exit(main())
