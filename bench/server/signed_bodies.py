#!/usr/bin/env python3
"""Writes signed form bodies for the game service, one per line, as the app would sign them.

Every line has its own timestamp, so each may be sent once (the service refuses a repeated
(timestamp, hash) pair). Usage: signed_bodies.py SECRET COUNT name=value ... > bodies.txt
"""
import hashlib
import hmac
import sys
import time
import urllib.parse


def sign(fields, secret):
    text = " ".join(fields[name] for name in sorted(fields, key=lambda n: n.encode()))
    return hmac.new(secret.encode(), text.encode(), hashlib.sha256).hexdigest()


def main():
    secret, count = sys.argv[1], int(sys.argv[2])
    base = dict(arg.split("=", 1) for arg in sys.argv[3:])
    start = int(time.time() * 1000)
    out = sys.stdout
    for i in range(count):
        fields = dict(base, timestamp=str(start + i), app_id="2")
        fields["hash"] = sign(fields, secret)
        out.write(urllib.parse.urlencode(fields, quote_via=urllib.parse.quote) + "\n")


if __name__ == "__main__":
    main()
