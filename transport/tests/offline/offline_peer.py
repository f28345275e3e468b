#!/usr/bin/python3
# The messaging server of the offline server's tests: python3-hl7's asyncio
# MLLP server on 127.0.0.1, on the port given (0: one of the system's
# choosing), printed as the first line. Its folder (the first argument)
# scripts it, read at every message:
#   requests.log      one line per message received: MSH-10, a tab, and
#                     "whole" when its last segment is "NTE|1||END <MSH-10>",
#                     else "torn"
#   ack               the MSA-1 to answer ("AA" when missing)
#   silent            when present, no reply is sent (the message is logged)
#   stall             when present, each reply waits a random time of up to
#                     that many seconds (after the log)
#   reply.<PROCEDURE> for an SPQ: the segments after MSH and MSA, one a line
#   lists.log         for an SPQ: one line per call, the SPR segment
import asyncio
import os
import random
import sys

from hl7.mllp import start_hl7_server

FOLDER = sys.argv[1]
PORT = int(sys.argv[2]) if len(sys.argv) > 2 else 0


def read(name):
    try:
        with open(os.path.join(FOLDER, name), encoding="latin-1") as f:
            return f.read()
    except (FileNotFoundError, IsADirectoryError):
        return None


def append(name, line):
    with open(os.path.join(FOLDER, name), "a", encoding="latin-1") as f:
        f.write(line + "\n")
        f.flush()
        os.fsync(f.fileno())


def fields_of(segments, seg_id):
    for segment in segments:
        fields = segment.split("|")
        if fields[0] == seg_id:
            return fields
    return None


def answer_to(block):
    segments = [s for s in block.split("\r") if s]
    msh = fields_of(segments, "MSH") or []
    control = msh[9] if len(msh) > 9 else ""
    kind = msh[8] if len(msh) > 8 else ""
    body = []
    spr = fields_of(segments, "SPR")
    if kind.startswith("SPQ") and spr is not None:
        append("lists.log", "|".join(spr))
        procedure = spr[3].split("^")[0] if len(spr) > 3 else ""
        body = [line for line in (read("reply." + procedure) or "").splitlines() if line]
    else:
        whole = segments and segments[-1] == "NTE|1||END " + control
        append("requests.log", control + "\t" + ("whole" if whole else "torn"))
    ack = (read("ack") or "AA").strip()
    head = ["MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101120000||ACK|R1|P|2.4", "MSA|" + ack + "|" + control]
    return "\r".join(head + body) + "\r"


async def answer(reader, writer):
    try:
        while not writer.is_closing():
            block = (await reader.readblock()).decode("latin-1")
            reply = answer_to(block)
            if read("silent") is not None:
                continue
            stall = read("stall")
            if stall is not None:
                await asyncio.sleep(random.uniform(0, float(stall.strip() or "0")))
            writer.writeblock(reply.encode("latin-1"))
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    finally:
        writer.close()


async def main():
    server = await start_hl7_server(answer, host="127.0.0.1", port=PORT)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
