#!/usr/bin/env python3
"""Drives a running frontgate over AT-SPI the way a screen reader does, and prints a transcript.

Usage: atspi_check.py PID DATABASE

Logs in as Admin, opens every command of the main window (the bar and the Masters menu) by its
accessible action, checks that the action returned at once and that the command's window appeared,
closes it again through its own button, and on the way provokes messages and reads their kind from
their accessible description. Ends the program with Exit. Exit status 1 when anything failed.
"""

import datetime
import sqlite3
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

# An action that takes longer than this has blocked, most likely inside a modal window.
PROMPT_SECONDS = 2.0
# Long enough that a blocked call is measured instead of cut off by the client's own timeout.
CALL_TIMEOUT_MS = 8000
WINDOW_WAIT = 10.0

MAIN_TITLE = "Visitors Management System"
LOGIN_TITLE = "Login Window"
MESSAGE_TITLE = "KV Visitors Management System"
KINDS = ("Information", "Warning", "Critical", "Question")
ESCAPE_KEYSYM = 0xFF1B

# Roles whose children are rows and cells: nothing this check looks for is inside them.
LEAF_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE}


class Failure(Exception):
    pass


failures = []


def say(text):
    print(text, flush=True)


def fail(text):
    failures.append(text)
    say("  FAIL: " + text)


def name_of(acc):
    try:
        return (acc.name or "").strip()
    except GLib.Error:
        return ""


def children(acc):
    try:
        count = acc.childCount
    except GLib.Error:
        return []
    found = []
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except GLib.Error:
        return False


def enabled(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_ENABLED)
    except GLib.Error:
        return False


def find(root, roles, name, only_showing=True):
    """The first node under root (breadth first) with one of the roles and the name."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        for child in children(node):
            try:
                role = child.getRole()
            except GLib.Error:
                continue
            if role in roles and (callable(name) and name(name_of(child)) or name_of(child) == name):
                if not only_showing or showing(child):
                    return child
            if role not in LEAF_ROLES:
                queue.append(child)
    return None


def wait_for(probe, seconds=WINDOW_WAIT):
    deadline = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def windows(app):
    """The application's showing top-level windows."""
    return [w for w in children(app) if showing(w)]


def window_named(app, title):
    match = title if callable(title) else (lambda n: n == title)
    for w in windows(app):
        if match(name_of(w)):
            return w
    return None


def message_box(app):
    return window_named(app, MESSAGE_TITLE)


def act(acc, what):
    """Invokes the node's press action; the seconds the call took, or fails when it blocked."""
    try:
        action = acc.queryAction()
    except NotImplementedError:
        raise Failure(f"{what} offers no action")
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, n in enumerate(names) if n.lower() in ("press", "click", "activate")), None)
    if index is None:
        raise Failure(f"{what} offers no press action (it has {names})")
    start = time.monotonic()
    try:
        action.doAction(index)
    except GLib.Error as e:
        took = time.monotonic() - start
        raise Failure(f"{what}: the press did not return ({e.message.split('.')[0]} in {took:.1f} s)")
    took = time.monotonic() - start
    if took >= PROMPT_SECONDS:
        fail(f"{what}: the press took {took:.1f} s")
    return took


def press_button(window, caption):
    button = find(window, {pyatspi.ROLE_PUSH_BUTTON}, caption)
    if button is None:
        raise Failure(f'no button "{caption}" in "{name_of(window)}"')
    # A pushed button clicks a moment after the press returns: what it enables comes a little later.
    if not wait_for(lambda: enabled(button), PROMPT_SECONDS):
        raise Failure(f'button "{caption}" in "{name_of(window)}" is disabled')
    return act(button, f'button "{caption}"')


def type_into(window, roles, label, text):
    box = find(window, roles, lambda n: n.startswith(label))
    if box is None:
        raise Failure(f'no box labelled "{label}" in "{name_of(window)}"')
    box.queryEditableText().setTextContents(text)


def read_message(app, after):
    """Waits for a message box, prints its kind and text; the box, or None when none came."""
    box = wait_for(lambda: message_box(app))
    if box is None:
        fail(f"no message after {after}")
        return None, None
    kind = (box.description or "").strip()
    labels = [name_of(l) for l in pyatspi.findAllDescendants(box, lambda n: n.getRole() == pyatspi.ROLE_LABEL)]
    text = " ".join(t for t in labels if t)
    say(f'  message after {after}: {kind or "(no kind)"} \u2014 "{text}"')
    if kind not in KINDS:
        fail(f'message "{text}" has no kind (description "{kind}")')
    if not text:
        fail(f"message after {after} has no text a screen reader can read")
    return box, kind


def answer(app, box, caption):
    press_button(box, caption)
    if not wait_for(lambda: message_box(app) is None, 5):
        raise Failure(f'the message stayed after "{caption}"')
    say(f"    answered {caption}")


def expect_message(app, after, kind, reply="OK"):
    box, got = read_message(app, after)
    if box is None:
        return
    if got in KINDS and got != kind:
        fail(f"message after {after} is {got}, expected {kind}")
    answer(app, box, reply)


def open_command(app, label, opener, title, shown_as):
    """Invokes a main-window command; the window it opened, or None (after a failure)."""
    if window_named(app, title) is not None:
        raise Failure(f'{shown_as} "{label}": its window was open already, left over from before')
    took = act(opener, f'{shown_as} "{label}"')
    window = wait_for(lambda: window_named(app, title) or message_box(app))
    if window is None:
        fail(f'{shown_as} "{label}": no window appeared')
        return None
    if name_of(window) == MESSAGE_TITLE:
        read_message(app, f'{shown_as} "{label}"')
        fail(f'{shown_as} "{label}" showed a message instead of its window')
        answer(app, window, "OK")
        return None
    say(f'{shown_as} "{label}" \u2192 window "{name_of(window)}" opened (press returned in {took:.2f} s)')
    return window


def close_window(app, window, caption):
    title = name_of(window)
    press_button(window, caption)
    if not wait_for(lambda: window_named(app, title) is None, 5):
        raise Failure(f'window "{title}" stayed open after "{caption}"')
    say(f'  closed with "{caption}"')


# What to do inside some windows once open: provoke their messages.
def visitor_entry(app, window):
    press_button(window, "Capture")
    expect_message(app, '"Capture" before a visit has an ID', "Critical")
    press_button(window, "New")
    press_button(window, "Save")
    expect_message(app, '"New", "Save" with nothing typed', "Information")
    press_button(window, "Cancel")


def change_password(app, window):
    press_button(window, "Change")
    expect_message(app, '"Change" with nothing typed', "Information")
    password = {pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_TEXT}
    type_into(window, password, "Old Password", "not-the-password")
    type_into(window, password, "New Password", "secret")
    type_into(window, password, "Confirm Password", "secret")
    press_button(window, "Change")
    expect_message(app, '"Change" with a wrong old password', "Information")


def empty_save(what):
    def run(app, window):
        press_button(window, "New")
        press_button(window, "Save")
        expect_message(app, f'"New", "Save" on an empty {what}', "Critical")
        press_button(window, "Cancel")

    return run


def seed_visit(database):
    """Records one finished visit of yesterday, as the desk would have: the Defaulter Master needs one."""
    day = datetime.date.today() - datetime.timedelta(days=1)
    with sqlite3.connect(database) as db:
        db.execute(
            "insert into tblvisitormaster (vid, ddate, cvid, company, Dept, paycode, empcode, vname, vaddress, "
            "phoneno, intime, outtime, purpose, CompanyName, VisitorType) "
            "values (?, ?, 1, '001', 'ADM', 'E001', 'E001', 'Ravi Kumar', 'Pune', '9800000001', ?, ?, "
            "'Meeting', 'Acme Traders', 'Guest')",
            (
                "V" + day.strftime("%d%m%y") + "1",
                day.isoformat(),
                f"{day.isoformat()} 10:00:00",
                f"{day.isoformat()} 11:00:00",
            ),
        )


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)

    def probe():
        for app in children(desktop):
            try:
                if app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        return None

    return wait_for(probe, 30)


def log_in(app):
    login = wait_for(lambda: window_named(app, LOGIN_TITLE), 1)
    splash = windows(app)
    if login is None and splash:
        # The splash: any key closes it, and its own timer does after three seconds.
        shown = f'{splash[0].getRoleName()} "{name_of(splash[0])}"'
        if not name_of(splash[0]):
            fail(f"the splash ({splash[0].getRoleName()}) has no name a screen reader can read")
        pyatspi.Registry.generateKeyboardEvent(ESCAPE_KEYSYM, None, pyatspi.KEY_SYM)
        sent = time.monotonic()
        login = wait_for(lambda: window_named(app, LOGIN_TITLE))
        if login:
            say(f"splash ({shown}): Escape sent through the registry, login window up "
                f"{time.monotonic() - sent:.1f} s later")
    login = login or wait_for(lambda: window_named(app, LOGIN_TITLE))
    if login is None:
        raise Failure("the login window did not appear")
    type_into(login, {pyatspi.ROLE_TEXT}, "User Name", "Admin")
    type_into(login, {pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_TEXT}, "Password", "admin")
    took = press_button(login, "OK")
    main = wait_for(lambda: window_named(app, MAIN_TITLE))
    if main is None:
        raise Failure("the main window did not appear after the login")
    say(f'login: "{LOGIN_TITLE}" \u2014 user name and password typed, "OK" pressed ({took:.2f} s) '
        f'\u2192 window "{MAIN_TITLE}"')
    return main


def run(pid, database):
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    app = find_app(pid)
    if app is None:
        raise Failure(f"no application of process {pid} on the accessibility bus")
    say(f'application "{name_of(app)}" (process {pid}) found on the accessibility bus')
    main = log_in(app)

    def bar(label):
        return lambda: find(main, {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON}, label)

    def menu(label):
        # A closed menu's entries are on the bus too, but not showing.
        return lambda: find(main, {pyatspi.ROLE_MENU_ITEM}, label, only_showing=False)

    inside_now = lambda n: n.startswith("Inside Now")
    commands = [
        ("button", "Company", bar, "Company Master", "Close", None),
        ("button", "Department", bar, "Department", "Close", None),
        ("button", "Visitor Type", bar, "Visitor Type", "Close", None),
        ("button", "Visitor Entry", bar, "Visitor Management System", "Close", visitor_entry),
        ("button", "Visitor - Out", bar, "Visitor Out Entry", "Close", None),
        ("button", "Inside Now", bar, inside_now, "Close", None),
        ("button", "Report", bar, "Visitor Reports", "Close", None),
        ("button", "Password", bar, "Change Password", "Close", change_password),
        ("button", "Employee", bar, "Employee Entry", "Close", empty_save("employee")),
        ("menu item", "Employee Master", menu, "Employee Entry", "Close", None),
        ("menu item", "Defaulter Master", menu, "frmdefaulter", "Close", None),
        ("menu item", "User Master", menu, "User Master", "Close", empty_save("user")),
    ]
    opened = 0
    for shown_as, label, finder, title, closer, inside in commands:
        try:
            opener = finder(label)()
            if opener is None:
                raise Failure(f'no {shown_as} "{label}" on the main window')
            if label == "Defaulter Master":
                # No visit yet on the demo data: the command says so instead of opening.
                took = act(opener, f'{shown_as} "{label}"')
                say(f'{shown_as} "{label}", no visit on record → message (press returned in {took:.2f} s)')
                expect_message(app, f'{shown_as} "{label}"', "Information")
                seed_visit(database)
                say("  one finished visit written to the database; again:")
            window = open_command(app, label, opener, title, shown_as)
            if window is None:
                continue
            opened += 1
            if inside:
                inside(app, window)
            close_window(app, window, closer)
        except Failure as e:
            fail(str(e))
            # A message or window left open would stand in the way of the later commands.
            try:
                box = message_box(app)
                if box is not None:
                    answer(app, box, "OK")
                # Also a window that a blocked press opened after all.
                window = window_named(app, title)
                if window is not None:
                    close_window(app, window, closer)
            except Failure as again:
                fail(str(again))

    exit_button = bar("Exit")()
    if exit_button is None:
        fail('no button "Exit" on the main window')
    else:
        took = act(exit_button, 'button "Exit"')
        say(f'button "Exit" → question (press returned in {took:.2f} s)')
        box, kind = read_message(app, '"Exit"')
        if box is not None:
            if kind != "Question":
                fail(f"the exit question is {kind}, expected Question")
            answer(app, box, "No")
            if window_named(app, MAIN_TITLE) is None:
                fail('the main window went after "No"')
            took = act(exit_button, 'button "Exit"')
            say(f'button "Exit" again → question (press returned in {took:.2f} s)')
            box, _ = read_message(app, '"Exit"')
            if box is not None:
                press_button(box, "Yes")
                gone = wait_for(lambda: not _alive(pid), 10)
                say("    answered Yes → the program ended" if gone else "    answered Yes")
                if not gone:
                    fail('the program did not end after "Yes"')
    return opened, len(commands)


def _alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # A finished child not yet waited for is a zombie: it has ended.
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pid, database = int(sys.argv[1]), sys.argv[2]
    try:
        opened, total = run(pid, database)
    except Failure as e:
        fail(str(e))
        opened, total = 0, 0
    say("")
    if failures:
        say(f"{len(failures)} failure(s):")
        for f in failures:
            say("  " + f)
        sys.exit(1)
    say(f"{opened} of {total} commands opened their windows; every message told its kind")


if __name__ == "__main__":
    main()
