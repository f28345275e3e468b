#!/usr/bin/env python3
"""Parses an HL7 batch file with python3-hl7, one hl7.parse per message.

The file is split into messages at each segment that starts with "MSH";
only the parse calls are timed. Prints the parse time in seconds.
"""
import sys
import time

import hl7


def main() -> None:
    with open(sys.argv[1], "rb") as f:
        text = f.read().decode("latin-1")  # single-byte text, as the message keeps it
    segments = [s for s in text.replace("\r\n", "\r").replace("\n", "\r").split("\r") if s]
    messages = []
    for segment in segments:
        if segment.startswith("MSH"):
            messages.append([segment])
        elif messages:
            messages[-1].append(segment)
    joined = ["\r".join(m) for m in messages]
    start = time.perf_counter()
    for m in joined:
        hl7.parse(m)
    seconds = time.perf_counter() - start
    print(f"{len(joined)} messages {seconds:.6f}")


if __name__ == "__main__":
    main()
