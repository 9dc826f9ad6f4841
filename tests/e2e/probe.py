#!/usr/bin/env python3
"""Drives the app of an end-to-end run through its test probe (ZANFOLINO_TEST_PROBE) and real X
input (xdotool): waits for screens and items, taps items where they are, types into inputs and
checks that the text arrived. Every wait is bounded; a failure says what it waited for and what
it saw, keeps a screenshot and exits with 1.

    probe.py wait-screen NAME       the screen NAME is on top
    probe.py wait-item PATH         the item PATH is drawn
    probe.py wait-gone PATH         the item PATH is not drawn (hidden or absent)
    probe.py wait-text PATH TEXT    the text of PATH reads TEXT
    probe.py click PATH             taps the middle of PATH once it is drawn, enabled, inside the
                                    window, at rest (no page sliding) and under no dialog
    probe.py type PATH TEXT [SHOWN] taps PATH, selects all, types TEXT, waits until PATH reads
                                    SHOWN (TEXT unless given; inputs may refuse characters)
    probe.py text PATH              prints the text of PATH
    probe.py shot FILE              a screenshot of the window
    probe.py ask LINE               prints the probe's answer to a command line

A PATH is objectNames separated by "/" ("uname/input"). Environment: ZANFOLINO_TEST_PROBE (the
socket), DISPLAY, E2E_TIMEOUT (seconds a wait may take, default 30), E2E_FAILURES (folder for
the screenshot of a failure, default the system's temporary folder).
"""

import os
import socket
import subprocess
import sys
import tempfile
import time

POLL = 0.1


class Failure(Exception):
    pass


class Probe:
    def __init__(self, path, timeout):
        self.path = path
        self.timeout = timeout
        self.file = None

    def ask(self, line):
        if self.file is None:
            self._connect()
        self.file.write((line + "\n").encode())
        self.file.flush()
        answer = self.file.readline().decode().rstrip("\n")
        if not answer:
            raise Failure(f"the probe closed the connection (did the app end?) after: {line}")
        return answer

    def _connect(self):
        deadline = time.monotonic() + self.timeout
        while True:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                s.connect(self.path)
                self.file = s.makefile("rwb")
                return
            except OSError as e:
                s.close()
                if time.monotonic() > deadline:
                    raise Failure(f"no probe at {self.path} after {self.timeout:g} s "
                                  f"(is the app running?): {e}")
                time.sleep(POLL)

    def screen(self):
        return self.ask("screen").removeprefix("ok ")

    def item(self, path):
        """(x, y, width, height, drawn, enabled) in window coordinates, or None."""
        answer = self.ask("item " + path)
        if not answer.startswith("ok "):
            return None
        x, y, w, h, shown, enabled = answer[3:].split()
        return int(x), int(y), int(w), int(h), shown == "visible", enabled == "enabled"

    def text(self, path):
        answer = self.ask("text " + path)
        if not answer.startswith("ok"):
            return None
        return answer[3:].replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\")

    def window(self):
        return tuple(int(v) for v in self.ask("window").split()[1:])

    def wait(self, what, condition):
        """Polls condition() (a true value, or None/False and what it saw) until it holds."""
        deadline = time.monotonic() + self.timeout
        seen = None
        while True:
            result, seen = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise Failure(f"waited {self.timeout:g} s for {what}; saw {seen}; "
                              f"screen on top: {self.screen()}")
            time.sleep(POLL)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def screenshot(probe, file, whole_screen_if_gone=False):
    try:
        x, y, w, h = probe.window()
        crop = ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    except Failure:
        if not whole_screen_if_gone:
            raise
        crop = []
    subprocess.run(["import", "-display", os.environ.get("DISPLAY", ""), "-window", "root",
                    *crop, file], check=True)


def wait_screen(probe, name):
    probe.wait(f"the screen {name}", lambda: (probe.screen() == name, probe.screen()))


def wait_item(probe, path, drawn=True):
    def check():
        item = probe.item(path)
        shown = item is not None and item[4]
        return shown == drawn, item if item is not None else "no such item"
    probe.wait(f"{path} {'drawn' if drawn else 'gone'}", check)


def wait_text(probe, path, text):
    probe.wait(f"{path} reading {text!r}", lambda: (probe.text(path) == text, repr(probe.text(path))))


def click(probe, path):
    wx, wy, ww, wh = probe.window()
    last = [None]

    def ready():
        if not path.startswith("dialog"):
            dialog = probe.item("dialog")
            if dialog is not None and dialog[4]:
                return None, "a dialog over the screen: " + str(probe.text("dialog/title"))
        item = probe.item(path)
        if item is None:
            return None, "no such item"
        x, y, w, h, shown, enabled = item
        cx, cy = x + w // 2, y + h // 2
        if not shown or not enabled or not (0 <= cx < ww and 0 <= cy < wh):
            return None, item
        if probe.ask("transition") != "ok none":
            return None, f"{item} while pages slide"
        # At rest: also the same place in two polls in a row (a list may still scroll).
        settled = last[0] == item
        last[0] = item
        return ((wx + cx, wy + cy) if settled else None), item
    point = probe.wait(f"{path} to tap", ready)
    xdotool("mousemove", str(point[0]), str(point[1]), "click", "1")


def type_in(probe, path, text, shown=None):
    click(probe, path)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "30", text)
    wait_text(probe, path, text if shown is None else shown)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    probe = Probe(os.environ.get("ZANFOLINO_TEST_PROBE", ""),
                  float(os.environ.get("E2E_TIMEOUT", "30")))
    command, args = argv[1], argv[2:]
    commands = {
        "wait-screen": (1, lambda: wait_screen(probe, *args)),
        "wait-item": (1, lambda: wait_item(probe, *args)),
        "wait-gone": (1, lambda: wait_item(probe, *args, drawn=False)),
        "wait-text": (2, lambda: wait_text(probe, *args)),
        "click": (1, lambda: click(probe, *args)),
        "type": (2, lambda: type_in(probe, *args)),
        "text": (1, lambda: print(probe.text(*args))),
        "shot": (1, lambda: screenshot(probe, *args)),
        "ask": (1, lambda: print(probe.ask(" ".join(args)))),
    }
    if command not in commands or len(args) < commands[command][0]:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        commands[command][1]()
        return 0
    except (Failure, subprocess.CalledProcessError) as e:
        print(f"FAILED: {command} {' '.join(args)}: {e}", file=sys.stderr)
        folder = os.environ.get("E2E_FAILURES", tempfile.gettempdir())
        what = "".join(c if c.isalnum() else "-" for c in " ".join(argv[1:3]))[:60]
        try:
            os.makedirs(folder, exist_ok=True)
            file = os.path.join(folder, f"failure-{int(time.time() * 1000)}-{what}.png")
            probe.timeout = 1  # an app that has gone does not come back
            screenshot(probe, file, whole_screen_if_gone=True)
            print(f"screenshot: {file}", file=sys.stderr)
        except (Failure, OSError, subprocess.CalledProcessError, ValueError) as e2:
            print(f"no screenshot: {e2}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
