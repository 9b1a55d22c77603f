"""What the plug-in tests that drive velkar_updater_cli --json share: a firmware folder with one
image, and the program's standard output read as the line's automation reads it, one strict UTF-8
JSON object a line."""

import json
import os
import selectors
import subprocess
import tempfile
import time

# A loaded machine stretches every step; this bounds each wait, never paces the test.
LIMIT_S = 120
# The program's environment: no metrics file unless the test names one with --metrics, so that a
# test run by hand never writes in the machine's own node_exporter folder.
PROGRAM_ENV = {**os.environ, "VELKAR_METRICS_FILE": ""}


def firmware_with_image(mkimage, size):
    """A new folder holding firmware/p5.bin, a VelkarDroneP5 image 21.3.28 of `size` bytes:
    returns the folder, the firmware folder and the image."""
    folder = tempfile.mkdtemp()
    firmware = os.path.join(folder, "firmware")
    os.mkdir(firmware)
    image = os.path.join(firmware, "p5.bin")
    subprocess.run([mkimage, "--model", "VelkarDroneP5", "--image-version", "21.3.28",
                    "--size", str(size), image], check=True)
    return folder, firmware, image


class Stream:
    """The program's standard output, one parsed object per line."""

    def __init__(self, process):
        self.process = process
        self.pending = b""
        self.lines = []
        self.selector = selectors.DefaultSelector()
        self.selector.register(process.stdout, selectors.EVENT_READ)
        self.closed = False

    def read_some(self, deadline):
        if not self.selector.select(max(0.0, deadline - time.monotonic())):
            return
        chunk = os.read(self.process.stdout.fileno(), 65536)
        if not chunk:
            self.closed = True
            return
        self.pending += chunk
        *whole, self.pending = self.pending.split(b"\n")
        for raw in whole:
            # Strict: a byte that is not UTF-8 fails the test here.
            self.lines.append(json.loads(raw.decode("utf-8", errors="strict")))

    def wait_for(self, done, what):
        deadline = time.monotonic() + LIMIT_S
        while not done(self.lines):
            if self.closed or time.monotonic() > deadline:
                raise AssertionError(f"never came: {what}; last lines: {self.lines[-5:]}")
            self.read_some(deadline)

    def read_to_end(self):
        deadline = time.monotonic() + LIMIT_S
        while not self.closed:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end")
            self.read_some(deadline)
