#!/usr/bin/env python3
"""The game service killed with SIGKILL at random instants while players write to it.

Each trial starts the service on the same database, lets players write, kills the service at a
random instant and starts it again. After the restart every change the service had confirmed
(an answer 200 with its content) must be there, exactly once; changes in flight at the kill may
be there or not, never twice. The database must pass SQLite's integrity check.

- accounts (the default): a few players register and make friends (each change a signed
  request). Each confirmed player signs in with his password and has his id, is stored once,
  each confirmed friendship is stored once, and a confirmed signed request sent again is refused
  as a repeat rather than carried out a second time.
- answers: pairs of players play duels, each sending his rounds' answers (a signed request per
  round). Every confirmed round's answers are stored as sent, the same request sent again is
  refused as a repeat, the same answers sent again in a new request are answered as the first
  time (same result) and change nothing, and every player's highscore tally equals what his
  stored rounds give, so no answer counted twice.

Usage: kill.py SERVER_BINARY [TRIALS] [SEED] [accounts|answers]   (10 trials; prints one
RESULT line, exits non-zero at the first lost or doubled change)
"""
import hashlib
import hmac
import http.client
import json
import os
import random
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

PLAYERS_PER_TRIAL = 4
SECRET = "".join(random.SystemRandom().choice("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789")
                 for _ in range(60))


class Clock:
    """Timestamps in ms, each used once (the service refuses a repeated timestamp and hash)."""

    def __init__(self):
        self.last = 0
        self.lock = threading.Lock()

    def next(self):
        with self.lock:
            self.last = max(self.last + 1, int(time.time() * 1000))
            return self.last


CLOCK = Clock()


def signed(fields):
    fields = dict(fields, timestamp=str(CLOCK.next()), app_id="2")
    text = " ".join(fields[name] for name in sorted(fields, key=lambda n: n.encode()))
    fields["hash"] = hmac.new(SECRET.encode(), text.encode(), hashlib.sha256).hexdigest()
    return urllib.parse.urlencode(fields, quote_via=urllib.parse.quote)


def request(port, method, url, body=None, headers=None, timeout=10):
    """(status, parsed JSON or None); status 0 when the service is gone."""
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
        conn.request(method, url, body, dict(headers or {}, accept="application/json"))
        response = conn.getresponse()
        text = response.read()
        conn.close()
    except (OSError, http.client.HTTPException):
        return 0, None
    try:
        return response.status, json.loads(text)
    except ValueError:
        return response.status, None


def post(port, path, body, token=None, timeout=10):
    url = "/apiv2/" + path + ("?access-token=" + urllib.parse.quote(token) if token else "")
    return request(port, "POST", url, body,
                   {"content-type": "application/x-www-form-urlencoded"}, timeout)


def get(port, path, fields, token, timeout=10):
    query = urllib.parse.urlencode(dict(fields, **{"access-token": token}))
    return request(port, "GET", "/apiv2/" + path + "?" + query, timeout=timeout)


class Service:
    def __init__(self, binary, folder):
        self.binary, self.folder = binary, folder
        self.process = None
        self.port = None

    def start(self):
        out = open(os.path.join(self.folder, "server.out"), "w")
        self.process = subprocess.Popen(
            [self.binary, "--port", "0", "--app-secret", SECRET, "--db",
             os.path.join(self.folder, "kill.db"), "--outbox", os.path.join(self.folder, "outbox"),
             "--argon2-ops", "1", "--argon2-mem-kib", "8", "--threads", "2", "--workers", "2",
             # Short duels, so that duels end (and are tallied) within a trial.
             "--rounds", "2"],
            stdout=out, stderr=subprocess.STDOUT)
        for _ in range(300):
            with open(os.path.join(self.folder, "server.out")) as log:
                found = re.search(r"^listening on https?://127\.0\.0\.1:(\d+)/$", log.read(), re.M)
            if found:
                self.port = int(found.group(1))
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        with open(os.path.join(self.folder, "server.out")) as log:
            raise SystemExit("the service did not start:\n" + log.read())

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class Player(threading.Thread):
    """Registers new players one after another and befriends the previous one."""

    def __init__(self, port, prefix, record):
        super().__init__(daemon=True)
        self.port, self.prefix, self.record = port, prefix, record

    def run(self):
        previous = None
        for n in range(1000):
            name = "%s%d" % (self.prefix, n)
            status, answer = post(self.port, "players/do/register", signed(
                {"avatar_id": "1", "username": name, "email": name + "@example.org",
                 "password": "geheim" + name, "device_type": "android", "device_key": "",
                 "app_version": "1"}))
            if status == 0:
                return
            if status != 200 or not answer or "access_token" not in answer:
                self.record("refused", (name, status, answer))
                continue
            me = (name, int(answer["player_id"]), answer["access_token"])
            self.record("player", me)
            if previous:
                body = signed({"player_id": str(previous[1])})
                status, answer = post(self.port, "friends/set/friend", body, me[2])
                if status == 0:
                    return
                if status == 200 and answer and answer.get("friend") in (True, 1, "1", "true"):
                    self.record("friend", (me[1], previous[1], body, me[2]))
            previous = me


class Duelists(threading.Thread):
    """Two new players who play duels against each other, one after another: the challenger
    challenges, the other accepts, and whoever is on turn plays his round with random answers
    (choosing the category when the round has none)."""

    def __init__(self, port, prefix, record, rng):
        super().__init__(daemon=True)
        self.port, self.prefix, self.record = port, prefix, record
        self.rng = random.Random(rng.random())

    def register(self, name):
        status, answer = post(self.port, "players/do/register", signed(
            {"avatar_id": "1", "username": name, "email": name + "@example.org",
             "password": "geheim" + name, "device_type": "android", "device_key": "",
             "app_version": "1"}))
        if status == 200 and answer and "access_token" in answer:
            return int(answer["player_id"]), answer["access_token"]
        if status != 0:
            self.record("refused", (name, status, answer))
        return None

    def run(self):
        players = [self.register(self.prefix + "a"), self.register(self.prefix + "b")]
        if None in players:
            return
        tokens = dict(players)
        for _ in range(1000):
            status, answer = post(self.port, "games/do/startgame",
                                  signed({"opponent_id": str(players[1][0])}), players[0][1])
            if status != 200:
                if status != 0:
                    self.record("refused", ("startgame", status, answer))
                return
            game = str(answer["game_id"])
            status, answer = post(self.port, "games/do/answergame",
                                  signed({"game_id": game, "accept": "true"}), players[1][1])
            if status != 200:
                if status != 0:
                    self.record("refused", ("answergame", status, answer))
                return
            while True:
                status, duel = get(self.port, "games/get/status", {"game_id": game}, players[0][1])
                if status != 200:
                    if status != 0:
                        self.record("refused", ("status", status, duel))
                    return
                on_turn = int(duel["active_player"])
                if on_turn == 0:
                    break  # finished
                token = tokens[on_turn]
                number, entry = min((int(n), e) for n, e in duel["rounds"].items()
                                    if int(e["status"]) == on_turn)
                if int(entry["categorie_id"]) <= 0:
                    status, offered = get(self.port, "categories/get/random", {}, token)
                    if status != 200:
                        return
                    status, round_ = post(self.port, "rounds/do/startround", signed(
                        {"game_id": game, "categorie_id": str(offered[0]["categorie_id"])}), token)
                else:
                    status, round_ = get(self.port, "rounds/get/status",
                                         {"game_id": game, "round_id": str(number)}, token)
                if status != 200:
                    if status != 0:
                        self.record("refused", ("round", status, round_))
                    return
                answers = [self.rng.choice([1, 2, 3, 4, -1]) for _ in range(3)]
                fields = {"game_id": game, "round_id": str(number)}
                for i, a in enumerate(answers):
                    fields["question%d_answer" % (i + 1)] = str(a)
                body = signed(fields)
                status, result = post(self.port, "rounds/do/answerround", body, token)
                if status == 0:
                    return
                if status != 200 or not result or "won" not in result:
                    self.record("refused", ("answerround", status, result))
                    return
                self.record("answer", (int(game), number, on_turn, answers, fields, body, token,
                                       result["won"]))


def check_answers(service, fresh, confirmed):
    """Problems found after the restart of an answers trial, as texts."""
    problems = []
    port = service.port
    for game, number, player, answers, fields, body, token, won in fresh["answer"]:
        status, answer = post(port, "rounds/do/answerround", body, token)
        if status == 200:
            problems.append("a confirmed answer request (game %d round %d) counted twice"
                            % (game, number))
        status, answer = post(port, "rounds/do/answerround", signed(fields), token)
        if status != 200 or not answer or answer.get("won") != won:
            problems.append("the answers of game %d round %d sent again: %s %s, first %s"
                            % (game, number, status, answer, won))
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(service.folder, "kill.db"), uri=True)
    try:
        stored = {}
        for game, number, player, a1, a2, a3 in db.execute(
                "SELECT p.duel_id, p.round_no, CASE p.side WHEN 0 THEN d.player0 ELSE d.player1 "
                "END, p.answer1, p.answer2, p.answer3 FROM duel_plays p JOIN duels d "
                "ON d.id = p.duel_id WHERE p.played = 1"):
            stored[(game, number, player)] = [a1, a2, a3]
        for game, number, player, answers, _, _, _, _ in confirmed["answer"]:
            if stored.get((game, number, player)) != answers:
                problems.append("confirmed answers %s of player %d (game %d round %d) stored as %s"
                                % (answers, player, game, number, stored.get((game, number, player))))
        tallied = dict(db.execute("SELECT player_id, correct_answers FROM player_scores"))
        counted = {}
        for player, correct in db.execute(
                "SELECT CASE p.side WHEN 0 THEN d.player0 ELSE d.player1 END, "
                "(p.answer1 = r.correct1) + (p.answer2 = r.correct2) + (p.answer3 = r.correct3) "
                "FROM duel_plays p JOIN duel_rounds r USING (duel_id, round_no) "
                "JOIN duels d ON d.id = p.duel_id WHERE p.played = 1 AND p.late = 0"):
            counted[player] = counted.get(player, 0) + correct
        for player in set(tallied) | set(counted):
            if tallied.get(player, 0) != counted.get(player, 0):
                problems.append("player %d has %d correct answers tallied, his rounds give %d"
                                % (player, tallied.get(player, 0), counted.get(player, 0)))
        problems += file_problems(db)
    finally:
        db.close()
    return problems


def file_problems(db):
    """What is wrong with the database file itself, as texts: its integrity, its journal mode."""
    problems = []
    (integrity,) = db.execute("PRAGMA integrity_check").fetchone()
    if integrity != "ok":
        problems.append("integrity check: " + integrity)
    (mode,) = db.execute("PRAGMA journal_mode").fetchone()
    if mode != "wal":
        problems.append("the database's journal mode is %s, not wal" % mode)
    return problems


def check(service, fresh, confirmed):
    """Problems found after the restart, as texts: the trial's own changes through the service,
    all changes confirmed so far in the database."""
    problems = []
    port = service.port
    for name, player_id, _ in fresh["player"]:
        status, answer = post(port, "players/do/login", signed(
            {"username": name, "password": "geheim" + name, "device_type": "android",
             "device_key": "", "app_version": "1"}))
        if status != 200 or not answer or int(answer.get("player_id", -1)) != player_id:
            problems.append("confirmed player %s (%d) lost: %s %s" % (name, player_id, status, answer))
    for account, friend, body, token in fresh["friend"]:
        status, answer = post(port, "friends/set/friend", body, token)
        if status == 200:
            problems.append("a confirmed friend request of %d counted twice" % account)
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(service.folder, "kill.db"), uri=True)
    try:
        accounts = dict(db.execute("SELECT username, count(*) FROM accounts GROUP BY username"))
        for name, player_id, _ in confirmed["player"]:
            if accounts.get(name, 0) != 1:
                problems.append("player %s stored %d times" % (name, accounts.get(name, 0)))
        friends = {(a, f): n for a, f, n in db.execute(
            "SELECT account_id, friend_id, count(*) FROM friends GROUP BY account_id, friend_id")}
        for account, friend, _, _ in confirmed["friend"]:
            count = friends.get((account, friend), 0)
            if count != 1:
                problems.append("friendship %d-%d stored %d times" % (account, friend, count))
        problems += file_problems(db)
    finally:
        db.close()
    return problems


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = sys.argv[1]
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 15)
    mode = sys.argv[4] if len(sys.argv) > 4 else "accounts"
    if mode not in ("accounts", "answers"):
        raise SystemExit(__doc__)
    folder = tempfile.mkdtemp(prefix="zanfolino-kill-")
    service = Service(binary, folder)
    confirmed = {"player": [], "friend": [], "answer": []}
    totals = {"player": 0, "friend": 0, "answer": 0, "refused": 0}
    started = time.time()
    try:
        for trial in range(trials):
            service.start()
            lock = threading.Lock()
            fresh = {"player": [], "friend": [], "answer": [], "refused": []}

            def record(kind, item):
                with lock:
                    fresh[kind].append(item)

            if mode == "accounts":
                writers = [Player(service.port, "k%dp%d_" % (trial, i), record)
                           for i in range(PLAYERS_PER_TRIAL)]
            else:
                writers = [Duelists(service.port, "k%dd%d_" % (trial, i), record, rng)
                           for i in range(PLAYERS_PER_TRIAL)]
            for writer in writers:
                writer.start()
            time.sleep(rng.uniform(0.05, 1.5))
            service.kill()
            for writer in writers:
                writer.join(30)
            for kind in totals:
                totals[kind] += len(fresh[kind])
            for kind in ("player", "friend", "answer"):
                confirmed[kind] += fresh[kind]
            service.start()
            if mode == "accounts":
                problems = check(service, fresh, confirmed)
            else:
                problems = check_answers(service, fresh, confirmed)
            service.stop()
            if problems or fresh["refused"]:
                print("trial %d:" % trial, *(problems + ["refused: %s" % (r,) for r in fresh["refused"]]),
                      sep="\n  ")
                raise SystemExit(1)
    finally:
        service.stop()
    if mode == "accounts":
        print("RESULT trials=%d confirmed_players=%d confirmed_friendships=%d lost=0 doubled=0 "
              "seconds=%.0f" % (trials, totals["player"], totals["friend"], time.time() - started))
    else:
        print("RESULT mode=answers trials=%d confirmed_rounds=%d lost=0 doubled=0 seconds=%.0f"
              % (trials, totals["answer"], time.time() - started))
    subprocess.run(["rm", "-rf", folder], check=False)


if __name__ == "__main__":
    main()
