#!/usr/bin/env python3
"""Writes random frames, built independently of our code, for the framing oracle.

Each line: data_type from to payload_hex frame_hex (codes in hex). The CRC comes from
binascii.crc_hqx(data, 0), which is CRC-16/XMODEM, over the header bytes and the payload.
"""
import argparse
import binascii
import random

DEVICE_CODES = [0x00, 0x10, 0x20, 0x30, 0x31, 0x32, 0x33, 0x40, 0x70,
                0x80, 0x81, 0x82, 0xA0, 0xA1, 0xA2, 0xA3, 0xFE, 0xFF]


def random_payload(rng):
    # Many short payloads like the real traffic, some long ones, and plenty of start bytes.
    length = rng.choice([0, 1, 2, 13, 34, rng.randrange(256)])
    return bytes(rng.choice([0x0A, 0x55, rng.randrange(256)]) for _ in range(length))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20211)
    parser.add_argument("output")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    with open(args.output, "w", encoding="ascii") as out:
        for _ in range(args.count):
            data_type = rng.randrange(256)
            sender = rng.choice(DEVICE_CODES)
            receiver = rng.choice(DEVICE_CODES)
            payload = random_payload(rng)
            covered = bytes([data_type, len(payload), sender, receiver]) + payload
            crc = binascii.crc_hqx(covered, 0)
            frame = b"\x0a\x55" + covered + bytes([crc & 0xFF, crc >> 8])
            out.write(f"{data_type:02x} {sender:02x} {receiver:02x} "
                      f"{payload.hex() or '-'} {frame.hex()}\n")


if __name__ == "__main__":
    main()
