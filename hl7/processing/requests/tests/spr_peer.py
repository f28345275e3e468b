#!/usr/bin/python3
# The stored-procedure and query peer of the background-request tests:
# python3-hl7's asyncio MLLP server on 127.0.0.1 and a port of the system's
# choosing, printed as the first line. Its folder (the first argument)
# scripts it:
#   requests.log        every block received is appended, followed by "\n"
#   reply.<PROCEDURE>   for an SPQ: the segments after MSH and MSA, one a
#                       line; for LOADFILE first reply.LOADFILE.<Filename>
#   reply.<TYPE>_<EVT>  for any other message (MSH-9, "^" read as "_")
#   stall               when present, each reply waits that many seconds
#                       (the request is logged before)
# Without a reply file the answer is MSH and MSA alone. The default MSH has
# MSH-3 SERVER^1.2.36.1^ISO and MSH-9 ACK; a reply file whose first line
# is an MSH segment replaces it (a query's reply names its own type, as
# ORF^R02 does).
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
    except (FileNotFoundError, IsADirectoryError):
        return None


def fields_of(segments, seg_id):
    for segment in segments:
        fields = segment.split("|")
        if fields[0] == seg_id:
            return fields
    return None


def log(block):
    with open(os.path.join(FOLDER, "requests.log"), "a", encoding="latin-1") as f:
        f.write(block + "\n")


def answer_to(block):
    segments = [s for s in block.split("\r") if s]
    msh = fields_of(segments, "MSH") or []
    control = msh[9] if len(msh) > 9 else ""
    kind = msh[8] if len(msh) > 8 else ""
    names = []
    spr = fields_of(segments, "SPR")
    if kind.startswith("SPQ") and spr is not None:
        procedure = spr[3].split("^")[0] if len(spr) > 3 else ""
        if procedure == "LOADFILE" and len(spr) > 4:
            names.append("reply.LOADFILE." + spr[4].split("~")[0].split("^")[1].split("&")[0])
        names.append("reply." + procedure)
    else:
        names.append("reply." + kind.replace("^", "_"))
    reply = None
    for name in names:
        reply = read(name)
        if reply is not None:
            break
    body = [line for line in (reply or "").splitlines() if line]
    msh = "MSH|^~\\&|SERVER^1.2.36.1^ISO|HOSP|ZUDAZ|HOME|20260101120000||ACK|R1|P|2.4"
    if body and body[0].startswith("MSH|"):
        msh = body.pop(0)
    head = [msh, "MSA|AA|" + control]
    return "\r".join(head + body) + "\r"


async def answer(reader, writer):
    try:
        while not writer.is_closing():
            block = (await reader.readblock()).decode("latin-1")
            # Logged on arrival: a stalled reply is already seen as sent.
            log(block)
            stall = read("stall")
            if stall:
                await asyncio.sleep(float(stall))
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
