#!/usr/bin/python3
# Listens on the accessibility bus, as a screen reader does, for changes of
# accessible descriptions, and prints each as "name: description". Prints
# "ready" once it listens; ends after the given number of seconds.
import sys

import pyatspi
from gi.repository import GLib


def on_description_changed(event):
    try:
        print(f"{event.source.name}: {event.source.description}", flush=True)
    except Exception as error:  # the source went away meanwhile
        print(f"unreadable: {error}", flush=True)


pyatspi.Registry.registerEventListener(on_description_changed, "object:property-change:accessible-description")
GLib.timeout_add_seconds(int(sys.argv[1]) if len(sys.argv) > 1 else 60, pyatspi.Registry.stop)
print("ready", flush=True)
pyatspi.Registry.start()
