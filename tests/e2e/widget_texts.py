#!/usr/bin/python3
"""Prints the texts of the program's labels as assistive technology reads them: the status
bar's label first, as "status: TEXT", then every other label as "label: TEXT"."""
import sys

import pyatspi


def labels(node, inside_status, found):
    try:
        role = node.getRole()
    except Exception:
        return
    if role == pyatspi.ROLE_STATUS_BAR:
        inside_status = True
    if role == pyatspi.ROLE_LABEL and node.name:
        found.append(("status" if inside_status else "label", node.name))
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            labels(child, inside_status, found)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "acu-wiring":
            found = []
            labels(app, False, found)
            for kind, text in found:
                print(f"{kind}: {text}".replace("\n", " "))
            return 0
    return 1


sys.exit(main())
