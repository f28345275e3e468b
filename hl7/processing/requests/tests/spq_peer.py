#!/usr/bin/python3
# The MLLP peer of the request tests: python3-hl7's asyncio MLLP server on
# 127.0.0.1 and a port of the system's choosing, printed as the first line.
# It answers each block by the first message's MSH-9 as the script below
# says, and names in MSA-3 the MSH-10 of every message of the block.
import asyncio

import hl7
from hl7.mllp import start_hl7_server

REPLIES = {
    "SPQ^Z01": ["QAK|IPOSTCODE|OK", "RDF|2|City^ST^20~State^ST^3", "RDT|Cairns|QLD", "RDT|Edmonton|QLD"],
    "SPQ^Z02": ["QAK|IPOSTCODE|NF"],
    "ADT^A01": [],
}


def answer_to(block):
    messages = ["MSH" + part for part in block.split("\rMSH") if part]
    messages[0] = messages[0][3:] if messages[0].startswith("MSHMSH") else messages[0]
    ids = []
    for text in messages:
        fields = text.split("\r")[0].split("|")
        ids.append(fields[9] if len(fields) > 9 else "")
    first = messages[0].split("\r")[0].split("|")
    kind = first[8] if len(first) > 8 else ""
    code = "AA" if kind in REPLIES else "AE"
    segments = ["MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101120000||ACK|R1|P|2.4",
                "MSA|" + code + "|" + ids[0] + "|" + ",".join(ids)]
    segments += REPLIES.get(kind, ["ERR|^^^207&Unknown message&HL70357"])
    return "\r".join(segments) + "\r"


async def answer(reader, writer):
    try:
        while not writer.is_closing():
            block = (await reader.readblock()).decode("latin-1")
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
