#!/usr/bin/env python3
"""velkar_updater_cli --metrics FILE serving two simulated devices plugged in through the plug-in
harness: the file comes to show both services ended complete, passes Prometheus's own
`promtool check metrics`, and a metrics file that cannot be written is said once, as a notice.
Runs inside `plug-harness run`: argv = updater, devsim, mkimage, promtool."""

import os
import re
import signal
import subprocess
import sys
import time

from json_stream import LIMIT_S, PROGRAM_ENV, Stream, firmware_with_image

UPDATER, DEVSIM, MKIMAGE, PROMTOOL = sys.argv[1:5]
HARNESS = os.environ["PLUG_HARNESS"]
PORTS = ["ttyUSB0", "ttyUSB1"]
# How often the file is looked at while the test waits for what it must show.
LOOK_S = 0.02


def samples(text):
    """{(name, labels): value} of the exposition text's sample lines."""
    found = {}
    for line in text.splitlines():
        match = re.fullmatch(r"([a-z_]+)(\{.*\})? (\S+)", line)
        if match:
            found[(match.group(1), match.group(2) or "")] = float(match.group(3))
    return found


def ended_complete(figures):
    return sum(value for (name, labels), value in figures.items()
               if name == "velkar_updater_services_ended_total" and 'ending="completed"' in labels)


def wait_for_file(path, holds, what):
    deadline = time.monotonic() + LIMIT_S
    text = ""
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path, encoding="utf-8") as file:
                text = file.read()
            if holds(samples(text)):
                return text
        time.sleep(LOOK_S)
    raise AssertionError(f"the metrics file never showed {what}; last:\n{text}")


def start(folder, firmware, metrics):
    return subprocess.Popen([UPDATER, "--json", "--firmware", firmware, "--metrics", metrics,
                             "--log", os.path.join(folder, "updates.jsonl")],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, env=PROGRAM_ENV)


def end(updater, stream):
    updater.send_signal(signal.SIGTERM)
    stream.read_to_end()
    assert updater.wait(LIMIT_S) == 128 + signal.SIGTERM


def two_devices_served(folder, firmware, image):
    metrics = os.path.join(folder, "velkar_updater.prom")
    updater = start(folder, firmware, metrics)
    stream = Stream(updater)
    # The ports present when the folder is read are never served: plug only after it.
    stream.wait_for(lambda ls: any(l["event"] == "catalogue_read" for l in ls),
                    "catalogue_read")
    devices = [subprocess.Popen([DEVSIM, "--no-pacing", "--version", "21.1.5", image],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
               for _ in PORTS]
    plugged = []
    for port, device in zip(PORTS, devices):
        plugged += [port, device.stdout.readline().decode().split()[1]]
    subprocess.run([HARNESS, "plug", *plugged], check=True)

    text = wait_for_file(metrics, lambda f: ended_complete(f) == 2 and
                         f[("velkar_updater_devices_in_service", "")] == 0,
                         "both services ended complete")
    figures = samples(text)
    assert figures[("velkar_updater_transfer_duration_seconds_count", "")] == 2, text
    assert figures[("velkar_updater_records_on", "")] == 1, text
    assert any(name == "velkar_updater_image_info" and 'version="21.3.28"' in labels
               for name, labels in figures), text
    checked = subprocess.run([PROMTOOL, "check", "metrics"], input=text.encode(),
                             capture_output=True)
    assert checked.returncode == 0, checked.stdout + checked.stderr
    assert not [l for l in os.listdir(folder) if l.startswith("velkar_updater.prom.")], \
        "a temporary file stayed beside the metrics file"

    end(updater, stream)
    for device in devices:
        assert device.wait(LIMIT_S) == 0, "a device did not get the whole image"
    for port in PORTS:
        subprocess.run([HARNESS, "unplug", port], check=False)


def unwritable_file_said_once(folder, firmware):
    updater = start(folder, firmware, os.path.join(folder, "no-such-folder", "m.prom"))
    stream = Stream(updater)
    stream.wait_for(lambda ls: any(l["event"] == "metrics_off" for l in ls), "metrics_off")
    end(updater, stream)
    said = [l for l in stream.lines if l["event"] == "metrics_off"]
    assert len(said) == 1, said
    assert said[0]["text"].startswith("Metrics are off: "), said


def main():
    folder, firmware, image = firmware_with_image(MKIMAGE, 8192)
    two_devices_served(folder, firmware, image)
    unwritable_file_said_once(folder, firmware)
    print("PASS: two devices ended in the metrics file, checked by promtool; off said once")


if __name__ == "__main__":
    main()
