# An independent WebSocket server for the game socket's tests: each
# connection in turn ends another way. Prints "port N" once listening, then
# one line per connection: "conn <n> <op>:<channel> <op> ..." or
# "conn <n> refused".
import asyncio
import json
import sys

import websockets

accepted = 0


async def process_request(path, headers):
    global accepted
    accepted += 1
    if accepted == 3:
        print(f"conn {accepted} refused", flush=True)
        return (403, [], b"refused\n")
    return None


async def handler(ws, *unused):
    n = accepted
    seen = []
    for _ in range(2):
        frame = json.loads(await ws.recv())
        op = frame.get("op", "")
        if op == "identify":
            op += ":" + frame.get("channel", "") + ":" + frame.get("token", "")
        seen.append(op)
    print(f"conn {n} " + " ".join(seen), flush=True)
    if n == 1:
        await ws.send(b'{"t":"state","pile":1}')
        await ws.send('{"t":"state","pile":4}')
        await ws.close(1000)
    elif n == 2:
        ws.transport.abort()
    elif n == 4:
        await ws.close(4003)
    elif n == 5:
        await ws.close(4001)
    else:
        await ws.close(1011)


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, process_request=process_request) as server:
        print(f"port {server.sockets[0].getsockname()[1]}", flush=True)
        await asyncio.Future()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
