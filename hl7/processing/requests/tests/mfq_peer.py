#!/usr/bin/python3
# The master-file peer of the request tests: python3-hl7's asyncio MLLP
# server on 127.0.0.1 and a port of the system's choosing, printed as the
# first line. Its folder (the first argument) scripts it:
#   requests.log  every block received is appended, followed by "\n"
#   reply         when present, its lines are the segments after MSH and MSA
#   staff         otherwise an MFQ^M02 is answered with the line "id|STF|..."
#                 (the STF after the first "|") of each QRD-8 id it names
#   stall         when present, each reply waits that many seconds first
#   hold          while present, every reply waits (a test's gate)
#   fail          when present, each reply is an AE with an ERR segment
import asyncio
import os
import sys

import hl7
from hl7.mllp import start_hl7_server

FOLDER = sys.argv[1]


def read(name):
    try:
        with open(os.path.join(FOLDER, name), encoding="latin-1") as f:
            return f.read()
    except FileNotFoundError:
        return None


def staff_for(segments):
    table = {}
    for line in (read("staff") or "").splitlines():
        if "|" in line:
            key, stf = line.split("|", 1)
            table[key] = stf
    out = []
    for segment in segments:
        fields = segment.split("|")
        if fields[0] != "QRD" or len(fields) <= 8:
            continue
        for repetition in fields[8].split("~"):
            key = repetition.split("^")[0]
            if key in table:
                out.append(table[key])
    return out


def log(block):
    with open(os.path.join(FOLDER, "requests.log"), "a", encoding="latin-1") as f:
        f.write(block + "\n")


def answer_to(block):
    segments = [s for s in block.split("\r") if s]
    msh = segments[0].split("|")
    control = msh[9] if len(msh) > 9 else ""
    kind = msh[8] if len(msh) > 8 else ""
    head = ["MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101120000||MFR^M01|R1|P|2.4"]
    if read("fail") is not None:
        return "\r".join(head + ["MSA|AE|" + control, "ERR|^^^207&Lookup failed&HL70357"]) + "\r"
    reply = read("reply")
    if reply is not None:
        body = [line for line in reply.splitlines() if line]
    elif kind == "MFQ^M02":
        body = staff_for(segments)
    else:
        body = []
    return "\r".join(head + ["MSA|AA|" + control] + body) + "\r"


async def answer(reader, writer):
    try:
        while not writer.is_closing():
            block = (await reader.readblock()).decode("latin-1")
            log(block)  # logged on arrival, before any wait
            stall = read("stall")
            if stall:
                await asyncio.sleep(float(stall))
            while read("hold") is not None:
                await asyncio.sleep(0.02)
            writer.writeblock(answer_to(block).encode("latin-1"))
            await writer.drain()
    except asyncio.IncompleteReadError:
        pass
    finally:
        writer.close()


async def main():
    server = await start_hl7_server(answer, host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
