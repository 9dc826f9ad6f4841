#!/usr/bin/env python3
"""A second player of an end-to-end run, playing through the game service's API as the app
would: signed, form-encoded requests with the player's access token.

    player.py register NAME EMAIL PASSWORD   prints "<player id> <access token>"
    player.py befriend TOKEN PLAYER_ID       the player takes PLAYER_ID into his friends
    player.py accept TOKEN                   accepts the first challenge waiting for him;
                                             prints its game id
    player.py play TOKEN GAME_ID             plays his round on turn in that duel: chooses the
                                             first category offered when the round has none,
                                             answers the first two questions right and the
                                             third wrong; prints his points of that round
    player.py points TOKEN GAME_ID ROUND     prints his points in round ROUND (from 1), -1 when
                                             he has not played it
    player.py challenge TOKEN PLAYER_ID      challenges PLAYER_ID; prints the game id
    player.py challengers TOKEN              prints the names of the players whose challenges
                                             wait for him, one a line
    player.py views                          prints the page names the service's analytics
                                             capture holds, the oldest first, one a line

Environment: E2E_BASE_URL (the service's base URL), E2E_CA (its certificate authority),
E2E_SECRET_FILE (the file with the "app_secret=" line).
"""

import hashlib
import hmac
import json
import os
import ssl
import sys
import time
import urllib.error
import urllib.parse
import urllib.request


class Service:
    def __init__(self):
        self.base = os.environ["E2E_BASE_URL"] + "apiv2/"
        self.context = ssl.create_default_context(cafile=os.environ["E2E_CA"])
        with open(os.environ["E2E_SECRET_FILE"], encoding="utf-8") as file:
            lines = [line.strip() for line in file if line.startswith("app_secret=")]
        self.secret = lines[0].split("=", 1)[1]

    def sign(self, fields):
        fields = dict(fields, timestamp=str(int(time.time() * 1000)), app_id="2")
        # The values of all fields but the hash, ordered by field name byte by byte.
        text = " ".join(fields[name] for name in sorted(fields, key=lambda n: n.encode()))
        fields["hash"] = hmac.new(self.secret.encode(), text.encode(), hashlib.sha256).hexdigest()
        return fields

    def request(self, path, fields=None, token=None, signed=False):
        fields = {k: str(v) for k, v in (fields or {}).items()}
        query = {"access-token": token} if token else {}
        if signed:
            body = urllib.parse.urlencode(self.sign(fields), quote_via=urllib.parse.quote)
            url = self.base + path + ("?" + urllib.parse.urlencode(query) if query else "")
            request = urllib.request.Request(
                url, data=body.encode(), method="POST",
                headers={"Content-Type": "application/x-www-form-urlencoded"})
        else:
            url = self.base + path + "?" + urllib.parse.urlencode(dict(fields, **query))
            request = urllib.request.Request(url, method="GET")
        try:
            with urllib.request.urlopen(request, context=self.context, timeout=20) as answer:
                return json.loads(answer.read().decode())
        except urllib.error.HTTPError as error:
            raise SystemExit(f"{path}: HTTP {error.code}: {error.read().decode()}") from error


def round_on_turn(status, player_id):
    """The number (from 1) and entry of the round the player has to play now."""
    for number, entry in sorted(status["rounds"].items(), key=lambda item: int(item[0])):
        if int(entry["status"]) == player_id:
            return int(number), entry
    raise SystemExit(f"no round of game {status['game_id']} is the turn of {player_id}")


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    service = Service()
    command, args = argv[1], argv[2:]
    if command == "register":
        name, email, password = args
        # The device fields that open a session, as the app sends them.
        login = service.request("players/do/register", {
            "avatar_id": 5, "username": name, "email": email, "password": password,
            "device_type": "android", "device_key": "", "app_version": "1.0"}, signed=True)
        print(login["player_id"], login["access_token"])
    elif command == "befriend":
        token, player = args
        service.request("friends/set/friend", {"player_id": player}, token, signed=True)
    elif command == "accept":
        (token,) = args
        waiting = service.request("games/get/activegames", token=token)["challenges"]
        if not waiting:
            raise SystemExit("no challenge waits")
        game = waiting[0]["game_id"]
        service.request("games/do/answergame", {"game_id": game, "accept": "true"}, token,
                        signed=True)
        print(game)
    elif command == "play":
        token, game = args
        status = service.request("games/get/status", {"game_id": game}, token)
        number, entry = round_on_turn(status, int(status["active_player"]))
        category = int(entry["categorie_id"])
        if category <= 0:
            offered = service.request("categories/get/random", token=token)
            round_ = service.request("rounds/do/startround", {
                "game_id": game, "categorie_id": offered[0]["categorie_id"]}, token,
                signed=True)
        else:
            round_ = service.request("rounds/get/status", {
                "game_id": game, "round_id": entry["round_id"]}, token)
        answers = {}
        for i, question in enumerate(round_["questions"]):
            right = int(question["correct_answer"])
            answers[f"question{i + 1}_answer"] = right if i < 2 else right % 4 + 1
        service.request("rounds/do/answerround",
                        dict(answers, game_id=game, round_id=round_["round_id"]), token,
                        signed=True)
        status = service.request("games/get/status", {"game_id": game}, token)
        print(status["rounds"][str(number)]["points"])
    elif command == "points":
        token, game, number = args
        status = service.request("games/get/status", {"game_id": game}, token)
        print(status["rounds"][number]["points"])
    elif command == "challenge":
        token, player = args
        print(service.request("games/do/startgame", {"opponent_id": player}, token,
                              signed=True)["game_id"])
    elif command == "views":
        url = os.environ["E2E_BASE_URL"] + "analytics/views.json?limit=1000"
        with urllib.request.urlopen(url, context=service.context, timeout=20) as answer:
            views = json.loads(answer.read().decode())
        for view in sorted(views, key=lambda v: v["id"]):
            print(view["action_name"])
    elif command == "challengers":
        (token,) = args
        for challenge in service.request("games/get/activegames", token=token)["challenges"]:
            print(challenge["username"])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
