#!/usr/bin/env python3
"""Clients that abuse or crowd the game service, for bench/server/run-abuse-test.

Every subcommand is bounded in time and prints one line "RESULT key=value ..." (and notes on
stderr). Clients connect from loopback addresses other than 127.0.0.1 where they stand for other
machines (the service counts connections per address), and verify no certificate: the bench
makes a throwaway one.

  idle      PORT COUNT FROM SECONDS            hold COUNT idle TLS connections from address FROM
                                               (a.b.c.* for 100 addresses)
  handshake PORT SECONDS                       a real client: connect, handshake, one GET, close
  waves     PORT PID WAVES COUNT               waves of COUNT connections; the service's RSS after each
  resetflood PORT CLIENTS NET SECONDS          anonymous reset posts with made-up links, from
                                               NET.1 to NET.3 (a third of the clients each)
  logins    PORT SECRET NAME PASSWORD CLIENTS SECONDS   real logins, their latency
  burst     PORT SECRET COUNT TIMEOUT          COUNT new players register at once
"""
import asyncio
import hashlib
import hmac
import os
import secrets
import ssl
import sys
import time
import urllib.parse


def tls_context():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


CONTEXT = tls_context()


async def connect(port, source="127.0.0.1", timeout=20):
    return await asyncio.wait_for(
        asyncio.open_connection("127.0.0.1", port, ssl=CONTEXT, server_hostname="localhost",
                                local_addr=(source, 0)), timeout)


async def exchange(reader, writer, method, path, body=b"", timeout=20, close=False):
    head = f"{method} {path} HTTP/1.1\r\nHost: localhost\r\nAccept: application/json\r\n"
    if body or method == "POST":
        head += ("Content-Type: application/x-www-form-urlencoded\r\n"
                 f"Content-Length: {len(body)}\r\n")
    if close:
        head += "Connection: close\r\n"
    writer.write(head.encode() + b"\r\n" + body)
    await writer.drain()

    async def read():
        status = (await reader.readline()).decode()
        if not status:
            raise ConnectionError("closed")
        length = 0
        while True:
            line = (await reader.readline()).decode()
            if line in ("\r\n", ""):
                break
            name, _, value = line.partition(":")
            if name.lower() == "content-length":
                length = int(value)
        payload = await reader.readexactly(length)
        return int(status.split()[1]), payload

    return await asyncio.wait_for(read(), timeout)


def sign(fields, secret):
    fields = dict(fields, timestamp=str(int(time.time() * 1000)), app_id="2")
    text = " ".join(fields[name] for name in sorted(fields, key=lambda n: n.encode()))
    fields["hash"] = hmac.new(secret.encode(), text.encode(), hashlib.sha256).hexdigest()
    return urllib.parse.urlencode(fields, quote_via=urllib.parse.quote).encode()


def percentile(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p / 100))]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


async def idle(port, count, source, seconds):
    """Opens COUNT connections as fast as the service takes them and holds them."""
    held, failed = [], 0
    start = time.monotonic()
    counter = iter(range(count))

    async def one():
        nonlocal failed
        # "127.0.4.*": spread over 127.0.4.1 to 127.0.4.100, as many machines would be.
        address = source.replace("*", str(1 + next(counter) % 100))
        try:
            reader, writer = await connect(port, address, timeout=30)
            held.append((reader, writer))
        except (OSError, asyncio.TimeoutError, ssl.SSLError):
            failed += 1

    pending = set()
    for _ in range(count):
        pending.add(asyncio.ensure_future(one()))
        if len(pending) >= 500:
            _, pending = await asyncio.wait(pending, return_when=asyncio.FIRST_COMPLETED)
    if pending:
        await asyncio.wait(pending)
    opened = time.monotonic() - start
    await asyncio.sleep(max(0, seconds - opened))
    still_open = sum(1 for reader, _ in held if not reader.at_eof())
    for _, writer in held:
        writer.transport.abort()
    print(f"RESULT opened={len(held)} failed={failed} open_at_end={still_open} "
          f"seconds_to_open={opened:.1f}", flush=True)


async def handshake(port, seconds):
    """A real client's visits: a fresh connection, the handshake and one request each."""
    times, failures = [], 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        try:
            reader, writer = await connect(port, "127.0.0.1", timeout=20)
            status, _ = await exchange(reader, writer, "GET", "/online-status.html", close=True)
            writer.transport.abort()
            if status != 200:
                raise ConnectionError(status)
            times.append((time.monotonic() - start) * 1000)
        except (OSError, asyncio.TimeoutError, ssl.SSLError, ConnectionError):
            failures += 1
        await asyncio.sleep(0.1)
    print(f"RESULT visits={len(times)} failures={failures} p50_ms={percentile(times, 50):.1f} "
          f"p99_ms={percentile(times, 99):.1f} max_ms={max(times, default=float('nan')):.1f}",
          flush=True)


async def waves(port, pid, count_waves, count):
    """Waves of connections from 20 addresses: each opens, asks once, is held, then closes."""
    results = [f"start={rss_kib(pid) // 1024}"]
    for wave in range(count_waves):
        held = []

        async def one(i):
            try:
                reader, writer = await connect(port, f"127.0.1.{1 + i % 20}", timeout=30)
                await exchange(reader, writer, "GET", "/apiv2/apps/get/settings?app_id=2")
                held.append(writer)
            except (OSError, asyncio.TimeoutError, ssl.SSLError, ConnectionError):
                pass

        pending = set()
        for i in range(count):
            pending.add(asyncio.ensure_future(one(i)))
            if len(pending) >= 500:
                _, pending = await asyncio.wait(pending, return_when=asyncio.FIRST_COMPLETED)
        if pending:
            await asyncio.wait(pending)
        peak = rss_kib(pid) // 1024
        for writer in held:
            writer.transport.abort()
        await asyncio.sleep(3)  # the service notices the closes and sweeps
        after = rss_kib(pid) // 1024
        print(f"wave {wave + 1}: {len(held)} connections, RSS {peak} MiB held, {after} MiB after",
              file=sys.stderr, flush=True)
        results.append(f"wave{wave + 1}_held={len(held)} wave{wave + 1}_peak={peak} "
                       f"wave{wave + 1}_after={after}")
    print("RESULT " + " ".join(results), flush=True)


async def resetflood(port, clients, network, seconds):
    """Anonymous posts of the reset page with made-up 64-hex links and a valid password."""
    counts = {}
    end = time.monotonic() + seconds

    async def client(number):
        reader = writer = None
        source = f"{network}.{1 + number % 3}"
        while time.monotonic() < end:
            try:
                if writer is None:
                    reader, writer = await connect(port, source)
                body = f"token={secrets.token_hex(32)}&password=Passwort1&password2=Passwort1"
                status, _ = await exchange(reader, writer, "POST", "/site/resetpassword",
                                           body.encode())
                counts[status] = counts.get(status, 0) + 1
            except (OSError, asyncio.TimeoutError, ssl.SSLError, ConnectionError,
                    asyncio.IncompleteReadError):
                counts["error"] = counts.get("error", 0) + 1
                writer = None

    await asyncio.gather(*(client(i) for i in range(clients)))
    total = sum(counts.values())
    print("RESULT requests=%d per_second=%.0f %s" % (
        total, total / seconds, " ".join(f"status_{k}={v}" for k, v in sorted(
            counts.items(), key=str))), flush=True)


async def logins(port, secret, name, password, clients, seconds):
    """Real players logging in, one after another on each connection; their latency."""
    times, codes = [], {}
    end = time.monotonic() + seconds

    async def client(number):
        reader = writer = None
        while time.monotonic() < end:
            start = time.monotonic()
            try:
                if writer is None:
                    reader, writer = await connect(port)
                # A device key of its own: two clients signing in the same millisecond would
                # otherwise send the same signed request.
                body = sign({"username": name, "password": password, "device_type": "android",
                             "device_key": f"bench-{number}", "app_version": "1"}, secret)
                status, _ = await exchange(reader, writer, "POST", "/apiv2/players/do/login", body)
                codes[status] = codes.get(status, 0) + 1
                if status == 200:
                    times.append((time.monotonic() - start) * 1000)
            except (OSError, asyncio.TimeoutError, ssl.SSLError, ConnectionError,
                    asyncio.IncompleteReadError):
                codes["error"] = codes.get("error", 0) + 1
                writer = None
            await asyncio.sleep(0.001)  # distinct timestamps

    await asyncio.gather(*(client(i) for i in range(clients)))
    print(f"RESULT logins={len(times)} p50_ms={percentile(times, 50):.0f} "
          f"p99_ms={percentile(times, 99):.0f} max_ms={max(times, default=float('nan')):.0f} "
          + " ".join(f"status_{k}={v}" for k, v in sorted(codes.items(), key=str)), flush=True)


async def burst(port, secret, count, timeout):
    """COUNT new players register at the same moment, each from its own connection, spread
    over 50 addresses as players on different networks would be."""
    outcomes = []
    tag = secrets.token_hex(3)

    async def player(i):
        start = time.monotonic()
        try:
            reader, writer = await connect(port, f"127.0.2.{1 + i % 50}", timeout=timeout)
            body = sign({"username": f"B{tag}{i}", "email": f"b{tag}{i}@example.de",
                         "password": "Passwort1", "avatar_id": "1", "device_type": "android",
                         "device_key": "", "app_version": "1"}, secret)
            remaining = timeout - (time.monotonic() - start)
            status, payload = await exchange(reader, writer, "POST",
                                             "/apiv2/players/do/register", body,
                                             timeout=max(0.1, remaining))
            writer.transport.abort()
            outcomes.append((status, time.monotonic() - start, payload))
        except asyncio.TimeoutError:
            outcomes.append(("timeout", time.monotonic() - start, b""))
        except (OSError, ssl.SSLError, ConnectionError, asyncio.IncompleteReadError):
            outcomes.append(("error", time.monotonic() - start, b""))

    await asyncio.gather(*(player(i) for i in range(count)))
    done = [t for s, t, _ in outcomes if s == 200 and t <= timeout]
    others = {}
    messages = {}
    for status, _, payload in outcomes:
        if status != 200:
            others[status] = others.get(status, 0) + 1
            messages.setdefault(status, payload.decode(errors="replace"))
    for status, text in messages.items():
        print(f"answer {status}: {text}", file=sys.stderr)
    print(f"RESULT players={count} registered_in_time={len(done)} "
          f"slowest_s={max(done, default=float('nan')):.1f} "
          + " ".join(f"other_{k}={v}" for k, v in sorted(others.items(), key=str)), flush=True)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "idle":
        asyncio.run(idle(int(args[0]), int(args[1]), args[2], float(args[3])))
    elif command == "handshake":
        asyncio.run(handshake(int(args[0]), float(args[1])))
    elif command == "waves":
        asyncio.run(waves(int(args[0]), int(args[1]), int(args[2]), int(args[3])))
    elif command == "resetflood":
        asyncio.run(resetflood(int(args[0]), int(args[1]), args[2], float(args[3])))
    elif command == "logins":
        asyncio.run(logins(int(args[0]), args[1], args[2], args[3], int(args[4]),
                           float(args[5])))
    elif command == "burst":
        asyncio.run(burst(int(args[0]), args[1], int(args[2]), float(args[3])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
