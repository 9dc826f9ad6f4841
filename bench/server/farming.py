#!/usr/bin/env python3
"""The point-farming loop against a running game service: two fresh accounts repeat
challenge -> accept -> surrender for SECONDS and the winner's highscore is read before and after.

  farming.py PORT SECRET SECONDS

Prints one line "RESULT duels=N points=P points_per_minute=R". Verifies no certificate (the
bench and a local run use throwaway ones).
"""
import hashlib
import hmac
import http.client
import json
import secrets
import ssl
import sys
import time
import urllib.parse


def sign(fields, secret):
    fields = dict(fields, timestamp=str(int(time.time() * 1000)), app_id="2")
    text = " ".join(fields[name] for name in sorted(fields, key=lambda n: n.encode()))
    fields["hash"] = hmac.new(secret.encode(), text.encode(), hashlib.sha256).hexdigest()
    return urllib.parse.urlencode(fields, quote_via=urllib.parse.quote)


class Client:
    def __init__(self, port, secret):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        self.connection = http.client.HTTPSConnection("127.0.0.1", port, context=context)
        self.secret = secret
        self.token = None

    def call(self, method, path, fields=None, signed=False):
        query = {"access-token": self.token} if self.token else {}
        body = None
        if method == "GET":
            query.update(fields or {})
        else:
            body = sign(fields or {}, self.secret) if signed else urllib.parse.urlencode(fields)
        url = "/apiv2/" + path
        if query:
            url += "?" + urllib.parse.urlencode(query)
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body else {}
        self.connection.request(method, url, body=body, headers=headers)
        answer = self.connection.getresponse()
        payload = json.loads(answer.read() or b"null")
        if answer.status != 200:
            raise RuntimeError(f"{path}: {answer.status} {payload}")
        return payload

    def register(self):
        name = "farm" + secrets.token_hex(4)
        login = self.call("POST", "players/do/register", {
            "username": name, "email": name + "@example.org", "password": "geheim123",
            "avatar_id": "1", "device_type": "desktop", "device_key": "", "app_version": "1"},
            signed=True)
        self.token = login["access_token"]
        return login["player_id"]

    def score(self, player):
        board = self.call("GET", "players/get/highscore")
        for entry in board["top50"]:
            if entry["player_id"] == player:
                return entry["score"]
        return 0


def main():
    port, secret, seconds = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    a, b = Client(port, secret), Client(port, secret)
    a.register()
    b_id = b.register()
    before = b.score(b_id)
    duels = 0
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        game = a.call("POST", "games/do/startgame", {"opponent_id": str(b_id)}, signed=True)
        b.call("POST", "games/do/answergame", {"game_id": str(game["game_id"]),
                                                "accept": "true"}, signed=True)
        a.call("GET", "games/do/cancel", {"game_id": str(game["game_id"])})
        duels += 1
    elapsed = time.monotonic() - start
    points = b.score(b_id) - before
    print(f"RESULT duels={duels} points={points} seconds={elapsed:.1f} "
          f"points_per_minute={points * 60 / elapsed:.0f}", flush=True)


if __name__ == "__main__":
    main()
