#!/usr/bin/env python3
"""Chaos play: real apps, players through the API and one real game service, driven by a random
schedule drawn from a seed, with what must always hold checked after every step.

    chaos.py [--seeds 1,2,3 | --seed N] [--steps 40] [--apps 2] APP SERVICE SOURCE_FOLDER

Each schedule starts a world of its own: the service (a fresh database, on a port it picks; a
restart keeps the database and the port), two or three apps, each on its own X server, session
bus, keyring and data folder, each talking to the service through a relay of the run's own (a
TCP relay on the loopback that the run can make refuse, drop or stall connections), and two
players through the API. The app players are registered through the API and sign in through
the login screen once; a duel between the first two apps is under way from the start.

The schedule is drawn up front from the seed (one random.Random(seed), nothing drawn later
and nothing depending on timing), each step one of:

  tap A u...     taps, one for each u, on the controls the screen on top of app A offers (the
                 probe's "controls": categories, answers, rounds, back, refresh, the dialog's
                 buttons): the control at position u (0..1) of the list, weighted towards
                 the duel's own controls (TAP_WEIGHTS)
  escape A       the back key (Escape)
  wait s         waiting s seconds (the question clock is 6 s: a wait can run it out)
  api P what u   player P through the API: challenges an app player, accepts a challenge,
                 surrenders a duel or plays his round on turn (each a push to an app); u picks
                 among what is possible
  outage how n   the service stopped (SIGSTOP) or killed (SIGKILL, restarted on the same
                 database and port) for the next n steps
  kill A s       app A killed with SIGKILL after s seconds and started again
  turn A         app A's window turned between portrait and landscape (xdotool windowsize)
  cut A how n    app A's connection refused, dropped or stalled by its relay for n steps

Replay: the schedule (the steps and their numbers) is the same for the same seed, exactly. What
a step hits is what the app shows at that moment: a tap takes the control at position u of what
the screen offers then, an API move the one at position u of what the service allows then; the
same seed hits the same controls as long as the apps are as fast as in the first run (pushes,
service answers and animations take real time). The run prints each step with what it hit.

After every step (and while waiting), for every app:
  dead end     no app stays more than 15 s (while its connection and the service are up) on a
               screen without a control that leads on, a dialog with buttons, or a running
               clock; a busy dialog ends within 15 s; and when every control of a screen has
               been tapped and none changed anything for 15 s, the app is stranded
  crash        the app does not end on its own, and its log has no QML warning and no report
               of the sanitizers
  files        the user file and the answer journal read whole
  journal      the service has no round answers that differ from an app's journal; a round
               the journal holds answered in full is in the service once the summary of its
               duel is on screen (the app sends it when the duel is opened; a round journaled
               and not yet sent at the end counts in journaled_unsent_at_end)
  summaries    a game summary on screen shows the service's points of the duel and, once it
               is over, the service's outcome
  finished     the finished list of a start screen holds the service's finished duels
  tallies      every highscore tally equals what the stored rounds give (nothing counted twice)
The journal, summaries and finished checks must hold within 20 s of calm (no outage, no cut,
the app not restarted). At the end every cut and outage is healed, a round left on a question or category screen is
tapped on, and the checks get up to 30 s more (8 s when nothing lags behind).

A failure prints the seed, the schedule up to the failed step with what each step hit, the
invariant and what was seen, keeps a screenshot of every app in E2E_CHAOS_OUT (default
chaos/ in the temporary folder) and ends with 1. A failure of the explorer itself (an app or
the service that does not start, a tool that fails) says "EXPLORER ERROR" and ends with 2.
Prints a RESULT line with the figures. 77: skipped (no Xvfb or gnome-keyring).
"""

import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import kill as killlib  # noqa: E402  (the journal and user file readers, the short splash)
import probe as probelib  # noqa: E402

QUESTION_TIME = 6
ROUNDS = 3
STUCK_LIMIT = 15.0  # seconds on a dead end
CALM_LIMIT = 20.0  # seconds an eventual check may lag behind while all is calm
SETTLE = 30.0
PORTRAIT, LANDSCAPE = (405, 720), (720, 405)
# Controls the explorer leaves alone: signing out or inviting leads out of the game.
LEFT_ALONE = ("logButton", "invite", "invSMS", "invMail", "invWhats", "invWall", "invFbMsg")
SHIELD = "dialog"  # the dialog's touch shield
# How much more often than others a tap takes a control, by its name (the first that matches):
# the duel's own controls lead the play on, the side screens take time from it.
TAP_WEIGHTS = [(re.compile(r"(^|/)(list|round\d|buttons|answer\d|answerGroup|button_\d|"
                           r"replay|close)(/|$)"), 6.0),
               (re.compile(r"(^|/)(learn|highscore|settingsButton|search|addFriend|"
                           r"infoButton|start|continueLearn|playerList)(/|$)"), 0.25)]
QML_WARNING = re.compile(r"^(qrc|file):/\S+:\d+(:\d+)?: |QQmlComponent|Binding loop|"
                         r"ReferenceError|TypeError")
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:")
RESULT_TEXT = {"won": "Du hast gewonnen!", "lost": "Du hast verloren.", "draw": "Unentschieden!"}


class ExplorerError(Exception):
    """A failure of the explorer itself, not of the app or the service."""


class InvariantFailure(Exception):
    def __init__(self, invariant, detail, who=None):
        super().__init__("%s: %s" % (invariant, detail))
        self.invariant, self.detail, self.who = invariant, detail, who


def log(text):
    print(text, flush=True)


# --- the relay between an app and the service ---------------------------------------------

class Relay:
    """A TCP relay on the loopback: forwards to the service's port, or refuses new connections
    ("refuse"), drops every connection and refuses new ones ("drop"), or holds every byte
    ("stall") until it passes again."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.mode = "pass"
        self.lock = threading.Lock()
        self.connections = []
        self.listeners = []
        self.stopped = False
        first = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        first.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        first.bind(("127.0.0.1", 0))
        self.port = first.getsockname()[1]
        self.listeners.append(first)
        try:  # "localhost" may resolve to ::1 first
            second = socket.socket(socket.AF_INET6, socket.SOCK_STREAM)
            second.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
            second.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            second.bind(("::1", self.port))
            self.listeners.append(second)
        except OSError:
            pass
        for listener in self.listeners:
            listener.listen(64)
            threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def set_mode(self, mode):
        with self.lock:
            self.mode = mode
            if mode == "drop":
                for pair in self.connections:
                    for s in pair:
                        self._close(s)
                self.connections = []

    @staticmethod
    def _close(s, reset=False):
        try:
            if reset:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            s.close()
        except OSError:
            pass

    def _accept(self, listener):
        while not self.stopped:
            try:
                client, _ = listener.accept()
            except OSError:
                return
            with self.lock:
                mode = self.mode
            if mode in ("refuse", "drop"):
                self._close(client, reset=True)
                continue
            try:
                upstream = socket.create_connection(("127.0.0.1", self.target_port), timeout=5)
                upstream.settimeout(None)
            except OSError:
                self._close(client, reset=True)
                continue
            with self.lock:
                self.connections.append((client, upstream))
            threading.Thread(target=self._pump, args=(client, upstream), daemon=True).start()

    def _pump(self, a, b):
        try:
            while not self.stopped:
                with self.lock:
                    mode = self.mode
                if mode == "stall":
                    time.sleep(0.05)
                    continue
                if mode == "drop":
                    break
                ready, _, _ = select.select([a, b], [], [], 0.1)
                for s in ready:
                    data = s.recv(65536)
                    if not data:
                        raise OSError("closed")
                    (b if s is a else a).sendall(data)
        except (OSError, ValueError):
            pass
        finally:
            self._close(a)
            self._close(b)
            with self.lock:
                self.connections = [p for p in self.connections if p != (a, b)]

    def close(self):
        self.stopped = True
        for listener in self.listeners:
            self._close(listener)
        self.set_mode("drop")


# --- the service ----------------------------------------------------------------------------

class Service:
    def __init__(self, binary, top, work):
        self.binary, self.top, self.work = binary, top, work
        self.db = os.path.join(work, "service.db")
        self.local = os.path.join(top, "config", "local")
        self.content = killlib.short_splash_content(top, work)
        self.port = 0
        self.process = None
        self.state = "down"
        self.starts = 0
        self.start(fresh=True)
        os.environ.update(E2E_BASE_URL="https://localhost:%d/" % self.port,
                          E2E_CA=os.path.join(self.local, "ca.pem"),
                          E2E_SECRET_FILE=os.path.join(self.local, "local.conf"))
        import player
        self.api = player.Service()

    def start(self, fresh=False):
        self.starts += 1
        logfile = os.path.join(self.work, "server.log")
        mark = os.path.getsize(logfile) if os.path.exists(logfile) else 0
        out = open(logfile, "a")
        self.process = subprocess.Popen(
            [self.binary, "--port", str(self.port), "--cert", os.path.join(self.local, "server.pem"),
             "--key", os.path.join(self.local, "server.key"),
             "--secret-file", os.path.join(self.local, "local.conf"), "--db", self.db,
             "--outbox", os.path.join(self.work, "outbox"),
             "--argon2-ops", "1", "--argon2-mem-kib", "8", "--question-time", str(QUESTION_TIME),
             "--rounds", str(ROUNDS), "--content", self.content, "--sponsors-per-page", "1"]
            + (["--fresh"] if fresh else []), stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with open(logfile) as f:
                f.seek(mark)
                for line in f:
                    m = re.match(r"listening on https://[^/]*:(\d+)/$", line.strip())
                    if m:
                        self.port = int(m.group(1))
                        self.state = "up"
                        return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise ExplorerError("the game service did not start (port %d); see %s"
                            % (self.port, logfile))

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)
        self.state = "stopped"

    def resume(self):
        if self.state == "stopped":
            self.process.send_signal(signal.SIGCONT)
        elif self.state == "killed":
            self.start()
        self.state = "up"

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.state = "killed"

    def request(self, path, fields=None, token=None, signed=False):
        try:
            return self.api.request(path, fields, token, signed)
        except SystemExit as e:  # player.py's way of an HTTP error
            raise ApiRefused(str(e))

    def query(self, sql, *args):
        return killlib.query(self.db, sql, *args)

    def stop(self):
        if self.process and self.process.poll() is None and self.state == "stopped":
            self.process.send_signal(signal.SIGCONT)
        killlib.end(self.process)


class ApiRefused(Exception):
    pass


# --- an app on its own display, bus and keyring ---------------------------------------------

class App:
    def __init__(self, name, binary, work, relay, top):
        self.name, self.binary, self.relay, self.top = name, binary, relay, top
        self.work = os.path.join(work, name)
        self.data = os.path.join(self.work, "data")
        self.socket = os.path.join(self.work, "probe")
        self.logfile = os.path.join(self.work, "app.log")
        self.home = os.path.join(self.work, "home")
        self.run = os.path.join(self.work, "run")
        os.makedirs(self.home)
        os.makedirs(self.run, mode=0o700)
        self.process = None
        self.starts = 0
        self.log_read = 0
        self.orientation = PORTRAIT
        self.helpers = []  # Xvfb, the bus, the keyring: our own processes, ended by id
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.run,
                        QT_QPA_PLATFORM="xcb", ZANFOLINO_TEST_PROBE=self.socket)
        self._start_xvfb()
        self._start_bus()

    def _start_xvfb(self):
        for _ in range(5):
            number_file = os.path.join(self.work, "display")
            xvfb = subprocess.Popen(
                "exec Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp 3>'%s'" % number_file,
                shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(200):
                if os.path.exists(number_file) and open(number_file).read().strip():
                    break
                time.sleep(0.05)
            display = ":" + open(number_file).read().strip()
            self.env["DISPLAY"] = display
            if xvfb.poll() is None and subprocess.run(
                    ["xdotool", "getdisplaygeometry"], env=self.env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL).returncode == 0:
                self.helpers.append(xvfb)
                return
            xvfb.terminate()
            xvfb.wait()
            os.remove(number_file)
        raise ExplorerError("no X server for " + self.name)

    def _start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               env=self.env)
        address = bus.stdout.readline().strip()
        if not address:
            raise ExplorerError("no session bus for " + self.name)
        self.helpers.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=self.env)
        keyring.stdin.write(b"\n")
        keyring.stdin.close()
        self.helpers.append(keyring)
        time.sleep(0.3)

    def start(self):
        self.starts += 1
        out = open(self.logfile, "a")
        out.write("=== start %d\n" % self.starts)
        out.flush()
        base = "https://localhost:%d/" % self.relay.port
        env = dict(self.env, ZANFOLINO_CA_FILE=os.path.join(self.top, "config", "local", "ca.pem"),
                   ZANFOLINO_PIWIK_URL=base + "analytics/")
        self.process = subprocess.Popen([self.binary, "--data-dir", self.data, "--base-url", base],
                                        env=env, stdout=out, stderr=subprocess.STDOUT)
        self.probe = probelib.Probe(self.socket, 30)
        self.started_at = time.monotonic()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self._drop_probe()

    def _drop_probe(self):
        try:
            if self.probe.file:
                self.probe.file.close()
        except (AttributeError, OSError):
            pass
        self.probe.file = None

    def stop(self):
        killlib.end(self.process)
        for helper in reversed(self.helpers):
            killlib.end(helper, 5)

    def ask(self, line):
        """The probe's answer; None when the app does not answer (gone or restarting)."""
        self.probe.timeout = 2
        try:
            return self.probe.ask(line)
        except (probelib.Failure, OSError):
            self._drop_probe()
            return None

    def screen(self):
        answer = self.ask("screen")
        return answer[3:] if answer and answer.startswith("ok ") else None

    def controls(self):
        """(dialog state, [(path, x, y, w, h)]) or None."""
        answer = self.ask("controls")
        if not answer or not answer.startswith("ok "):
            return None
        parts = answer.split(" ")[1:]
        found = []
        for part in parts[1:]:
            path, _, rect = part.rpartition("@")
            x, y, w, h = (int(v) for v in rect.split(","))
            found.append((path, x, y, w, h))
        return parts[0], found

    def text(self, path):
        answer = self.ask("text " + path)
        if not answer or not answer.startswith("ok"):
            return None
        return answer[3:].replace("\\n", "\n").replace("\\\\", "\\")

    def texts(self, path):
        answer = self.ask("texts " + path)
        if not answer or not answer.startswith("ok"):
            return None
        return [t.replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\")
                for t in answer.split("\t")[1:]]

    def item(self, path):
        answer = self.ask("item " + path)
        if not answer or not answer.startswith("ok "):
            return None
        x, y, w, h, shown, enabled = answer[3:].split()
        return int(x), int(y), int(w), int(h), shown == "visible", enabled == "enabled"

    def window(self):
        answer = self.ask("window")
        if not answer or not answer.startswith("ok "):
            return None
        return tuple(int(v) for v in answer.split()[1:])

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        return result.returncode == 0, result.stdout

    def tap_at(self, x, y):
        area = self.window()
        if area is None:
            return False
        return self.xdotool("mousemove", str(area[0] + x), str(area[1] + y), "click", "1")[0]

    def wait_screen(self, name, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.screen() == name:
                return
            if self.process.poll() is not None:
                raise ExplorerError("%s ended (%s) while waiting for %s"
                                    % (self.name, self.process.returncode, name))
            time.sleep(0.1)
        raise ExplorerError("%s: no %s within %d s (on %s)" % (self.name, name, timeout,
                                                               self.screen()))

    def click(self, path, timeout=30):
        self.probe.timeout = timeout
        old = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        try:
            probelib.click(self.probe, path)
        finally:
            if old is not None:
                os.environ["DISPLAY"] = old

    def windows(self):
        ok, out = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
        return out.split() if ok else []

    def escape(self):
        screen = self.screen()
        for window in self.windows():
            self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Escape")
        return "Escape on %s" % screen

    def turn(self):
        self.orientation = LANDSCAPE if self.orientation == PORTRAIT else PORTRAIT
        windows = self.windows()
        if not windows:
            return "no window"
        for window in windows:
            self.xdotool("windowsize", window, *map(str, self.orientation))
        return "%dx%d" % self.orientation

    def new_log_lines(self):
        try:
            with open(self.logfile, errors="replace") as f:
                f.seek(self.log_read)
                text = f.read()
                self.log_read = f.tell()
        except OSError:
            return []
        return text.splitlines()

    def screenshot(self, file):
        area = self.window()
        crop = ["-crop", "%dx%d+%d+%d" % (area[2], area[3], area[0], area[1]), "+repage"] \
            if area else []
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", *crop,
                        file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)

    def folder(self):
        for root, _, files in os.walk(self.data):
            if killlib.USER_FILE in files:
                return root
        return None


# --- the schedule ---------------------------------------------------------------------------

def draw_schedule(seed, steps, apps, players):
    rng = random.Random(seed)
    kinds = [("tap", 52), ("escape", 4), ("wait", 8), ("api", 18), ("outage", 3), ("kill", 4),
             ("turn", 3), ("cut", 4)]
    total = sum(w for _, w in kinds)
    schedule = []
    for _ in range(steps):
        r = rng.uniform(0, total)
        for kind, weight in kinds:
            r -= weight
            if r <= 0:
                break
        a = rng.randrange(apps)
        u = rng.random()
        if kind == "tap":
            # A few taps in a row, as a player plays on.
            step = ("tap", a, tuple(round(rng.random(), 3) for _ in range(rng.randint(1, 6))))
        elif kind == "escape":
            step = ("escape", a)
        elif kind == "wait":
            step = ("wait", round(rng.uniform(0.3, QUESTION_TIME + 2), 1))
        elif kind == "api":
            step = ("api", rng.randrange(players),
                    rng.choice(["challenge", "accept", "surrender", "play", "play"]), u,
                    rng.randrange(1 << 30))
        elif kind == "outage":
            step = ("outage", rng.choice(["stop", "kill"]), rng.randint(1, 5))
        elif kind == "kill":
            step = ("kill", a, round(rng.uniform(0, 2), 2))
        elif kind == "turn":
            step = ("turn", a)
        else:
            step = ("cut", a, rng.choice(["refuse", "drop", "stall"]), rng.randint(1, 6))
        schedule.append(step)
    return schedule


def lead_on(controls):
    """The controls that can lead on: not the dialog's shield nor the refresh; while a
    question's result shows, only its answer area (the answers are given)."""
    found = [c for c in controls if c[0] != SHIELD and c[0].split("/")[-1] != "logoArea"]
    result = [c for c in found if c[0].split("/")[-1] == "answerGroup"]
    return result or found


def player_name(shown):
    """A player's name as the app shows it, without the mark of a computer player."""
    if shown is None:
        return None
    return re.sub(r"[\s\u00a0]*\u2699$", "", shown)


def describe(step, names, players):
    kind = step[0]
    if kind in ("tap", "escape", "kill", "turn", "cut"):
        rest = step[2:]
        return " ".join([kind, names[step[1]]] + [
            ",".join(map(str, v)) if isinstance(v, tuple) else str(v) for v in rest])
    if kind == "api":
        return "api %s %s %.3f" % (players[step[1]], step[2], step[3])
    return " ".join(str(v) for v in step)


# --- the world of one schedule --------------------------------------------------------------

class World:
    def __init__(self, args, seed, work):
        self.args, self.seed, self.work = args, seed, work
        self.service = Service(args.service, args.top, work)
        self.apps = []
        self.players = {}  # name -> (id, token)
        self.names = {}  # id -> name
        self.undelivered = set()
        self.app_players = []
        self.api_players = []
        self.outage_left = 0
        self.cut_left = {}
        self.calm_since = {}
        self.pending = {}  # eventual check key -> first seen
        self.figures = dict(steps=0, taps=0, kills=0, outages=0, cuts=0, pushes=0, turns=0,
                            escapes=0, waits=0, api_refused=0, quits=0)
        self.app_state = {}
        self.delivered = {}  # (app, game, round) -> answers seen in the journal

    # The setup: players, apps signed in, one duel between the first two apps.
    def setup(self, count):
        names = ["chaos%s%d" % (c, self.seed) for c in "abc"[:count]]
        for i, name in enumerate(names):
            self.register(name)
            relay = Relay(self.service.port)
            app = App(name, self.args.app, self.work, relay, self.args.top)
            self.apps.append(app)
            self.app_players.append(name)
        for p in ("x", "y"):
            name = "chaos%s%d" % (p, self.seed)
            self.register(name)
            self.api_players.append(name)
        for app in self.apps:
            app.start()
        for app in self.apps:
            self.sign_in(app)
        a, b = self.app_players[:2]
        game = self.request("games/do/startgame", {"opponent_id": self.players[b][0]},
                            self.players[a][1], True)["game_id"]
        self.request("games/do/answergame", {"game_id": game, "accept": "true"},
                     self.players[b][1], True)
        # Each API player has a duel with an app player under way: his moves reach an app.
        for i, x in enumerate(self.api_players):
            opponent = self.app_players[i % len(self.app_players)]
            game = self.request("games/do/startgame", {"opponent_id": self.players[opponent][0]},
                                self.players[x][1], True)["game_id"]
            self.request("games/do/answergame", {"game_id": game, "accept": "true"},
                         self.players[opponent][1], True)
        for app in self.apps:
            self.calm_since[app.name] = time.monotonic()
            self.app_state[app.name] = dict(stuck_since=None, busy_since=None, signature=None,
                                            since=time.monotonic(), tapped=set(),
                                            clock=None, killed_by_us=False)
            app.new_log_lines()  # the sign-in's lines are checked too, below
            app.log_read = 0

    def register(self, name):
        login = self.request("players/do/register", {
            "avatar_id": 5, "username": name, "email": name + "@example.org",
            "password": "geheim1", "device_type": "android", "device_key": "",
            "app_version": "1.0"}, None, True)
        self.players[name] = (int(login["player_id"]), login["access_token"])
        self.names[int(login["player_id"])] = name

    def request(self, path, fields=None, token=None, signed=False):
        try:
            return self.service.request(path, fields, token, signed)
        except (OSError, ApiRefused) as e:
            raise ExplorerError("setup request %s: %s" % (path, e))

    def sign_in(self, app):
        app.wait_screen("StartView", 90)
        app.click("login")
        app.wait_screen("LoginView")
        app.click("user/input")
        app.xdotool("key", "ctrl+a")
        app.xdotool("type", "--delay", "30", app.name)
        app.xdotool("key", "Return")
        app.xdotool("type", "--delay", "30", "geheim1")
        deadline = time.monotonic() + 20
        while app.text("password/input") != "geheim1":
            if time.monotonic() > deadline:
                raise ExplorerError("%s: the password did not arrive" % app.name)
            time.sleep(0.1)
        app.xdotool("key", "Return")
        app.wait_screen("StartView")
        deadline = time.monotonic() + 30
        while app.item("settingsButton") is None or not app.item("settingsButton")[4]:
            if time.monotonic() > deadline:
                raise ExplorerError("%s: not signed in" % app.name)
            time.sleep(0.1)

    def online(self, app):
        return self.service.state == "up" and self.cut_left.get(app.name, 0) == 0

    # --- the steps ---
    def run_step(self, step):
        kind = step[0]
        self.figures["steps"] += 1
        if kind == "tap":
            hits = []
            for u in step[2]:
                hits.append(self.tap(self.apps[step[1]], u))
                self.watch(0.6)
            return "; ".join(hits)
        if kind == "escape":
            self.figures["escapes"] += 1
            return self.apps[step[1]].escape()
        if kind == "wait":
            self.figures["waits"] += 1
            self.watch(step[1])
            return "waited"
        if kind == "api":
            return self.api(*step[1:])
        if kind == "outage":
            if self.service.state != "up":
                return "the service is already down"
            self.figures["outages"] += 1
            (self.service.pause if step[1] == "stop" else self.service.kill)()
            self.outage_left = step[2]
            return "service %s for %d steps" % (self.service.state, step[2])
        if kind == "kill":
            app = self.apps[step[1]]
            screen = app.screen()
            self.watch(step[2])
            self.figures["kills"] += 1
            app.kill()
            for line in app.new_log_lines():
                self.check_line(app, line)
            app.start()
            self.calm_since[app.name] = time.monotonic()
            self.reset_state(app)
            return "killed on %s, restarted" % screen
        if kind == "turn":
            self.figures["turns"] += 1
            return self.apps[step[1]].turn()
        if kind == "cut":
            app = self.apps[step[1]]
            if self.cut_left.get(app.name):
                return "already cut"
            self.figures["cuts"] += 1
            app.relay.set_mode(step[2])
            self.cut_left[app.name] = step[3]
            return "%s for %d steps" % (step[2], step[3])
        raise ExplorerError("unknown step %r" % (step,))

    def end_of_step(self):
        """Outages and cuts count down by steps (not seconds), so that replay heals them at the
        same step."""
        if self.outage_left:
            self.outage_left -= 1
            if self.outage_left == 0:
                self.heal_service()
        for name, left in list(self.cut_left.items()):
            if left:
                self.cut_left[name] = left - 1
                if left == 1:
                    self.heal_cut(name)

    def heal_service(self):
        self.outage_left = 0
        if self.service.state != "up":
            self.service.resume()
            for app in self.apps:
                app.relay.target_port = self.service.port
                self.calm_since[app.name] = time.monotonic()

    def heal_cut(self, name):
        self.cut_left[name] = 0
        app = next(a for a in self.apps if a.name == name)
        app.relay.set_mode("pass")
        self.calm_since[name] = time.monotonic()

    def reset_state(self, app):
        state = self.app_state[app.name]
        state.update(stuck_since=None, busy_since=None, signature=None, since=time.monotonic(),
                     tapped=set(), clock=None, silent_since=None)

    def tap(self, app, u):
        seen = app.controls()
        if seen is None:
            return "no answer from the probe (starting)"
        dialog, controls = seen
        usable = [c for c in controls if c[0] != SHIELD
                  and not any(n in LEFT_ALONE for n in c[0].split("/"))]
        if not usable:
            return "nothing to tap on %s (%s)" % (app.screen(), dialog)
        weights = [next((w for pattern, w in TAP_WEIGHTS if pattern.search(c[0])), 1.0)
                   for c in usable]
        if any(c[0].split("/")[-1] == "answerGroup" for c in usable):
            # The result of a question shows: a player taps its area to go on, seldom the
            # answers, which are given.
            weights = [0.5 if re.search(r"answer\d$", c[0]) else w
                       for c, w in zip(usable, weights)]
        r = u * sum(weights)
        chosen = usable[-1]
        for control, weight in zip(usable, weights):
            r -= weight
            if r < 0:
                chosen = control
                break
        path, x, y, w, h = chosen
        self.figures["taps"] += 1
        app.tap_at(x + w // 2, y + h // 2)
        self.app_state[app.name]["tapped"].add(path)
        return "%s on %s" % (path, app.screen())

    # API moves: u picks among what the service allows now.
    def api(self, who, what, u, salt):
        name = self.api_players[who]
        pid, token = self.players[name]
        if self.service.state != "up":
            return "service down: not made"
        try:
            active = self.service.request("games/get/activegames", None, token)
            if what == "challenge":
                target = self.app_players[min(int(u * len(self.app_players)),
                                              len(self.app_players) - 1)]
                game = self.service.request("games/do/startgame",
                                            {"opponent_id": self.players[target][0]}, token, True)
                self.figures["pushes"] += 1
                return "challenged %s (game %s)" % (target, game["game_id"])
            if what == "accept":
                waiting = active.get("challenges") or []
                if not waiting:
                    return "no challenge waits"
                entry = waiting[min(int(u * len(waiting)), len(waiting) - 1)]
                self.service.request("games/do/answergame",
                                     {"game_id": entry["game_id"], "accept": "true"}, token, True)
                self.figures["pushes"] += 1
                return "accepted game %s of %s" % (entry["game_id"], entry["username"])
            games = active.get("games") or []
            if what == "surrender":
                if not games:
                    return "no duel to surrender"
                entry = games[min(int(u * len(games)), len(games) - 1)]
                self.service.request("games/do/cancel", {"game_id": entry["game_id"]}, token)
                self.figures["pushes"] += 1
                return "surrendered game %s against %s" % (entry["game_id"], entry["username"])
            mine = [g for g in games if int(g["active_player"]) == pid]
            if not mine:
                return "no round on his turn"
            entry = mine[min(int(u * len(mine)), len(mine) - 1)]
            points = self.play_round(token, entry["game_id"], salt)
            self.figures["pushes"] += 1
            return "played game %s against %s: %d points" % (entry["game_id"], entry["username"],
                                                              points)
        except ApiRefused as e:
            self.figures["api_refused"] += 1
            return "refused: %s" % e
        except OSError as e:
            return "no answer: %s" % e

    def play_round(self, token, game, salt):
        rng = random.Random(salt)
        status = self.service.request("games/get/status", {"game_id": game}, token)
        number = None
        for n, entry in sorted(status["rounds"].items(), key=lambda i: int(i[0])):
            if int(entry["status"]) == int(status["active_player"]):
                number = n
                break
        if number is None:
            raise ApiRefused("no round on turn in game %s" % game)
        entry = status["rounds"][number]
        if int(entry["categorie_id"]) <= 0:
            offered = self.service.request("categories/get/random", None, token)
            round_ = self.service.request("rounds/do/startround", {
                "game_id": game, "categorie_id": offered[rng.randrange(len(offered))][
                    "categorie_id"]}, token, True)
        else:
            round_ = self.service.request("rounds/get/status", {
                "game_id": game, "round_id": entry["round_id"]}, token)
        answers, points = {}, 0
        for i, question in enumerate(round_["questions"]):
            right = int(question["correct_answer"])
            given = right if rng.random() < 0.6 else rng.randint(1, 4)
            points += given == right
            answers["question%d_answer" % (i + 1)] = given
        self.service.request("rounds/do/answerround",
                             dict(answers, game_id=game, round_id=round_["round_id"]), token, True)
        return points

    # --- the invariants ---
    def watch(self, seconds):
        """Waits, checking the invariants every half second."""
        deadline = time.monotonic() + seconds
        while True:
            self.check()
            left = deadline - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(0.5, left))

    def check_line(self, app, line):
        if SANITIZER.search(line):
            raise InvariantFailure("crash", "a sanitizer report in the log: " + line, app.name)
        if QML_WARNING.search(line):
            raise InvariantFailure("QML warning", line, app.name)

    def check(self, final=False):
        now = time.monotonic()
        for app in self.apps:
            for line in app.new_log_lines():
                self.check_line(app, line)
            code = app.process.poll()
            if code == 0:
                # The player closed it (the back key's question on the start screen): he
                # starts it again.
                self.figures["quits"] += 1
                app.start()
                self.calm_since[app.name] = time.monotonic()
                self.reset_state(app)
            elif code is not None:
                raise InvariantFailure("crash", "the app ended by itself with %s" % code,
                                       app.name)
            self.check_files(app)
            self.check_dead_end(app, now)
        self.check_tallies()
        if self.service.state == "up":
            self.check_eventual(now, final)

    def check_files(self, app):
        folder = app.folder()
        if folder is None:
            return
        try:
            killlib.check_user_file(folder)
            journal = killlib.read_journal(folder)
        except killlib.TrialFailure as e:
            raise InvariantFailure("files", str(e), app.name)
        except OSError:
            return  # replaced between listing and reading
        app.journal = journal

    def check_dead_end(self, app, now):
        state = self.app_state[app.name]
        if not self.online(app):
            state.update(stuck_since=None, busy_since=None)
            return
        seen = app.controls()
        screen = app.screen()
        if seen is None or screen is None:
            # Starting, or ending after the player closed it: either is over soon.
            state["silent_since"] = state.get("silent_since") or now
            if now - max(state["silent_since"], app.started_at + 45) > STUCK_LIMIT:
                raise InvariantFailure("dead end", "the app has not answered its probe for %.0f s "
                                       "and has not ended" % (now - state["silent_since"]),
                                       app.name)
            return
        state["silent_since"] = None
        dialog, controls = seen
        leads_on = lead_on(controls)
        clock = app.item("timer/progress") if screen == "QuestionView" else None
        clock_running = clock is not None and state["clock"] is not None and \
            clock[2] != state["clock"][2]
        state["clock"] = clock
        base = max(self.calm_since[app.name], app.started_at)
        # A busy dialog ends.
        if dialog == "busy":
            state["busy_since"] = state["busy_since"] or now
            if now - max(state["busy_since"], base) > STUCK_LIMIT:
                raise InvariantFailure("dead end", "a busy dialog for %.0f s on %s"
                                       % (now - state["busy_since"], screen), app.name)
        else:
            state["busy_since"] = None
        # A control that leads on, a dialog with buttons, or a running clock.
        if dialog == "none" and not leads_on and not clock_running:
            state["stuck_since"] = state["stuck_since"] or now
            if now - max(state["stuck_since"], base) > STUCK_LIMIT:
                raise InvariantFailure("dead end", "%.0f s on %s with nothing that leads on "
                                       "(controls: %s)" % (now - state["stuck_since"], screen,
                                                           [c[0] for c in controls]), app.name)
        else:
            state["stuck_since"] = None
        # Every control tapped, nothing changed.
        signature = (screen, dialog, tuple(sorted(c[0] for c in controls)))
        if signature != state["signature"] or clock_running or dialog == "busy":
            state.update(signature=signature, since=now, tapped=set())
            return
        untried = {c[0] for c in leads_on} - state["tapped"]
        if leads_on and not untried and now - max(state["since"], base) > STUCK_LIMIT:
            raise InvariantFailure("dead end", "stranded on %s: every control tapped (%s), none "
                                   "led on in %.0f s" % (screen, sorted(state["tapped"]),
                                                         now - state["since"]), app.name)

    def check_tallies(self):
        try:
            stored = dict(self.service.query(
                "SELECT player_id, correct_answers FROM player_scores"))
            rows = self.service.query(
                "SELECT CASE p.side WHEN 0 THEN d.player0 ELSE d.player1 END, "
                "(p.answer1 = r.correct1) + (p.answer2 = r.correct2) + (p.answer3 = r.correct3) "
                "FROM duel_plays p JOIN duel_rounds r USING (duel_id, round_no) "
                "JOIN duels d ON d.id = p.duel_id WHERE p.played = 1 AND p.late = 0")
        except sqlite3.OperationalError:
            return  # locked by a write under way
        counted = {}
        for player, correct in rows:
            counted[player] = counted.get(player, 0) + correct
        wrong = {p: (stored.get(p, 0), counted.get(p, 0)) for p in set(stored) | set(counted)
                 if stored.get(p, 0) != counted.get(p, 0)}
        if wrong:
            raise InvariantFailure("tallies", "stored, from the rounds: %s" % wrong)

    # The eventual checks: a mismatch must not outlast CALM_LIMIT of calm.
    def lagging(self, key, now, detail, app, final):
        calm = self.online(app) and self.outage_left == 0
        if not calm:
            self.pending.pop(key, None)
            return
        first = self.pending.setdefault(key, now)
        first = max(first, self.calm_since[app.name], app.started_at)
        if now - first > (SETTLE if final else CALM_LIMIT):
            raise InvariantFailure(key[0], detail, app.name)

    def check_eventual(self, now, final):
        seen_keys = set()
        duels = self.duels()
        undelivered = set()
        for app in self.apps:
            me = self.players[app.name][0]
            summary_of = app.text("opponentName") if app.screen() == "GameSummaryView" else None
            # Journal against the service.
            for game, rounds in (getattr(app, "journal", None) or {}).items():
                if not isinstance(rounds, dict):
                    continue
                for number, answers in rounds.items():
                    if not isinstance(answers, dict) or len(answers) != 3:
                        continue
                    given = [int(answers[str(i)]) for i in range(3)]
                    stored = self.play_of(int(game), int(number), me)
                    duel = duels.get(int(game))
                    if stored is not None and stored != given:
                        raise InvariantFailure("journal", "game %s round %s: the service has "
                                               "%s, the journal %s" % (game, number, stored,
                                                                       given), app.name)
                    if stored is None and duel is not None and duel["phase"] == 2:
                        # The app sends a journaled round when its duel is opened again (after
                        # a restart, or when the sending failed): it must be there once the
                        # duel's summary is on screen.
                        undelivered.add((app.name, int(game), int(number)))
                        other = [p for p in duel["players"] if p != me]
                        if summary_of and other and summary_of == self.names.get(other[0]):
                            key = ("journal", app.name, game, number)
                            seen_keys.add(key)
                            self.lagging(key, now, "game %s round %s: the journal's %s are not "
                                         "at the service while its summary is on screen"
                                         % (game, number, given), app, final)
            screen = app.screen()
            if screen == "GameSummaryView":
                self.check_summary(app, me, duels, now, final, seen_keys)
            elif screen == "StartView":
                self.check_finished(app, now, final, seen_keys)
        for key in list(self.pending):
            if key not in seen_keys:
                del self.pending[key]
        self.undelivered = undelivered

    def duels(self):
        try:
            rows = self.service.query("SELECT id, phase, player0, player1, finish_reason, "
                                      "gave_up FROM duels")
            plays = self.service.query(
                "SELECT p.duel_id, p.round_no, p.side, CASE WHEN p.late THEN 0 ELSE "
                "(p.answer1 = r.correct1) + (p.answer2 = r.correct2) + (p.answer3 = r.correct3) "
                "END FROM duel_plays p JOIN duel_rounds r USING (duel_id, round_no) "
                "WHERE p.played = 1")
        except sqlite3.OperationalError:
            return {}
        duels = {}
        for id_, phase, p0, p1, reason, gave_up in rows:
            duels[id_] = dict(phase=phase, players=(p0, p1), reason=reason, gave_up=gave_up,
                              points={})
        for id_, number, side, points in plays:
            duels[id_]["points"][(number, side)] = points
        return duels

    def play_of(self, game, number, player):
        rows = self.service.query(
            "SELECT p.answer1, p.answer2, p.answer3 FROM duel_plays p JOIN duels d "
            "ON d.id = p.duel_id WHERE p.duel_id = ? AND p.round_no = ? AND p.played = 1 AND "
            "p.side = CASE WHEN d.player0 = ? THEN 0 ELSE 1 END", game, number, player)
        return list(rows[0]) if rows else None

    @staticmethod
    def expected(duel, me):
        """The totals a summary may show ("mine : his") and the outcome from my side."""
        side = 0 if duel["players"][0] == me else 1
        points = duel["points"]
        mine = sum(v for (n, s), v in points.items() if s == side)
        seen = sum(v for (n, s), v in points.items() if s != side and (n, side) in points)
        whole = sum(v for (n, s), v in points.items() if s != side)
        shown = {"%d : %d" % (mine, seen), "%d : %d" % (mine, whole)} if duel["phase"] == 3 \
            else {"%d : %d" % (mine, seen)}
        outcome = None
        if duel["phase"] == 3:
            if duel["reason"] in (2, 3):
                outcome = "lost" if duel["gave_up"] == me else "won"
            elif mine == whole:
                outcome = "draw"
            else:
                outcome = "won" if mine > whole else "lost"
        return shown, outcome

    def check_summary(self, app, me, duels, now, final, seen_keys):
        opponent = player_name(app.text("opponentName"))
        points = app.text("players/points")
        end = app.item("end/result")
        result = app.text("end/result") if end and end[4] else None
        if not opponent or points is None:
            return
        other = self.players.get(opponent, (None,))[0]
        if other is None:  # a player of the service's own (a computer player)
            rows = self.service.query("SELECT id FROM accounts WHERE username = ?", opponent)
            other = rows[0][0] if rows else None
        candidates = [d for d in duels.values() if me in d["players"] and other in d["players"]]
        fits = False
        for duel in candidates:
            shown, outcome = self.expected(duel, me)
            if points in shown and (result == RESULT_TEXT[outcome] if outcome and result
                                    else result is None and outcome is None):
                fits = True
        if not fits:
            wanted = [(self.expected(d, me)) for d in candidates]
            key = ("summaries", app.name, opponent)
            seen_keys.add(key)
            self.lagging(key, now, "the summary against %s shows %r, %r; the service's duels "
                         "against him give %s" % (opponent, points, result, wanted), app, final)

    def check_finished(self, app, now, final, seen_keys):
        names = app.texts("duelListFinished/name")
        if names is None:
            return
        names = [player_name(n) for n in names]
        try:
            active = self.service.request("games/get/activegames", None,
                                          self.players[app.name][1])
        except (ApiRefused, OSError):
            return
        wanted = sorted(e["username"] for e in active.get("finished") or [])
        if sorted(names) != wanted:
            key = ("finished", app.name)
            seen_keys.add(key)
            self.lagging(key, now, "the finished list shows %s, the service lists %s"
                         % (sorted(names), wanted), app, final)

    def settle(self):
        self.heal_service()
        for name in list(self.cut_left):
            self.heal_cut(name)
        began = time.monotonic()
        deadline = began + SETTLE + 5
        last_tap = 0
        while time.monotonic() < deadline:
            self.check(final=True)
            # Done when nothing lags behind and no round is left on screen.
            if time.monotonic() - began > 8 and not self.pending and all(
                    app.screen() not in ("QuestionView", "CategorySelectionView")
                    for app in self.apps):
                return
            # A round left on screen is played on: its controls are tapped one after the other,
            # so that a stranded round shows.
            if time.monotonic() - last_tap > 3:
                last_tap = time.monotonic()
                for app in self.apps:
                    self.settle_tap(app)
            time.sleep(0.5)

    def settle_tap(self, app):
        if app.screen() not in ("QuestionView", "CategorySelectionView"):
            return
        seen = app.controls()
        if seen is None or seen[0] != "none":
            return
        state = self.app_state[app.name]
        untried = [c for c in lead_on(seen[1]) if c[0] not in state["tapped"]]
        if untried:
            path, x, y, w, h = untried[0]
            app.tap_at(x + w // 2, y + h // 2)
            state["tapped"].add(path)
            self.figures["settle_taps"] = self.figures.get("settle_taps", 0) + 1

    def keep_screenshots(self, folder, label):
        os.makedirs(folder, exist_ok=True)
        kept = []
        for app in self.apps:
            file = os.path.join(folder, "%s-%s.png" % (label, app.name))
            try:
                app.screenshot(file)
                kept.append(file)
            except (OSError, subprocess.SubprocessError):
                pass
        return kept

    def count_game(self):
        """What the apps' players got done at the service: rounds played, duels finished."""
        try:
            ids = [self.players[n][0] for n in self.app_players]
            marks = ",".join("?" * len(ids))
            self.figures["app_rounds"] = self.service.query(
                "SELECT COUNT(*) FROM duel_plays p JOIN duels d ON d.id = p.duel_id WHERE "
                "p.played = 1 AND CASE p.side WHEN 0 THEN d.player0 ELSE d.player1 END IN (%s)"
                % marks, *ids)[0][0]
            self.figures["finished_duels"] = self.service.query(
                "SELECT COUNT(*) FROM duels WHERE phase = 3")[0][0]
        except (sqlite3.Error, KeyError):
            pass

    def close(self):
        self.count_game()
        self.figures["journaled_unsent_at_end"] = len(self.undelivered)
        for app in self.apps:
            app.stop()
            app.relay.close()
        self.service.stop()


def run_schedule(args, seed, out_folder):
    schedule = draw_schedule(seed, args.steps, args.apps, 2)
    work = tempfile.mkdtemp(prefix="zanfolino-chaos-%d-" % seed)
    world = None
    done = []
    status, message = "ok", ""
    started = time.monotonic()
    try:
        world = World(args, seed, work)
        world.setup(args.apps)
        names = [a.name for a in world.apps]
        for number, step in enumerate(schedule, 1):
            text = describe(step, names, world.api_players)
            what = world.run_step(step)
            done.append("%3d %-36s -> %s" % (number, text, what))
            if args.verbose:
                log("  " + done[-1])
            world.watch(0.4)
            world.end_of_step()
        world.settle()
    except InvariantFailure as failure:
        status = "failed"
        message = "invariant %s%s: %s" % (failure.invariant,
                                          " (%s)" % failure.who if failure.who else "",
                                          failure.detail)
    except ExplorerError as e:
        status, message = "explorer", str(e)
    except Exception:  # noqa: BLE001  the explorer's own fault, told apart from the app's
        status, message = "explorer", traceback.format_exc()
    kept = []
    if status != "ok" and world is not None:
        kept = world.keep_screenshots(out_folder, "seed%d-step%d" % (seed, len(done) + 1))
    if world is not None:
        figures = world.figures
        world.close()
    else:
        figures = {}
    if status == "ok":
        shutil.rmtree(work, ignore_errors=True)
    else:
        label = "FAILED" if status == "failed" else "EXPLORER ERROR"
        log("%s: seed %d, step %d of %d: %s" % (label, seed, len(done) + 1, len(schedule),
                                                  message))
        log("schedule up to the failed step (rerun with --seed %d):" % seed)
        for line in done:
            log("  " + line)
        if len(done) < len(schedule):
            log("  %3d %s   <- failed here" % (len(done) + 1, describe(
                schedule[len(done)], [a.name for a in world.apps] if world else [],
                world.api_players if world else [])))
        for file in kept:
            log("screenshot: " + file)
        log("logs kept in " + work)
    return status, message, figures, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", default="1,2,3", help="comma-separated seeds")
    parser.add_argument("--seed", type=int, help="one seed (replays its schedule)")
    parser.add_argument("--steps", type=int, default=40)
    parser.add_argument("--apps", type=int, default=2, choices=(2, 3))
    parser.add_argument("--keep-going", action="store_true",
                        help="run every seed even after a failure")
    parser.add_argument("-v", "--verbose", action="store_true", help="print every step")
    parser.add_argument("app")
    parser.add_argument("service")
    parser.add_argument("top")
    args = parser.parse_args()
    # The service and the apps run in folders of their own: paths given relative to here.
    args.app, args.service, args.top = (os.path.abspath(p) for p in (args.app, args.service,
                                                                      args.top))
    if shutil.which("gnome-keyring-daemon") is None or shutil.which("Xvfb") is None:
        print("no gnome-keyring or Xvfb: skipped")
        sys.exit(77)
    if not os.path.exists(os.path.join(args.top, "config", "local", "server.pem")):
        subprocess.run([os.path.join(args.top, "scripts", "setup-local")], check=True)
    # As the test runs have them: the sanitizers' reports, with the known leaks of the
    # libraries below the app left out.
    # Leaks at exit are the unit tests' business (the player's quit would report the ones of
    # the sound libraries, which no suppression names): here only the sanitizers' errors count.
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0")
    os.environ.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0"
                          % os.path.join(args.top, "tests", "lsan.supp"))
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    seeds = [args.seed] if args.seed is not None else [int(s) for s in args.seeds.split(",")]
    out_folder = os.environ.get("E2E_CHAOS_OUT", os.path.join(tempfile.gettempdir(), "chaos"))
    totals = {}
    failures = []
    explorer_errors = 0
    began = time.monotonic()
    for seed in seeds:
        status, message, figures, seconds = run_schedule(args, seed, out_folder)
        for k, v in figures.items():
            totals[k] = totals.get(k, 0) + v
        log("seed %d: %s in %.0f s (%s)" % (seed, status if status != "failed" else
                                            "FAILED: " + message.splitlines()[0], seconds,
                                            ", ".join("%s %d" % kv for kv in figures.items())))
        if status == "failed":
            failures.append((seed, message))
        elif status == "explorer":
            explorer_errors += 1
        if status != "ok" and not args.keep_going:
            break
    log("RESULT schedules=%d apps=%d %s failures=%d explorer_errors=%d seconds=%.0f"
        % (len(seeds), args.apps, " ".join("%s=%d" % kv for kv in totals.items()),
           len(failures), explorer_errors, time.monotonic() - began))
    for seed, message in failures:
        log("  seed %d: %s" % (seed, message.splitlines()[0]))
    sys.exit(1 if failures else 2 if explorer_errors else 0)


if __name__ == "__main__":
    main()
