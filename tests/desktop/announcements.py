#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does and prints, one a line, what each
notification says when it starts showing: the event a screen reader such as Orca speaks
wherever the focus is. Prints "listening" once it is registered. Ended by its caller."""
import sys

import pyatspi


def shown(event):
    if event.detail1 != 1:
        return
    try:
        if event.source.getRole() != pyatspi.ROLE_NOTIFICATION:
            return
        name = event.source.name
    except Exception:  # the object went away before it was asked
        return
    print(name, flush=True)


pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
print("listening", flush=True)
sys.stdout.flush()
pyatspi.Registry.start()
