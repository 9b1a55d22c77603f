#!/usr/bin/env python3
"""Asks URL again and again, in this one process, until it answers (and, given a CONDITION, until
the `data` of its JSON answer satisfies that Python expression); writes the last answer to OUT.
Gives up after TIMEOUT seconds, or at once when the server PID has ended.

Usage: poll.py URL OUT [--condition EXPR] [--pid PID] [--timeout SECONDS]
Exit status: 0 answered, 1 never answered (or never as asked), 2 the server ended.
"""
import argparse
import json
import os
import sys
import time
import urllib.request

parser = argparse.ArgumentParser()
parser.add_argument("url")
parser.add_argument("out")
parser.add_argument("--condition")
parser.add_argument("--pid", type=int)
parser.add_argument("--timeout", type=float, default=60)
args = parser.parse_args()


def satisfied(body):
    if args.condition is None:
        return True
    try:
        return bool(eval("(" + args.condition + ")", {"data": json.loads(body)["data"]}))
    except (ValueError, KeyError, IndexError, TypeError):
        return False


def server_ended():
    if args.pid is None:
        return False
    try:
        os.kill(args.pid, 0)
        return False
    except ProcessLookupError:
        return True


deadline = time.monotonic() + args.timeout
body = ""
while True:
    try:
        body = urllib.request.urlopen(args.url, timeout=5).read().decode()
        if satisfied(body):
            break
    except OSError:
        pass
    if server_ended():
        sys.exit(2)
    if time.monotonic() >= deadline:
        with open(args.out, "w") as out:
            out.write(body)
        sys.exit(1)
    time.sleep(0.05)
with open(args.out, "w") as out:
    out.write(body)
