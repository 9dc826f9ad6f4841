#!/usr/bin/env python3
"""Floods of what anyone can write, against a running game service (see bench/README.md).

Each subcommand prints one line "RESULT key=value ...". Clients come from loopback addresses
other than 127.0.0.1 where they stand for other machines; certificates are not verified.

  challenges PORT SECRET COUNT   one account challenges COUNT new players as fast as it can; then
                                 COUNT accounts challenge one player, whose list is measured
  devices PORT SECONDS           one address registers push devices for SECONDS
  channels PORT COUNT ADDRESSES  a player's channel from its own address, then COUNT channels
                                 from ADDRESSES other addresses: is the player's still open?
  storm PORT COUNT               COUNT devices registered, then all come back at once (resume)
"""
import asyncio
import base64
import json
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from abuse import connect, exchange, sign  # noqa: E402


async def ws_open(port, source="127.0.0.1"):
    reader, writer = await connect(port, source)
    key = base64.b64encode(os.urandom(16)).decode()
    writer.write((f"GET /push/channel HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
                  f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                  f"Sec-WebSocket-Version: 13\r\n\r\n").encode())
    await writer.drain()
    status = await reader.readline()
    if b" 101 " not in status:
        raise ConnectionError(status.decode().strip())
    while (await reader.readline()) not in (b"\r\n", b""):
        pass
    return reader, writer


def ws_frame(text):
    data = text.encode()
    mask = os.urandom(4)
    head = bytes([0x81])
    head += bytes([0x80 | len(data)]) if len(data) < 126 else bytes([0x80 | 126]) + struct.pack(
        ">H", len(data))
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data))


async def ws_next(reader, timeout=30):
    """('text', str) or ('close', code); ('gone', 0) when the connection ended, ('quiet', 0)
    when nothing came within the timeout."""
    try:
        while True:
            head = await asyncio.wait_for(reader.readexactly(2), timeout)
            length = head[1] & 0x7F
            if length == 126:
                length = struct.unpack(">H", await reader.readexactly(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", await reader.readexactly(8))[0]
            payload = await reader.readexactly(length)
            opcode = head[0] & 0x0F
            if opcode == 1:
                return "text", payload.decode()
            if opcode == 8:
                return "close", struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else 0
    except asyncio.TimeoutError:
        return "quiet", 0
    except (asyncio.IncompleteReadError, ConnectionError, OSError):
        return "gone", 0


async def hello(port, message, source="127.0.0.1", keep=False):
    reader, writer = await ws_open(port, source)
    writer.write(ws_frame(json.dumps(message)))
    await writer.drain()
    kind, value = await ws_next(reader)
    if keep and kind == "text":
        return kind, value, (reader, writer)
    writer.close()
    return kind, value, None


async def post(port, path, body, token=None):
    reader, writer = await connect(port)
    target = "/apiv2/" + path + (f"?access-token={token}" if token else "")
    try:
        return await exchange(reader, writer, "POST", target, body, close=True)
    finally:
        writer.close()


async def get(port, path, token):
    reader, writer = await connect(port)
    try:
        return await exchange(reader, writer, "GET", f"/apiv2/{path}?access-token={token}",
                              close=True)
    finally:
        writer.close()


async def register(port, secret, name):
    status, body = await post(port, "players/do/register", sign(
        {"username": name, "email": name + "@example.de", "password": "geheim1",
         "avatar_id": "1", "device_type": "android", "device_key": "", "app_version": "1"},
        secret))
    answer = json.loads(body)
    return answer["player_id"], answer["access_token"]


async def challenges(port, secret, count):
    tag = os.urandom(3).hex()
    players = [await register(port, secret, f"f{tag}{i}") for i in range(count + 1)]
    (_, token), others = players[0], players[1:]
    codes = {}
    start = time.monotonic()
    for player_id, _ in others:
        status, body = await post(port, "games/do/startgame",
                                  sign({"opponent_id": str(player_id)}, secret), token)
        code = 200 if status == 200 else json.loads(body)["code"]
        codes[code] = codes.get(code, 0) + 1
    sent_s = time.monotonic() - start
    # Every one of the others challenges the first of them.
    target_id, target_token = others[0]
    for _, other_token in others[1:]:
        await post(port, "games/do/startgame", sign({"opponent_id": str(target_id)}, secret),
                   other_token)
    start = time.monotonic()
    status, body = await get(port, "games/get/activegames", target_token)
    list_ms = (time.monotonic() - start) * 1000
    listed = len(json.loads(body)["challenges"])
    print("RESULT challenges=%d accepted=%d refused_open=%d refused_rate=%d seconds=%.2f "
          "challengers=%d listed=%d list_bytes=%d list_ms=%.1f"
          % (count, codes.get(200, 0), codes.get(80, 0), codes.get(81, 0), sent_s,
             count - 1, listed, len(body), list_ms))


async def devices(port, seconds):
    end = time.monotonic() + seconds
    counts = {}
    while time.monotonic() < end:
        results = await asyncio.gather(*[hello(port, {"type": "register"}) for _ in range(20)])
        for kind, value, _ in results:
            key = "registered" if kind == "text" else f"closed_{value}"
            counts[key] = counts.get(key, 0) + 1
    print("RESULT seconds=%d %s" % (seconds, " ".join(f"{k}={v}" for k, v in sorted(counts.items()))))


async def channels(port, count, addresses):
    kind, _, player = await hello(port, {"type": "register"}, "127.0.9.9", keep=True)
    assert kind == "text", "the player's channel was refused"
    held = []

    async def one(i):
        try:
            kind, _, conn = await hello(port, {"type": "register"},
                                        f"127.0.{1 + i % addresses // 250}.{1 + i % addresses % 250}",
                                        keep=True)
            if conn:
                held.append(conn)
        except (ConnectionError, OSError, asyncio.TimeoutError):
            pass

    start = time.monotonic()
    for batch in range(0, count, 200):
        await asyncio.gather(*[one(i) for i in range(batch, min(count, batch + 200))])
    seconds = time.monotonic() - start
    # The player's channel is still open when nothing has come on it (not even a close).
    kind, value = await ws_next(player[0], timeout=2)
    kept = kind == "quiet"
    # (The channels answer no pings: a flood that takes longer than a minute loses them all.)
    print("RESULT flood=%d addresses=%d flood_registered=%d seconds=%.1f player_channel_kept=%s"
          % (count, addresses, len(held), seconds, "yes" if kept else "no (%s %s)" % (kind, value)))
    for reader, writer in held:
        writer.close()


async def storm(port, count):
    tokens = []
    for batch in range(0, count, 100):
        results = await asyncio.gather(*[hello(port, {"type": "register"},
                                               f"127.0.{2 + i // 250}.{1 + i % 250}")
                                         for i in range(batch, min(count, batch + 100))])
        tokens += [json.loads(value)["token"] for kind, value, _ in results if kind == "text"]
    # The channels open in batches (handshakes are what they are); then every hello at once.
    opened = []
    for batch in range(0, len(tokens), 250):
        opened += await asyncio.gather(*[ws_open(port, f"127.0.{2 + i // 250}.{1 + i % 250}")
                                         for i in range(batch, min(len(tokens), batch + 250))],
                                       return_exceptions=True)
    live = [(o, t) for o, t in zip(opened, tokens) if not isinstance(o, BaseException)]
    start = time.monotonic()
    for (reader, writer), token in live:
        writer.write(ws_frame(json.dumps({"type": "resume", "token": token})))
    await asyncio.gather(*[w.drain() for (r, w), _ in live], return_exceptions=True)
    answers = await asyncio.gather(*[ws_next(r) for (r, w), _ in live])
    seconds = time.monotonic() - start
    counts = {}
    for kind, value in answers:
        key = "resumed" if kind == "text" else f"{kind}_{value}"
        counts[key] = counts.get(key, 0) + 1
    print("RESULT devices=%d at_once=%d seconds=%.2f %s"
          % (len(tokens), len(live), seconds,
             " ".join(f"{k}={v}" for k, v in sorted(counts.items()))))
    for (reader, writer), _ in live:
        writer.close()


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    command, port = sys.argv[1], int(sys.argv[2])
    args = sys.argv[3:]
    if command == "challenges":
        asyncio.run(challenges(port, args[0], int(args[1])))
    elif command == "devices":
        asyncio.run(devices(port, int(args[0])))
    elif command == "channels":
        asyncio.run(channels(port, int(args[0]), int(args[1])))
    elif command == "storm":
        asyncio.run(storm(port, int(args[0])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
