#!/usr/bin/env python3
"""The real app killed with SIGKILL at random instants while it plays a duel round against the
real game service; after each restart the round must go on where the answer journal says.

    kill.py APP SERVICE SOURCE_FOLDER [TRIALS] [SEED]     (10 trials, seed 15)

One app signs in once through the screens. Each trial is a new duel with a new opponent (made
through the service's API, like player.py): the app opens it from its list, chooses a category
and taps answers at random positions, and is killed at a random instant — after a random step
with a random pause, while the journal "cheat.buster" is being written (the moment its
temporary file shows in the data folder), or while the round's answers are on their way to the
service. Then, before the restart:

- the journal and the user file "user.json" read whole (the journal as one AMF3 value, the user
  file as its length and JSON), and the journal holds every answer whose result the screen had shown, and no
  more than the taps made;
- when the service already has the round's answers, they are the journal's.

After the restart the app opens the duel again: a round with three journaled answers goes to
the service at once with no question shown, otherwise the question screen asks exactly the
questions not yet journaled. Once the round is taken: the journal keeps what it held at the kill
and holds three answers, the service has exactly those (read from its database, read-only),
every player's highscore tally equals what his stored rounds give (so no answer counted twice),
and the app never moved a journal aside as unreadable.

Prints one RESULT line with what the kills hit. Environment: DISPLAY is not needed (a private
Xvfb); E2E_TIMEOUT bounds each wait (default 30 s); E2E_FAILURES keeps a failure's screenshot.
Runs itself inside a private D-Bus session with its own keyring (dbus-run-session).
"""

import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import probe as probelib  # noqa: E402

QUESTION_TIME = 8
JOURNAL = "cheat.buster"
USER_FILE = "user.json"
STEPS = ["duel opened", "round tapped", "category tapped",
         "answer 1", "result 1", "answer 2", "result 2", "answer 3", "round sent"]


class TrialFailure(Exception):
    pass


T0 = time.monotonic()


def trace(what):
    if os.environ.get("E2E_KILL_TRACE"):
        print("%7.2f %s" % (time.monotonic() - T0, what), flush=True)


# --- the journal's file: one AMF3 value ---------------------------------------------------

class Amf3:
    """The AMF3 subset the journal uses: null, booleans, integers, doubles, strings and arrays,
    with string and object references. Raises ValueError on anything else or trailing bytes."""

    def __init__(self, data):
        self.data, self.pos, self.strings, self.objects = data, 0, [], []

    def byte(self):
        if self.pos >= len(self.data):
            raise ValueError("truncated at %d" % self.pos)
        self.pos += 1
        return self.data[self.pos - 1]

    def u29(self):
        value = 0
        for i in range(4):
            b = self.byte()
            if i == 3:
                return (value << 8) | b
            value = (value << 7) | (b & 0x7F)
            if not b & 0x80:
                return value
        return value

    def string(self):
        ref = self.u29()
        if not ref & 1:
            return self.strings[ref >> 1]
        length = ref >> 1
        if self.pos + length > len(self.data):
            raise ValueError("truncated string")
        text = self.data[self.pos:self.pos + length].decode("utf-8")
        self.pos += length
        if text:
            self.strings.append(text)
        return text

    def value(self):
        marker = self.byte()
        if marker in (0x00, 0x01):
            return None
        if marker in (0x02, 0x03):
            return marker == 0x03
        if marker == 0x04:
            v = self.u29()
            return v - (1 << 29) if v & (1 << 28) else v
        if marker == 0x05:
            import struct
            if self.pos + 8 > len(self.data):
                raise ValueError("truncated double")
            (v,) = struct.unpack(">d", self.data[self.pos:self.pos + 8])
            self.pos += 8
            return v
        if marker == 0x06:
            return self.string()
        if marker == 0x09:
            ref = self.u29()
            if not ref & 1:
                return self.objects[ref >> 1]
            table = {}
            self.objects.append(table)
            while True:
                key = self.string()
                if not key:
                    break
                table[key] = self.value()
            for i in range(ref >> 1):
                table[str(i)] = self.value()
            return table
        raise ValueError("marker 0x%02x at %d" % (marker, self.pos - 1))

    @staticmethod
    def decode(data):
        reader = Amf3(data)
        value = reader.value()
        if reader.pos != len(data):
            raise ValueError("%d bytes after the value" % (len(data) - reader.pos))
        return value


def read_journal(data_dir):
    """The games table ({} when there is no file); raises TrialFailure when unreadable."""
    path = os.path.join(data_dir, JOURNAL)
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as file:
        data = file.read()
    try:
        table = Amf3.decode(data)
    except (ValueError, IndexError, UnicodeDecodeError) as e:
        raise TrialFailure("the journal does not read: %s (%s)" % (e, data.hex()))
    if not isinstance(table, dict):
        raise TrialFailure("the journal holds no table: %r" % (table,))
    return table


def journaled(table, game):
    """The round 1 answers of the game in the journal, [] when none."""
    rounds = table.get(str(game)) or {}
    answers = rounds.get("1") or {}
    return [int(answers[str(i)]) for i in range(len(answers))]


def check_user_file(data_dir):
    path = os.path.join(data_dir, USER_FILE)
    if os.path.exists(path):
        with open(path, "rb") as file:
            data = file.read()
        try:
            # A 2-byte big-endian length, then that many bytes of UTF-8 JSON.
            if len(data) < 2 or len(data) != 2 + int.from_bytes(data[:2], "big"):
                raise ValueError("length %d in a file of %d bytes" % (
                    int.from_bytes(data[:2], "big"), len(data)))
            if not isinstance(json.loads(data[2:].decode("utf-8")), dict):
                raise ValueError("not an object")
        except (ValueError, UnicodeDecodeError) as e:
            raise TrialFailure("the user file does not read: %s (%r)" % (e, data[:200]))


WATCHER = """
import os, signal, sys, time
folder, pid = sys.argv[1], int(sys.argv[2])
print("ready", flush=True)
deadline = time.monotonic() + 5
seen = False
while time.monotonic() < deadline and not seen:
    try:
        seen = any(n.startswith("%s.") and n != "%s.bad" for n in os.listdir(folder))
    except OSError:
        pass
os.kill(pid, signal.SIGKILL)
print("seen" if seen else "missed", flush=True)
""" % (JOURNAL, JOURNAL)


def watch_journal_write(folder, pid):
    """A process of its own that polls the data folder and kills the app with SIGKILL when a
    save of the journal has begun (its temporary file is there), or after 5 s."""
    watcher = subprocess.Popen([sys.executable, "-c", WATCHER, folder, str(pid)],
                               stdout=subprocess.PIPE, text=True)
    watcher.stdout.readline()
    return watcher


def journal_writing(data_dir):
    """A temporary file of a journal save is there (the save has begun, not yet replaced)."""
    try:
        names = os.listdir(data_dir)
    except OSError:
        return False
    return any(n.startswith(JOURNAL + ".") and n != JOURNAL + ".bad" for n in names)


# --- the service: its API and its database -------------------------------------------------

def query(db_file, sql, *args):
    """The rows of a query on the service's SQLite file, opened read-only."""
    db = sqlite3.connect("file:%s?mode=ro" % db_file, uri=True, timeout=10)
    try:
        return db.execute(sql, args).fetchall()
    finally:
        db.close()


def end(process, timeout=10):
    """Asks a process that still runs to end (SIGTERM); kills it after `timeout` seconds."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def short_splash_content(top, work):
    """The shipped content with one sponsor, who sponsors every category."""
    shipped = os.path.join(top, "server", "content")
    folder = os.path.join(work, "content")
    os.makedirs(folder)
    for name in os.listdir(shipped):
        if name not in ("catalog.json", "pictures"):
            os.symlink(os.path.join(shipped, name), os.path.join(folder, name))
    # The splash shows every sponsor picture of the picture list.
    pictures = os.path.join(shipped, "pictures")
    os.makedirs(os.path.join(folder, "pictures", "sponsors"))
    for name in os.listdir(pictures):
        if name != "sponsors":
            os.symlink(os.path.join(pictures, name), os.path.join(folder, "pictures", name))
    first = sorted(os.listdir(os.path.join(pictures, "sponsors")))[0]
    os.symlink(os.path.join(pictures, "sponsors", first),
               os.path.join(folder, "pictures", "sponsors", first))
    with open(os.path.join(shipped, "catalog.json"), encoding="utf-8") as file:
        catalog = json.load(file)
    catalog["sponsors"] = [dict(catalog["sponsors"][0], photo_id=os.path.splitext(first)[0])]
    for category in catalog["categories"]:
        if "sponsorphoto_id" in category:
            category["sponsorphoto_id"] = catalog["sponsors"][0]["photo_id"]
    with open(os.path.join(folder, "catalog.json"), "w", encoding="utf-8") as file:
        json.dump(catalog, file)
    return folder


class Service:
    def __init__(self, binary, top, work):
        self.binary, self.top, self.work = binary, top, work
        self.db = os.path.join(work, "service.db")
        local = os.path.join(top, "config", "local")
        log = open(os.path.join(work, "server.log"), "w")
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--cert", os.path.join(local, "server.pem"),
             "--key", os.path.join(local, "server.key"),
             "--secret-file", os.path.join(local, "local.conf"), "--db", self.db,
             "--outbox", os.path.join(work, "outbox"), "--fresh",
             "--argon2-ops", "1", "--argon2-mem-kib", "8", "--question-time", str(QUESTION_TIME),
             # One sponsor on a page of one logo: a short splash at every start.
             "--content", short_splash_content(top, work), "--sponsors-per-page", "1"],
            stdout=log, stderr=subprocess.STDOUT)
        port = None
        for _ in range(400):
            with open(os.path.join(work, "server.log")) as f:
                for line in f:
                    if line.startswith("listening on https://") and line.strip().endswith("/"):
                        port = line.strip().rsplit(":", 1)[1].rstrip("/")
            if port or self.process.poll() is not None:
                break
            time.sleep(0.05)
        if not port:
            raise SystemExit("the game service did not start")
        self.base = "https://localhost:%s/" % port
        os.environ.update(E2E_BASE_URL=self.base, E2E_CA=os.path.join(local, "ca.pem"),
                          E2E_SECRET_FILE=os.path.join(local, "local.conf"))
        import player
        self.api = player.Service()

    def register(self, name, password):
        login = self.api.request("players/do/register", {
            "avatar_id": 5, "username": name, "email": name + "@example.org",
            "password": password, "device_type": "android", "device_key": "",
            "app_version": "1.0"}, signed=True)
        return int(login["player_id"]), login["access_token"]

    def duel(self, challenger_token, opponent_id, opponent_token):
        started = self.api.request("games/do/startgame", {"opponent_id": opponent_id},
                                   challenger_token, signed=True)
        game = int(started["game_id"])
        self.api.request("games/do/answergame", {"game_id": game, "accept": "true"},
                         opponent_token, signed=True)
        return game

    def query(self, sql, *args):
        return query(self.db, sql, *args)

    def played(self, game, player_id):
        """(category chosen, the player's answers to round 1 or None while not played)."""
        side = self.query("SELECT CASE WHEN player0 = ? THEN 0 ELSE 1 END FROM duels WHERE id = ?",
                          player_id, game)[0][0]
        chosen = bool(self.query("SELECT 1 FROM duel_rounds WHERE duel_id = ? AND round_no = 1",
                                 game))
        rows = self.query("SELECT played, answer1, answer2, answer3 FROM duel_plays "
                          "WHERE duel_id = ? AND round_no = 1 AND side = ?", game, side)
        if rows and rows[0][0]:
            return chosen, list(rows[0][1:])
        return chosen, None

    def points(self, game, player_id):
        """The player's correct answers in round 1 of the game (0 when late)."""
        return self.query(
            "SELECT CASE WHEN p.late THEN 0 ELSE (p.answer1 = r.correct1) + "
            "(p.answer2 = r.correct2) + (p.answer3 = r.correct3) END "
            "FROM duel_plays p JOIN duel_rounds r USING (duel_id, round_no) "
            "JOIN duels d ON d.id = p.duel_id WHERE p.duel_id = ? AND p.round_no = 1 "
            "AND p.side = CASE WHEN d.player0 = ? THEN 0 ELSE 1 END", game, player_id)[0][0]

    def tallies_match(self):
        """Players whose stored correct answers differ from what their stored rounds give."""
        stored = dict(self.query("SELECT player_id, correct_answers FROM player_scores"))
        rows = self.query(
            "SELECT CASE p.side WHEN 0 THEN d.player0 ELSE d.player1 END, "
            "(p.answer1 = r.correct1) + (p.answer2 = r.correct2) + (p.answer3 = r.correct3) "
            "FROM duel_plays p JOIN duel_rounds r USING (duel_id, round_no) "
            "JOIN duels d ON d.id = p.duel_id WHERE p.played = 1 AND p.late = 0")
        counted = {}
        for player_id, correct in rows:
            counted[player_id] = counted.get(player_id, 0) + correct
        return {p: (stored.get(p, 0), counted.get(p, 0)) for p in set(stored) | set(counted)
                if stored.get(p, 0) != counted.get(p, 0)}

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


# --- the app ---------------------------------------------------------------------------------

class App:
    def __init__(self, binary, service, work):
        self.binary, self.service, self.work = binary, service, work
        self.data = os.path.join(work, "data")
        self.socket = os.path.join(work, "probe")
        self.process = None
        self.starts = 0
        self.timeout = float(os.environ.get("E2E_TIMEOUT", "30"))

    def start(self):
        self.starts += 1
        env = dict(os.environ, ZANFOLINO_BASE_URL=self.service.base,
                   ZANFOLINO_CA_FILE=os.environ["E2E_CA"],
                   ZANFOLINO_PIWIK_URL=self.service.base + "analytics/",
                   ZANFOLINO_TEST_PROBE=self.socket, QT_QPA_PLATFORM="xcb",
                   ZANFOLINO_LISTS_RELOAD_GUARD_MS="0")
        log = open(os.path.join(self.work, "app.log"), "a")
        log.write("=== start %d\n" % self.starts)
        log.flush()
        self.process = subprocess.Popen([self.binary, "--data-dir", self.data], env=env,
                                        stdout=log, stderr=subprocess.STDOUT)
        self.probe = probelib.Probe(self.socket, self.timeout)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        try:
            self.probe.file.close()
        except (AttributeError, OSError):
            pass

    def stop(self):
        end(self.process)

    def alive(self):
        return self.process.poll() is None

    def folder(self):
        """The data folder the journal lives in."""
        found = glob.glob(os.path.join(self.data, "**", USER_FILE), recursive=True)
        return os.path.dirname(found[0]) if found else os.path.join(self.data, "zanfolinodata")

    # Steps through the probe (probe.py's, which raise probelib.Failure).
    def wait_screen(self, name):
        trace("wait " + name)
        probelib.wait_screen(self.probe, name)
        trace("  on " + name)

    def click(self, path):
        trace("click " + path)
        probelib.click(self.probe, path)

    def tap_answer(self, position, before=None):
        """Taps answer button `position` (0 to 3, from the top) of the four; calls `before`
        just before the tap."""
        last = [None]

        def ready():  # drawn, under no dialog (the busy one), with no page sliding, in the
            # same place twice in a row
            item = self.probe.item("answers")
            dialog = self.probe.item("dialog")
            if (item is None or not item[4] or (dialog is not None and dialog[4])
                    or self.probe.ask("transition") != "ok none"):
                last[0] = None
                return None, item
            settled = last[0] == item
            last[0] = item
            return (item if settled else None), item
        x, y, w, h = self.probe.wait("the answers to tap", ready)[:4]
        wx, wy, _, _ = self.probe.window()
        trace("tap %d at %d,%d in %s" % (position, x, y, (w, h)))
        if os.environ.get("E2E_KILL_SHOTS"):
            probelib.screenshot(self.probe, os.path.join(
                os.environ["E2E_KILL_SHOTS"], "%.2f.png" % (time.monotonic() - T0)))
        if before:
            before()
        probelib.xdotool("mousemove", str(wx + x + w // 2),
                         str(wy + y + h * (2 * position + 1) // 8), "click", "1")


def screen_of(app):
    try:
        return app.probe.screen()
    except (probelib.Failure, OSError):
        return None


def wait_for_screen(app, name, timeout):
    """Whether the screen `name` is on top within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while screen_of(app) != name:
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def wait_for(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TrialFailure("waited %g s for %s" % (timeout, what))
        time.sleep(0.05)


class Trial:
    """One duel's round 1, killed once, resumed after the restart."""

    def __init__(self, number, rng, app, service, anna, game, opponent):
        self.number, self.rng, self.app, self.service = number, rng, app, service
        self.anna, self.game, self.opponent = anna, game, opponent
        self.taps = 0
        self.results_seen = 0
        self.done = []  # the steps gone through before the kill
        self.last_load = 0.0
        self.watch_write = 0  # the answer whose journal write is killed
        # Makes the next trial's duel; called once the app's next load of the lists no longer
        # shows this duel on her move, so that the next trial finds its duel listed.
        self.prepare_next = lambda: None
        self.watcher = None

    def plan(self):
        """(kind, step, pause): where this trial's kill falls."""
        r = self.rng.random()
        if r < 0.5:
            return "step", self.rng.randrange(len(STEPS)), self.rng.uniform(0, 0.6)
        if r < 0.75:
            return "write", self.rng.choice([3, 5, 7]), 0.0
        return "send", len(STEPS) - 1, self.rng.uniform(0, 0.25)

    def open_duel(self):
        """From the start screen: the lists reloaded until the duel is on her move, opened."""
        app = self.app

        def listed():
            if screen_of(app) == "GameSummaryView":
                # A refresh after the last round that came late took the app back to the
                # summary.
                app.click("backButton")
                app.wait_screen("StartView")
            if app.probe.text("duelListWaitFor/name") == self.opponent:
                return True
            # The lists load at the start and after a round; the logo reloads them when the
            # duel is not there by then (an answer that came before the service had it).
            if time.monotonic() - self.last_load > 3:
                self.last_load = time.monotonic()
                app.click("logoArea")
            return False
        tapped = [False]

        def opened():
            if tapped[0] and screen_of(app) == "GameSummaryView":
                return True  # the tap was taken late
            if not listed():
                return False
            # A load of the lists empties them before its answer fills them again: a tap in
            # between finds no entry, and the duel is looked for and tapped again.
            app.click("duelListWaitFor/name")
            tapped[0] = True
            return wait_for_screen(app, "GameSummaryView", 3)
        app.wait_screen("StartView")
        wait_for("the duel with %s on her move, opened" % self.opponent, opened, app.timeout)

    def answer(self, count):
        """Answers `count` questions at random positions; gives the number shown."""
        app = self.app
        for _ in range(count):
            probelib.wait_item(app.probe, "answerGroup", drawn=False)
            before = None
            if self.watch_write == self.taps + 1:
                def before():
                    self.watcher = watch_journal_write(app.folder(), app.process.pid)
            app.tap_answer(self.rng.randrange(4), before)
            self.taps += 1
            yield "answer"
            probelib.wait_item(app.probe, "answerGroup/next")
            self.results_seen += 1
            app.click("answerGroup")
            yield "result"

    def play(self):
        """The round from the start screen, step by step (a generator: each yield is a step)."""
        app = self.app
        self.open_duel()
        yield STEPS[0]
        app.click("rounds/title")
        yield STEPS[1]
        app.wait_screen("CategorySelectionView")
        app.click("buttons/label")
        yield STEPS[2]
        app.wait_screen("QuestionView")
        n = 0
        for kind in self.answer(3):
            n += 1
            yield STEPS[2 + n]

    def run(self):
        app, service = self.app, self.service
        kind, at, pause = self.plan()
        if kind == "write":
            self.watch_write = (at - 1) // 2
        folder = app.folder()
        try:
            for step in self.play():
                self.done.append(step)
                if STEPS.index(step) == at:
                    break
            else:
                raise TrialFailure("the round ended before the kill")
        except (probelib.Failure, OSError) as e:
            raise TrialFailure("before the kill: %s" % e)
        hit = "after " + self.done[-1]
        if kind == "write":
            # The watcher kills the app the moment the save's temporary file shows.
            seen = self.watcher.stdout.readline().strip()
            self.watcher.wait()
            hit = "while a journal save was under way" if seen == "seen" else "after journal write"
        else:
            time.sleep(pause)
        app.kill()
        writing = journal_writing(folder)
        time.sleep(0.5)  # a request that reached the service before the kill is carried out
        if writing:
            hit = "while a journal save was under way"

        # The files as the kill left them.
        check_user_file(folder)
        at_kill = journaled(read_journal(folder), self.game)
        if not self.results_seen <= len(at_kill) <= self.taps:
            raise TrialFailure("journal %s after %d taps and %d results shown"
                               % (at_kill, self.taps, self.results_seen))
        chosen, sent = service.played(self.game, self.anna)
        if sent is not None:
            hit = "after the service took the round"
            if sent != at_kill:
                raise TrialFailure("the service has %s, the journal %s" % (sent, at_kill))
        elif len(at_kill) == 3 and self.done[-1] == STEPS[-1]:
            hit = "round sent, not yet taken"
        elif len(at_kill) < self.taps:
            hit = "answer %d tapped, not yet journaled" % self.taps

        if sent is not None:
            self.prepare_next()
        # The restart: the round goes on where the journal says.
        app.start()
        try:
            self.resume(at_kill, chosen, sent)
        except (probelib.Failure, OSError) as e:
            raise TrialFailure("after the restart: %s" % e)
        final = journaled(read_journal(folder), self.game)
        check_user_file(folder)
        _, sent = service.played(self.game, self.anna)
        if len(final) != 3 or final[:len(at_kill)] != at_kill:
            raise TrialFailure("journal %s at the kill, %s at the end" % (at_kill, final))
        if sent != final:
            raise TrialFailure("the service has %s, the journal %s" % (sent, final))
        wrong = service.tallies_match()
        if wrong:
            raise TrialFailure("highscore tallies (stored, from the rounds): %s" % wrong)
        if os.path.exists(os.path.join(folder, JOURNAL + ".bad")):
            raise TrialFailure("the app moved the journal aside as unreadable")
        return hit, len(at_kill)

    def resume(self, at_kill, chosen, sent):
        app, service = self.app, self.service
        app.wait_screen("StartView")
        self.last_load = time.monotonic()
        if sent is not None:
            return  # nothing left to play
        self.open_duel()
        if len(at_kill) == 3:
            self.prepare_next()
        app.click("rounds/title")
        if len(at_kill) == 3:
            # Sent at once, no question shown, back on the summary.
            def taken():
                if screen_of(app) == "QuestionView":
                    raise TrialFailure("a question shown for a round answered in full")
                return service.played(self.game, self.anna)[1] is not None
            wait_for("the journaled round at the service", taken, app.timeout)
            self.summary_shows_round()
            return
        screen = wait_for("the category selection or the questions",
                          lambda: screen_of(app) in ("CategorySelectionView", "QuestionView")
                          and screen_of(app), app.timeout)
        if screen == "CategorySelectionView":
            if chosen:
                raise TrialFailure("the category selection for a round with a category")
            app.click("buttons/label")
            app.wait_screen("QuestionView")
        left = 3 - len(at_kill)
        asked = 0
        while True:
            probelib.wait_item(app.probe, "answerGroup", drawn=False)
            app.tap_answer(self.rng.randrange(4))
            asked += 1
            probelib.wait_item(app.probe, "answerGroup/next")
            if asked == left:
                self.prepare_next()
            app.click("answerGroup")
            if asked > left:
                raise TrialFailure("%d questions asked again after %s" % (asked, at_kill))
            if asked == left:
                break
        wait_for("the round at the service",
                 lambda: service.played(self.game, self.anna)[1] is not None, app.timeout)
        self.summary_shows_round()

    def summary_shows_round(self):
        """The game summary, back from the start screen, shows her points of the round."""
        self.app.wait_screen("GameSummaryView")
        self.last_load = time.monotonic()
        points = self.service.points(self.game, self.anna)
        app = self.app

        def shown():
            # Her points in the round's line, not only in the total, which reads the same
            # before the round was taken when it brought none.
            if (app.probe.text("players/points") == "%d : 0" % points
                    and app.probe.text("rounds/playerStatus/pdisplay") == str(points)):
                return True
            # A round the service took after the last load of the lists (sent at once after
            # the restart) leaves the summary to the next load: the logo reloads.
            if time.monotonic() - self.last_load > 3:
                self.last_load = time.monotonic()
                app.click("logoArea")
            return False
        wait_for("the summary with her %d points" % points, shown, app.timeout)


def keep_screenshot(app, number):
    """The screen of a failed trial into E2E_FAILURES (or the temporary folder)."""
    folder = os.environ.get("E2E_FAILURES", tempfile.gettempdir())
    try:
        os.makedirs(folder, exist_ok=True)
        file = os.path.join(folder, "kill-trial-%d-%d.png" % (number, int(time.time())))
        app.probe.timeout = 1
        probelib.screenshot(app.probe, file, whole_screen_if_gone=True)
        print("screenshot:", file)
    except (probelib.Failure, OSError, subprocess.CalledProcessError, ValueError) as e:
        print("no screenshot:", e)


def start_xvfb(work):
    """A private X server that answers (exports DISPLAY); a few tries, since a display number
    that another server takes at the same moment fails."""
    for _ in range(5):
        number_file = os.path.join(work, "display")
        xvfb = subprocess.Popen(
            "exec Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>'%s'" % number_file,
            shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(number_file) and open(number_file).read().strip():
                break
            time.sleep(0.05)
        os.environ["DISPLAY"] = ":" + open(number_file).read().strip()
        answered = subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        if answered and xvfb.poll() is None:
            return xvfb
        xvfb.terminate()
        xvfb.wait()
        os.remove(number_file)
    raise SystemExit("no X server")


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    if os.environ.get("E2E_KILL_SESSION") != "1":
        os.environ["E2E_KILL_SESSION"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable,
                                       os.path.abspath(__file__), *sys.argv[1:]])
    app_binary, server_binary, top = sys.argv[1:4]
    trials = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    rng = random.Random(int(sys.argv[5]) if len(sys.argv) > 5 else 15)
    if shutil.which("gnome-keyring-daemon") is None or shutil.which("Xvfb") is None:
        print("no gnome-keyring or Xvfb: skipped")
        sys.exit(77)
    if not os.path.exists(os.path.join(top, "config", "local", "server.pem")):
        subprocess.run([os.path.join(top, "scripts", "setup-local")], check=True)

    work = tempfile.mkdtemp(prefix="zanfolino-appkill-")
    os.environ["HOME"] = os.path.join(work, "home")
    os.environ["XDG_RUNTIME_DIR"] = os.path.join(work, "run")
    os.makedirs(os.environ["HOME"])
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700)
    xvfb = start_xvfb(work)
    subprocess.run("echo '' | gnome-keyring-daemon --unlock --components=secrets >/dev/null",
                   shell=True, check=True)
    service = Service(server_binary, top, work)
    app = App(app_binary, service, work)
    started = time.time()
    hits = {}
    ok = False
    try:
        anna_id, anna_token = service.register("kanna", "geheim1")
        # She signs in through the screens once; every restart finds her signed in.
        app.start()
        app.wait_screen("StartView")
        app.click("login")
        app.wait_screen("LoginView")
        probelib.type_in(app.probe, "user/input", "kanna")
        probelib.xdotool("key", "Return")
        probelib.xdotool("type", "--delay", "30", "geheim1")
        probelib.wait_text(app.probe, "password/input", "geheim1")
        probelib.xdotool("key", "Return")
        app.wait_screen("StartView")
        probelib.wait_item(app.probe, "duelListWaitFor/empty")
        last_load = time.monotonic()
        duels = {}

        def prepare(number):
            if number not in duels and number < trials:
                name = "kbea%d" % number
                bea_id, bea_token = service.register(name, "geheim2")
                duels[number] = service.duel(anna_token, bea_id, bea_token), name
        for number in range(trials):
            prepare(number)
            game, name = duels[number]
            trial = Trial(number, rng, app, service, anna_id, game, name)
            trial.prepare_next = lambda n=number + 1: prepare(n)
            trial.last_load = last_load
            if screen_of(app) != "StartView":
                app.click("backButton")
            try:
                hit, kept = trial.run()
            except TrialFailure as e:
                keep_screenshot(app, number)
                raise SystemExit("trial %d (game %d, kill after %s): FAILED: %s"
                                 % (number, game, trial.done, e))
            last_load = trial.last_load
            hits[hit] = hits.get(hit, 0) + 1
            print("trial %d: kill %s, %d answers journaled" % (number, hit, kept), flush=True)
        ok = True
    except (probelib.Failure, OSError) as e:
        raise SystemExit("FAILED: %s" % e)
    finally:
        app.stop()
        service.stop()
        xvfb.terminate()
        xvfb.wait()
        if not ok:
            print("--- app log (tail)")
            with open(os.path.join(work, "app.log"), errors="replace") as log:
                print("".join(log.readlines()[-30:]))
            print("--- kept in", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("RESULT trials=%d restarts=%d lost=0 changed=0 doubled=0 seconds=%.0f kills: %s"
          % (trials, app.starts - 1, time.time() - started,
             "; ".join("%s %d" % (k, v) for k, v in sorted(hits.items()))))


if __name__ == "__main__":
    main()
