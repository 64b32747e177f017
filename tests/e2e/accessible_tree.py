#!/usr/bin/python3
"""Reads the program's windows through AT-SPI, as a screen reader does, and checks
what it would speak: every control named, with its role and states, and labels that
point at their fields. `dump` prints the tree instead."""
import subprocess
import sys
import time

import pyatspi

# Roles of the controls a user reaches with the keyboard.
CONTROLS = {"push button", "toggle button", "check box", "radio button", "combo box",
            "text", "spin button", "slider", "password text"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def wait_for(what, probe, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit("FAIL: " + what)


def app_named(name):
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return wait_for("no application %r on the accessibility bus" % name, probe)


def nodes(root):
    yield root
    for child in root:
        if child is not None:
            yield from nodes(child)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def relation_targets(node, kind):
    return [r.getTarget(i) for r in node.getRelationSet() if r.getRelationType() == kind
            for i in range(r.getNTargets())]


def window(app, title):
    def probe():
        for child in app:
            if child is not None and child.name == title and "showing" in states(child):
                return child
        return None
    return wait_for("no window %r among %s" % (
        title, [(c.name, c.getRoleName(), sorted(states(c) & {"showing"})) for c in app if c]),
        probe)


def control(root, name, role):
    """The one control of that name; checks its role."""
    found = [n for n in nodes(root) if n.name == name and n.getRoleName() in CONTROLS]
    check(len(found) == 1, "%d controls named %r" % (len(found), name))
    if found:
        check(found[0].getRoleName() == role,
              "%r is a %s, not a %s" % (name, found[0].getRoleName(), role))
        return found[0]
    return None


def every_control_named(root, where):
    for node in nodes(root):
        if node.getRoleName() in CONTROLS:
            check(node.name.strip() != "",
                  "%s: a %s without a name" % (where, node.getRoleName()))
        if node.getRoleName() == "combo box":
            # Unnamed, the toolkit speaks the item chosen, which says nothing of the field.
            items = {item.name for item in nodes(node) if item.getRoleName() == "menu item"}
            check(node.name not in items,
                  "%s: a combo box named only by its item %r" % (where, node.name))


def labelled(root, caption, field):
    """The caption points at the field and the field back at it."""
    labels = [n for n in nodes(root) if n.name == caption and n.getRoleName() in {"label", "check box"}]
    check(any(field in [t.name for t in relation_targets(n, pyatspi.RELATION_LABEL_FOR)]
              for n in labels), "%r is not the label of %r" % (caption, field))
    fields = [n for n in nodes(root) if n.name == field and n.getRoleName() in CONTROLS]
    check(any(caption in [t.name for t in relation_targets(n, pyatspi.RELATION_LABELLED_BY)]
              for n in fields), "%r is not labelled by %r" % (field, caption))


def press(node):
    """What a screen reader does to press a button. The toolkit answers only once the
    button's handler has returned: a press that does not return in time fails."""
    name = node.name
    started = time.time()
    node.queryAction().doAction(0)
    check(time.time() - started < 5, "pressing %r held the screen reader" % name)


def click(node):
    """A real click of the pointer in the middle of the control."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "1"], check=True)


def checked_modes(root):
    return sorted(n.name for n in nodes(root)
                  if n.getRoleName() == "toggle button" and "checked" in states(n))


def dump(node, depth=0):
    shown = sorted(states(node) & {"checked", "expanded", "expandable", "checkable", "showing"})
    relations = ["%s:%s" % (r.getRelationType().value_nick,
                            [r.getTarget(i).name for i in range(r.getNTargets())])
                 for r in node.getRelationSet()]
    print("  " * depth + "%s [%s] %s %s" % (node.getRoleName(), node.name, shown, relations))
    for child in node:
        if child is not None:
            dump(child, depth + 1)


app = app_named("kestrun")
if sys.argv[1:] == ["dump"]:
    dump(app)
    sys.exit(0)

main = window(app, "Morvane Screen Capture")
# The picture buttons: the modes are toggle buttons, the chosen one (Window, from the
# settings) pressed in; the settings toggle says that it folds something out.
for name in ("Window", "Region", "Scrolling", "FullScreen"):
    control(main, name, "toggle button")
check(checked_modes(main) == ["Window"], "checked modes at start: %s" % checked_modes(main))
for name in ("Capture", "About", "Help", "Options", "Support"):
    button = control(main, name, "push button")
    check(button is None or "checked" not in states(button), "%r shows as checked" % name)
more = control(main, "Common and Specific Mode Settings", "push button")
check("expandable" in states(more) and "expanded" not in states(more),
      "the settings toggle at start: %s" % sorted(states(more)))

press(more)
wait_for("the settings toggle does not say it is expanded", lambda: "expanded" in states(more))
every_control_named(main, "main dialog")
for name, role in (("Program to open captures", "text"), ("Choose the program", "push button"),
                   ("Stroke colour", "push button"), ("Background colour", "push button"),
                   ("Stroke width", "combo box"), ("Margin width", "combo box"),
                   ("Pause after each scroll step:", "text"), ("Margin", "check box")):
    control(main, name, role)
labelled(main, "Colour:", "Stroke colour")
labelled(main, "Background:", "Background colour")
labelled(main, "Program:", "Program to open captures")
labelled(main, "Pause after each scroll step:", "Pause after each scroll step:")
margin = [n for n in nodes(main) if n.name == "Margin" and n.getRoleName() == "check box"]
check(all("Colour:" not in [t.name for t in relation_targets(n, pyatspi.RELATION_LABELLED_BY)]
          for n in margin), "the margin box is labelled by the stroke's \"Colour:\"")
# A group's caption labels what is inside the group, not the group after it.
groups = [n for n in nodes(main) if n.name == "Mode settings" and n.getRoleName() == "panel"]
check(all("Common settings" not in [t.name for t in relation_targets(n, pyatspi.RELATION_LABELLED_BY)]
          for n in groups), "the mode settings are labelled by \"Common settings\"")

# A click of the pointer on another mode: the checked state follows it.
click(control(main, "Scrolling", "toggle button"))
wait_for("the checked mode did not follow the click (%s)" % checked_modes(main),
         lambda: checked_modes(main) == ["Scrolling"])
press(more)
wait_for("the settings toggle does not say it is folded", lambda: "expanded" not in states(more))

# The settings dialog and, from it, the file name dialog.
press(control(main, "Options", "push button"))
settings = window(app, "Settings")
every_control_named(settings, "settings dialog")
labelled(settings, "Save captures in:", "Save captures in:")
# Its "File Name" page, chosen as a screen reader chooses a tab.
tabs = [n for n in nodes(settings) if n.getRoleName() == "page tab list"][0]
page = [i for i, tab in enumerate(tabs) if tab.name == "File Name"][0]
tabs.querySelection().selectChild(page)
wait_for("the \"File Name\" page did not show",
         lambda: "showing" in states(control(settings, "Name format...", "push button")))
click(control(settings, "Name format...", "push button"))
names = window(app, "Automatic File Name")
every_control_named(names, "file name dialog")
control(names, "Sub-folder name format", "text")
control(names, "File name format", "text")
subfolder = [n for n in nodes(names) if n.name == "Sub-folder name format"]
check(any("Sub-folder:" in [t.name for t in relation_targets(n, pyatspi.RELATION_LABELLED_BY)]
          for n in subfolder), "the sub-folder field is not labelled by its box")
press(control(names, "Cancel", "push button"))
press(control(settings, "Cancel", "push button"))
wait_for("the settings dialog did not close",
         lambda: all(c is None or c.name != "Settings" or "showing" not in states(c)
                     for c in app))

for failure in failures:
    print("FAIL: " + failure)
sys.exit(1 if failures else 0)
