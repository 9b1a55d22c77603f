#!/usr/bin/env python3
"""velkar_updater_cli --json serving four simulated devices plugged in through the plug-in
harness, read by a JSON parser: every line is strict UTF-8 JSON, each device's facts come in
order, and SIGTERM mid-transfer ends the program with every cut device's ended and record lines.
Then a reader that goes away ends the program too. Runs inside `plug-harness run`: argv =
updater, devsim, mkimage."""

import json
import os
import signal
import subprocess
import sys

from json_stream import LIMIT_S, PROGRAM_ENV, Stream, firmware_with_image

UPDATER, DEVSIM, MKIMAGE = sys.argv[1:4]
HARNESS = os.environ["PLUG_HARNESS"]
PORTS = [f"/dev/ttyUSB{n}" for n in range(4)]


def of_port(lines, port, event=None):
    return [l for l in lines if l.get("port") == port and (event is None or l["event"] == event)]


def main():
    # 4,096 blocks: a paced line takes far longer than the test needs to see them all begin.
    folder, firmware, image = firmware_with_image(MKIMAGE, 65536)
    record = os.path.join(folder, "updates.jsonl")
    updater = subprocess.Popen([UPDATER, "--json", "--firmware", firmware, "--log", record],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, env=PROGRAM_ENV)
    stream = Stream(updater)
    # The ports present when the folder is read are never served: plug only after it.
    stream.wait_for(lambda ls: any(l["event"] == "catalogue_read" for l in ls), "catalogue_read")

    devices = [subprocess.Popen([DEVSIM, "--time-limit", "240000", "--version", "21.1.5", image],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
               for _ in PORTS]
    ptys = [d.stdout.readline().decode().split()[1] for d in devices]
    plugged = []
    for port, pty in zip(PORTS, ptys):
        plugged += [os.path.basename(port), pty]
    subprocess.run([HARNESS, "plug", *plugged], check=True)

    def all_transferring(lines):
        return all(any(l["block"] > 0 for l in of_port(lines, p, "progress")) for p in PORTS)

    stream.wait_for(all_transferring, "progress past block 0 on every port")
    updater.send_signal(signal.SIGTERM)
    stream.read_to_end()
    status = updater.wait(LIMIT_S)
    assert status == 128 + signal.SIGTERM, status

    lines = stream.lines
    for port in PORTS:
        events = [l["event"] for l in of_port(lines, port)]
        # Each fact once, in the order a service tells them; progress in between.
        told = [e for e in events if e != "progress"]
        assert told == ["port_appeared", "connected", "identified", "image_chosen", "ended",
                        "record"], (port, told)
        appeared = of_port(lines, port, "port_appeared")[0]
        assert appeared["usb_serial"] == "harness-" + os.path.basename(port), appeared
        identified = of_port(lines, port, "identified")[0]
        assert identified["model"] == "VelkarDroneP5" and identified["device_version"] == "21.1.5"
        chosen = of_port(lines, port, "image_chosen")[0]
        assert chosen["file"] == image and chosen["version"] == "21.3.28", chosen
        assert chosen["blocks"] == 4096, chosen
        assert len(chosen["sha256"]) == 64
        progress = of_port(lines, port, "progress")
        assert all(p["of"] == 4096 and 0 <= p["percent"] <= 100 for p in progress), progress
        ended = of_port(lines, port, "ended")[0]
        assert ended["ending"] == "stopped" and ended["completed"] is False, ended
        line = of_port(lines, port, "record")[0]["record"]
        assert line["ending"] == "stopped" and line["image_sha256"] == chosen["sha256"], line
        assert line["program"] == "velkar_updater_cli", line

    # The record file got the same objects.
    with open(record, encoding="utf-8") as kept:
        written = sorted((json.loads(l) for l in kept), key=lambda r: r["port"])
    assert written == sorted((l["record"] for l in lines if l["event"] == "record"),
                             key=lambda r: r["port"]), written

    for device in devices:
        device.kill()
        device.wait()
    for port in PORTS:
        subprocess.run([HARNESS, "unplug", os.path.basename(port)], check=False)
    reader_gone_ends_it(firmware, os.path.join(folder, "other.jsonl"))
    print("PASS: four devices through --json, cut by SIGTERM with their lines; "
          "a closed output ends it")


def reader_gone_ends_it(firmware, record):
    """Standard output closed under it (EPIPE): the program ends by itself, with status 0."""
    updater = subprocess.Popen([UPDATER, "--json", "--firmware", firmware, "--log", record],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    stream = Stream(updater)
    stream.wait_for(lambda ls: any(l["event"] == "catalogue_read" for l in ls), "catalogue_read")
    stream.selector.unregister(updater.stdout)
    updater.stdout.close()
    status = updater.wait(LIMIT_S)
    assert status == 0, status


if __name__ == "__main__":
    main()
