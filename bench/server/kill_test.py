#!/usr/bin/env python3
"""The game service killed with SIGKILL at random instants while players write to it.

Each trial starts the service on the same database, lets a few players register and make
friends (each change a signed request), kills the service at a random instant and starts it
again. After the restart every change the service had confirmed (an answer 200 with its
content) must be there, exactly once: each confirmed player signs in with his password and has
his id, is stored once, each confirmed friendship is stored once, and a confirmed signed request
sent again is refused as a repeat rather than carried out a second time. Changes in flight at
the kill may be there or not, never twice. The database must pass SQLite's integrity check.

Usage: kill_test.py SERVER_BINARY [TRIALS] [SEED]   (10 trials; prints one RESULT line, exits
non-zero at the first lost or doubled change)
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


def post(port, path, body, token=None, timeout=10):
    """(status, parsed JSON or None); status 0 when the service is gone."""
    url = "/apiv2/" + path + ("?access-token=" + urllib.parse.quote(token) if token else "")
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
        conn.request("POST", url, body, {"content-type": "application/x-www-form-urlencoded",
                                         "accept": "application/json"})
        response = conn.getresponse()
        text = response.read()
        conn.close()
    except (OSError, http.client.HTTPException):
        return 0, None
    try:
        return response.status, json.loads(text)
    except ValueError:
        return response.status, None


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
             "--argon2-ops", "1", "--argon2-mem-kib", "8", "--threads", "2", "--workers", "2"],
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
        (integrity,) = db.execute("PRAGMA integrity_check").fetchone()
        if integrity != "ok":
            problems.append("integrity check: " + integrity)
    finally:
        db.close()
    return problems


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    binary = sys.argv[1]
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 15)
    folder = tempfile.mkdtemp(prefix="zanfolino-kill-")
    service = Service(binary, folder)
    confirmed = {"player": [], "friend": []}
    totals = {"player": 0, "friend": 0, "refused": 0}
    started = time.time()
    try:
        for trial in range(trials):
            service.start()
            lock = threading.Lock()
            fresh = {"player": [], "friend": [], "refused": []}

            def record(kind, item):
                with lock:
                    fresh[kind].append(item)

            players = [Player(service.port, "k%dp%d_" % (trial, i), record)
                       for i in range(PLAYERS_PER_TRIAL)]
            for player in players:
                player.start()
            time.sleep(rng.uniform(0.05, 1.5))
            service.kill()
            for player in players:
                player.join(30)
            for kind in totals:
                totals[kind] += len(fresh[kind])
            confirmed["player"] += fresh["player"]
            confirmed["friend"] += fresh["friend"]
            service.start()
            problems = check(service, fresh, confirmed)
            service.stop()
            if problems or fresh["refused"]:
                print("trial %d:" % trial, *(problems + ["refused: %s" % (r,) for r in fresh["refused"]]),
                      sep="\n  ")
                raise SystemExit(1)
    finally:
        service.stop()
    print("RESULT trials=%d confirmed_players=%d confirmed_friendships=%d lost=0 doubled=0 seconds=%.0f"
          % (trials, totals["player"], totals["friend"], time.time() - started))
    subprocess.run(["rm", "-rf", folder], check=False)


if __name__ == "__main__":
    main()
