#!/usr/bin/python3
# The MLLP peer of the connection manager's tests: python3-hl7's asyncio
# MLLP server on 127.0.0.1 and a port of the system's choosing, printed as
# the first line; every message is answered with its acknowledgement (MSA
# "AA" and the message's control id). Runs until it is ended.
import asyncio

from hl7.mllp import start_hl7_server


async def answer(reader, writer):
    try:
        while not writer.is_closing():
            message = await reader.readmessage()
            writer.writemessage(message.create_ack())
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
