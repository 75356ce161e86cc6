#!/usr/bin/python3
"""The program as an assistive tool sees it: pyatspi, the library that screen
readers use, against the real program on a private X server and a private
accessibility bus, one case per run:

    access_test.py PROGRAM PROBE CASE [ARGUMENT]

PROBE is the tests' access_probe (the program's gadget table, a window's
pixels). Each run has its own X server, HOME, runtime folder and buses: it
starts itself again under dbus-run-session with a private HOME and
XDG_RUNTIME_DIR, where the accessibility bus's launcher keeps its socket.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402  (it finds the bus when first used: this run's own)

PROGRAM, PROBE, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
ARGUMENT = sys.argv[4] if len(sys.argv) > 4 else None
MAIN_TITLE = "Kestrilon GUI"
CONSOLE_TITLE = "KestrilonGUI"
# The gadgets that the rules grey out in a category, by row (see the window's
# rules): 9 the image list, 10 to 12 the class fields, 4 merge, 6 force HTML,
# 13 file/dir.
# 10 to 12, whose texts no line carries, are greyed out in every category.
GREYED = {0: {9, 10, 11, 12}, 5: {4, 6, 9, 10, 11, 12, 13}, 10: {6, 10, 11, 12}}

failures = []


def check(condition, what):
    if not condition and os.environ.get("KESTRILON_ACCESS_DEBUG"):
        print(EVENTS_SEEN, file=sys.stderr)
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)
    return condition


def wait_for(predicate, seconds, step=0.05):
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        pump(step)


def pump(seconds):
    """Lets pyatspi's events in while waiting."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


class Desk:
    """A private X server (with openbox when asked), HOME and runtime folder,
    and a stand-in scanner on PATH that records its arguments."""

    def __init__(self, window_manager=False):
        self.folder = tempfile.mkdtemp(prefix="kestrilon-access-")
        self.home = os.path.join(self.folder, "home")
        self.bin = os.path.join(self.folder, "bin")
        self.record = os.path.join(self.folder, "argv")
        for folder in (self.home, self.bin):
            os.mkdir(folder)
        read_end, write_end = os.pipe()
        # -noreset: the root window keeps its properties (AT_SPI_BUS) while no client is connected.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                      "-noreset", "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.display = ":" + numbers.readline().strip()
        os.environ["DISPLAY"] = self.display
        self.window_manager = None
        if window_manager:
            self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, HOME=self.home),
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            check(wait_for(lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 10),
                  "openbox manages the screen")
        self.scanner("exit 0")

    def scanner(self, ending, output="scanner says hello"):
        """The stand-in: records its argv (NUL-parted, a count first), speaks, ends with `ending`."""
        path = os.path.join(self.bin, "Kestrilon")
        with open(path, "w") as script:
            script.write("#!/bin/sh\n{ printf '%s\\0' \"$#\"; for a; do printf '%s\\0' \"$a\"; done; } >> '"
                         + self.record + "'\necho '" + output + "'\n" + ending + "\n")
        os.chmod(path, 0o755)

    def lines(self):
        """Every argument vector the stand-in was started with."""
        if not os.path.exists(self.record):
            return []
        words = open(self.record, "rb").read().decode().split("\0")[:-1]
        vectors = []
        while words:
            count = int(words[0])
            vectors.append(words[1:1 + count])
            words = words[1 + count:]
        return vectors

    def start(self, session=True, scale="1"):
        env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS" or session}
        env.update(HOME=self.home, PATH=self.bin + ":/usr/bin:/bin", KESTRILONGUI_SCALE=scale)
        return subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL)

    def close(self):
        for process in (self.window_manager, self.xvfb):
            if process is not None:
                process.terminate()
                process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def run(words):
    return subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout


def set_enabled(on):
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                    "variant:boolean:" + ("true" if on else "false")], check=True, stdout=subprocess.DEVNULL)


def bus_address():
    reply = run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"])
    return reply.strip()


def application(process):
    """The program's application object on the bus, if it is there now."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name == "KestrilonGUI" and app.get_process_id() == process.pid:
                return app
        except GLib.GError:
            pass
    return None


def find_application(process, seconds=5):
    return wait_for(lambda: application(process), seconds)


def frames(app, title):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i).getRole() == pyatspi.ROLE_FRAME and app.getChildAtIndex(i).name == title]


def main_frame(app):
    found = frames(app, MAIN_TITLE)
    return found[0] if found else None


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def gadgets(frame):
    """The frame's gadgets by row, the captions left out."""
    return [c for c in children(frame) if c.getRole() != pyatspi.ROLE_LABEL]


def gadget_named(frame, name):
    return next(g for g in gadgets(frame) if g.name == name)


def states(node):
    return set(node.getState().getStates())


def extents(node, coords):
    box = node.queryComponent().getExtents(coords)
    return (box.x, box.y, box.width, box.height)


def do_action(node):
    return node.queryAction().doAction(0)


def text(node):
    return node.queryText().getText(0, -1)


def table():
    rows = []
    for line in run([PROBE, "table"]).splitlines():
        row, kind, label, x, y, w, h, first, second, entries = line.split("\t")
        rows.append(dict(row=int(row), kind=kind, label=label, rect=(int(x), int(y), int(w), int(h)),
                         first=int(first), second=int(second), entries=entries.split("|") if entries else []))
    return rows


ROLES = {"button": pyatspi.ROLE_PUSH_BUTTON, "checkbox": pyatspi.ROLE_CHECK_BOX, "choice": pyatspi.ROLE_LIST,
         "text": pyatspi.ROLE_ENTRY}


def shown_name(label):
    return label.replace("_", "")


def key_binding(label):
    return "<Alt>" + label[label.index("_") + 1].lower()


def end(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def compare_tree(frame, scale, origin):
    """The frame's gadgets against the program's gadget table."""
    rows = table()
    found = gadgets(frame)
    check(len(found) == len(rows) == 16, "16 gadgets, found %d for %d rows" % (len(found), len(rows)))
    for row, gadget in zip(rows, found):
        what = "gadget %d (%s)" % (row["row"], row["label"])
        check(gadget.getRole() == ROLES[row["kind"]], what + ": role " + gadget.getRoleName())
        check(gadget.name == shown_name(row["label"]), what + ": name " + repr(gadget.name))
        check(gadget.queryAction().getKeyBinding(0) == key_binding(row["label"]), what + ": key binding")
        have = states(gadget)
        usable = row["row"] not in GREYED[0]
        check((pyatspi.STATE_ENABLED in have) == usable and (pyatspi.STATE_SENSITIVE in have) == usable,
              what + ": enabled is " + str(usable))
        if row["kind"] == "checkbox":
            check((pyatspi.STATE_CHECKED in have) == (row["first"] != 0), what + ": checked")
        if row["kind"] == "text":
            check((pyatspi.STATE_EDITABLE in have) == usable, what + ": editable")
        if row["kind"] == "choice":
            entries = children(gadget)
            check([e.name for e in entries] == row["entries"], what + ": entries " + str([e.name for e in entries]))
            chosen = [i for i, e in enumerate(entries) if pyatspi.STATE_SELECTED in states(e)]
            check(chosen == [row["second"]], what + ": chosen entry " + str(chosen))
        x, y, w, h = (value * scale for value in row["rect"])
        inside = extents(gadget, pyatspi.WINDOW_COORDS)
        # A checkbox's label is part of it: it is as wide as its box and label.
        wide_enough = inside[2] > w if row["kind"] == "checkbox" else inside[2] == w
        check(inside[:2] == (x, y) and inside[3] == h and wide_enough, what + ": extents " + str(inside))
        on_screen = extents(gadget, pyatspi.DESKTOP_COORDS)
        check(on_screen == (origin[0] + inside[0], origin[1] + inside[1], inside[2], inside[3]),
              what + ": screen extents " + str(on_screen))
    labels = [c for c in children(frame) if c.getRole() == pyatspi.ROLE_LABEL]
    captioned = [r for r in rows if r["kind"] in ("choice", "text")]
    check(len(labels) == len(captioned), "a caption for each list and field")
    for label, row in zip(labels, captioned):
        relations = {r.getRelationType(): r.getTarget(0) for r in label.getRelationSet()}
        target = relations.get(pyatspi.RELATION_LABEL_FOR)
        check(target is not None and target.name == shown_name(row["label"]), "caption of " + row["label"])
        back = {r.getRelationType(): r.getTarget(0) for r in target.getRelationSet()} if target else {}
        check(back.get(pyatspi.RELATION_LABELLED_BY) == label, row["label"] + " is labelled by its caption")


def case_tree():
    """Every gadget with its role, name, key binding, states and extents, at a scale."""
    scale = int(ARGUMENT or "1")
    desk = Desk()
    set_enabled(True)
    process = desk.start(scale=str(scale))
    try:
        app = find_application(process)
        if not check(app is not None, "the program is on the accessibility bus"):
            return
        check(app.getRole() == pyatspi.ROLE_APPLICATION, "the program is an application")
        frame = wait_for(lambda: main_frame(app), 5)
        if not check(frame is not None, "the main window is a frame named " + MAIN_TITLE):
            return
        check(pyatspi.STATE_ACTIVE in states(frame), "the fresh window is the active one")
        check(extents(frame, pyatspi.DESKTOP_COORDS) == (0, 0, 435 * scale, 230 * scale), "the frame's extents")
        compare_tree(frame, scale, (0, 0))
    finally:
        end(process)
        desk.close()


def run_line(desk, press, prepare=None):
    """The line one start runs: `press` starts it, on the program's frame."""
    before = len(desk.lines())
    process = desk.start()
    try:
        app = find_application(process)
        frame = wait_for(lambda: main_frame(app), 5) if app else None
        if not check(frame is not None, "the main window on the bus"):
            return None
        if prepare:
            prepare(frame)
        press(frame)
        check(wait_for(lambda: len(desk.lines()) > before, 10), "the scanner was started")
        check(process.wait(15) == 0, "the program ends after the line")
        return desk.lines()[-1] if len(desk.lines()) > before else None
    finally:
        end(process)


def click(node):
    x, y, w, h = extents(node, pyatspi.DESKTOP_COORDS)
    run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"])


# Text set through EditableText on file/dir, what the field then holds, and
# whether all of it was taken: ISO-8859-1 and 120 characters, as typing.
EDITS = [
    ("Caf\u00e9 d\u00e9j\u00e0", "Caf\u00e9 d\u00e9j\u00e0", True),
    ("\u20acuro", "uro", False),
    ("x" * 130, "x" * 120, False),
]


def edit_and_toggle(frame):
    field = gadget_named(frame, "file/dir")
    for wanted, held, whole in EDITS:
        taken = field.queryEditableText().setTextContents(wanted)
        check(taken == whole and text(field) == held, "file/dir set to %r holds %r" % (wanted[:12], text(field)))
    suffix = gadget_named(frame, "Suffix")
    before = text(suffix)
    check(not suffix.queryEditableText().setTextContents("abc") and text(suffix) == before,
          "greyed Suffix takes no text")
    check(not do_action(gadget_named(frame, "list")), "the greyed image list takes no action")
    editable = field.queryEditableText()
    check(editable.setTextContents("dir with space") and editable.insertText(0, "Work:", 5), "inserted in front")
    check(editable.insertText(9, "!!", 2) and editable.deleteText(9, 11), "inserted and deleted again")
    check(text(field) == "Work:dir with space", "file/dir holds the edited text: %r" % text(field))
    subdirs = gadget_named(frame, "all subdirs")
    check(do_action(subdirs) and pyatspi.STATE_CHECKED not in states(subdirs), "all subdirs toggled off")


def case_start():
    """Start pressed through AT-SPI runs what a click runs; a toggle and a text change the line."""
    desk = Desk()
    set_enabled(True)
    try:
        start = lambda frame: gadget_named(frame, "Start Kestrilon")
        clicked = run_line(desk, lambda frame: click(start(frame)))
        pressed = run_line(desk, lambda frame: check(do_action(start(frame)), "Start takes the press"))
        check(clicked is not None and clicked == pressed, "the pressed line %s is the clicked one %s" % (pressed, clicked))
        changed = run_line(desk, lambda frame: do_action(start(frame)), edit_and_toggle)
        if clicked:
            expected = [word for word in clicked[:-1] if word != "-a"] + ["Work:dir with space"]
            check(changed == expected, "the changed line %s" % changed)
        # While a line runs the window is busy and takes no action.
        desk.scanner("sleep 3")
        process = desk.start()
        app = find_application(process)
        frame = main_frame(app)
        do_action(start(frame))
        check(wait_for(lambda: pyatspi.STATE_BUSY in states(frame), 5), "the window is busy during the run")
        verbose = gadget_named(frame, "verbose")
        check(not do_action(verbose) and pyatspi.STATE_CHECKED in states(verbose), "a busy window takes no toggle")
        end(process)
    finally:
        desk.close()


EVENTS_SEEN = []


class Events:
    def __init__(self, *kinds):
        self.seen = EVENTS_SEEN
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.take, kind)

    def take(self, event):
        try:
            self.seen.append((event.type, event.source.name, event.detail1, event.any_data))
        except GLib.GError:
            pass

    def has(self, kind, name, detail=None):
        return any(t.startswith(kind) and n == name and (detail is None or d == detail) for t, n, d, _ in self.seen)

    def wait(self, kind, name, detail=None):
        return wait_for(lambda: self.has(kind, name, detail), 5)


def case_events():
    """Focus, state and text changes reach a listening tool as they happen."""
    desk = Desk()
    set_enabled(True)
    events = Events("object:state-changed", "focus:", "object:text-changed")
    process = desk.start()
    try:
        app = find_application(process)
        frame = wait_for(lambda: main_frame(app), 5)
        category = gadget_named(frame, "compare with")
        selection = category.querySelection()
        check(selection.nSelectedChildren == 1 and selection.getSelectedChild(0).name == "Library's",
              "the list's selection is its chosen entry")
        check(selection.selectChild(10) and selection.isChildSelected(10), "Free config chosen")
        check(events.wait("object:state-changed:selected", "Free config", 1), "Free config selected")
        check(events.wait("object:state-changed:selected", "Library's", 0), "Library's no longer selected")
        check(events.wait("object:state-changed:enabled", "list", 1), "the image list enabled for Free config")
        check(events.wait("object:state-changed:enabled", "force HTML output", 0), "force HTML greyed out")
        check(events.wait("object:state-changed:focused", "compare with", 1), "the list took the focus")
        check(do_action(gadget_named(frame, "verbose")), "verbose toggled")
        check(events.wait("object:state-changed:checked", "verbose", 0), "verbose no longer checked")
        check(events.wait("object:state-changed:focused", "compare with", 0), "the focus left the list")
        check(events.wait("focus:", "verbose"), "focus on verbose")
        run(["xdotool", "key", "Tab"])
        check(events.wait("object:state-changed:focused", "check", 1), "Tab took the focus to the next list")
        check(events.wait("object:text-changed:delete", "file/dir", 0), "Free config emptied file/dir")
        gadget_named(frame, "file/dir").queryEditableText().setTextContents("abc")
        check(wait_for(lambda: any(t == "object:text-changed:insert" and n == "file/dir" and a == "abc"
                                   for t, n, _, a in events.seen), 5), "the inserted text told")
    finally:
        end(process)
        desk.close()


def terminal_of(app, index=-1):
    consoles = frames(app, CONSOLE_TITLE)
    if not consoles:
        return None
    terminal = consoles[index].getChildAtIndex(0)
    return terminal if terminal is not None and terminal.getRole() == pyatspi.ROLE_TERMINAL else None


def case_console():
    """A console is a terminal whose text (screen and scrollback) is read; new output is told."""
    desk = Desk()
    set_enabled(True)
    events = Events("object:text-changed", "object:children-changed", "object:state-changed:busy", "window:")
    desk.scanner("seq 1 40; sleep 3")
    process = desk.start()
    try:
        app = find_application(process)
        frame = wait_for(lambda: main_frame(app), 5)
        do_action(gadget_named(frame, "Start Kestrilon"))
        terminal = wait_for(lambda: terminal_of(app), 5)
        if not check(terminal is not None, "the console is a terminal on the bus"):
            return
        check(wait_for(lambda: "\n40" in text(terminal), 5), "the console's output read through Text")
        shown = text(terminal)
        check(shown.startswith("Kestrilon -1") and "scanner says hello\n1\n2\n" in shown,
              "the command line and the scrolled-off lines are in the text")
        check(terminal.queryText().characterCount == len(shown), "the character count")
        check(terminal.queryText().caretOffset >= shown.index("\n40") + 3, "the caret after the output")
        check(events.wait("window:activate", CONSOLE_TITLE), "the console told active")
        check(events.wait("window:deactivate", MAIN_TITLE), "the main window told inactive")
        check(events.wait("object:children-changed:add", "KestrilonGUI"), "the new console told")
        check(events.wait("object:state-changed:busy", MAIN_TITLE, 1), "the window told busy")
        check(wait_for(lambda: any(t == "object:text-changed:insert" and n == CONSOLE_TITLE and "40" in a
                                   for t, n, _, a in events.seen), 5), "the output told as inserted text")
        inserted = [e for e in events.seen if e[0] == "object:text-changed:insert" and e[1] == CONSOLE_TITLE]
        check(len(inserted) < 10, "the output told in few events, not one per line: %d" % len(inserted))
        end(process)
        # The failure summary is told as it opens.
        desk.scanner("exit 3")
        process = desk.start()
        app = find_application(process)
        frame = wait_for(lambda: main_frame(app), 5)
        do_action(gadget_named(frame, "Start all tests"))
        check(wait_for(lambda: any(t == "object:text-changed:insert" and "of 15 lines failed" in a
                                   for t, _, _, a in events.seen), 20), "the failure summary told")
    finally:
        end(process)
        desk.close()


def loaded_dbus(process):
    return "libdbus-1" in open("/proc/%d/maps" % process.pid).read()


def case_switch():
    """IsEnabled followed while running; the root window's bus; no D-Bus library while no tool is on."""
    desk = Desk()
    try:
        set_enabled(False)
        process = desk.start()
        check(run([PROBE, "pixels", MAIN_TITLE]) != "", "the window is shown")
        pump(1)
        check(application(process) is None, "not on the bus while accessibility is off")
        check(not loaded_dbus(process), "no D-Bus library while accessibility is off")
        set_enabled(True)
        check(find_application(process, 3) is not None, "on the bus once it is turned on")
        set_enabled(False)
        check(wait_for(lambda: application(process) is None, 3), "off the bus once it is turned off")
        end(process)
        # No session bus and no published bus: nothing of D-Bus is loaded.
        process = desk.start(session=False)
        check(run([PROBE, "pixels", MAIN_TITLE]) != "", "the window is shown")
        pump(0.5)
        check(not loaded_dbus(process), "no D-Bus library without a bus")
        end(process)
        # No session bus, but the bus published on the root window.
        set_enabled(True)
        run(["xprop", "-root", "-f", "AT_SPI_BUS", "8s", "-set", "AT_SPI_BUS", bus_address()])
        process = desk.start(session=False)
        check(find_application(process) is not None, "found through the root window's AT_SPI_BUS")
        end(process)
    finally:
        desk.close()


def case_pixels():
    """The window's pixels are the same with an assistive tool reading it as without."""
    desk = Desk()
    try:
        process = desk.start(session=False)
        pump(1)
        alone = run([PROBE, "pixels", MAIN_TITLE])
        end(process)
        set_enabled(True)
        process = desk.start()
        app = find_application(process)
        frame = main_frame(app) if app else None
        check(frame is not None and len(gadgets(frame)) == 16, "the tree is read")
        pump(1)
        read = run([PROBE, "pixels", MAIN_TITLE])
        end(process)
        check(alone != "" and alone == read, "the same pixels: %s and %s" % (alone.strip(), read.strip()))
    finally:
        desk.close()


def case_openbox():
    """Under a window manager: the frame's place, the gadgets' extents and a click at them."""
    desk = Desk(window_manager=True)
    set_enabled(True)
    process = desk.start()
    try:
        app = find_application(process)
        frame = wait_for(lambda: main_frame(app), 5) if app else None
        if not check(frame is not None, "the main window on the bus"):
            return
        check(wait_for(lambda: pyatspi.STATE_ACTIVE in states(frame), 5), "the window manager made it active")
        origin = extents(frame, pyatspi.DESKTOP_COORDS)
        check(origin[1] > 0, "the frame lies below the title bar: %s" % (origin,))
        compare_tree(frame, 1, origin[:2])
        subdirs = gadget_named(frame, "all subdirs")
        click(subdirs)
        check(wait_for(lambda: pyatspi.STATE_CHECKED not in states(subdirs), 5), "a click at the extents toggles")
    finally:
        end(process)
        desk.close()


CASES = {"tree": case_tree, "start": case_start, "events": case_events, "console": case_console,
         "switch": case_switch, "pixels": case_pixels, "openbox": case_openbox}

def in_private_session():
    folder = tempfile.mkdtemp(prefix="kestrilon-access-session-")
    try:
        for name in ("home", "run"):
            os.mkdir(os.path.join(folder, name), 0o700)
        env = dict(os.environ, HOME=os.path.join(folder, "home"), XDG_RUNTIME_DIR=os.path.join(folder, "run"),
                   GSETTINGS_BACKEND="memory", KESTRILON_ACCESS_SESSION="1")
        return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env).returncode
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if os.environ.get("KESTRILON_ACCESS_SESSION") != "1":
        sys.exit(in_private_session())
    CASES[CASE]()
    sys.exit(1 if failures else 0)
