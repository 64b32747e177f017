#!/usr/bin/env python3
"""Clients of the single-instance socket that misbehave, for the fault table.

instance_client.py stall SOCKET: three clients that stall (one says nothing, one
sends half a connection request, one half an execute request once connected); prints
"ready" once all are in, then "dropped WHAT" each time the program drops one, which
is then replaced by a new one of its kind.

instance_client.py oversized SOCKET: one client announces a topic of 2 GB, another
(once connected) data of 2 GB, each followed by a little of it; prints "WHAT: CODES"
with the codes the program answered and "closed" once it closed the connection.
"""
import select
import socket
import struct
import sys
import time

CONNECT, EXECUTE, FAIL = 10, 1, 9
TOPIC = b"MULTI_INSTANCES"
CONNECT_REQUEST = bytes([CONNECT]) + struct.pack("<I", len(TOPIC)) + TOPIC
PATIENCE = 600  # seconds: the caller ends this script long before


def say(text):
    print(text, flush=True)


def client(path):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    return sock


def answers(sock):
    """The codes the server sends until it closes the connection."""
    codes = []
    sock.settimeout(PATIENCE)
    while True:
        try:
            data = sock.recv(64)
        except socket.timeout:
            return " ".join(map(str, codes)) + " no end"
        except OSError:  # reset: closed with the client's bytes unread
            data = b""
        if not data:
            return " ".join(map(str, codes)) + " closed"
        codes.extend(data)


def stalled(path, kind):
    """A new client of the kind, stalled."""
    sock = client(path)
    if kind == "half a connection request":
        sock.sendall(CONNECT_REQUEST[:3])
    elif kind == "half an execute request":
        sock.sendall(CONNECT_REQUEST)
        sock.settimeout(PATIENCE)
        if sock.recv(1) != bytes([CONNECT]):
            raise SystemExit("not connected")
        sock.sendall(bytes([EXECUTE, 17]) + struct.pack("<I", 20) + b"capture=")
    return sock


def stall(path):
    kinds = ["silent", "half a connection request", "half an execute request"]
    waiting = {stalled(path, kind): kind for kind in kinds}
    say("ready")
    # Each one the program drops is replaced, so that it always has all three.
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        ready, _, _ = select.select(list(waiting), [], [], 1)
        for sock in ready:
            try:
                data = sock.recv(64)
            except OSError:
                data = b""
            if not data:
                kind = waiting.pop(sock)
                sock.close()
                say("dropped " + kind)
                waiting[stalled(path, kind)] = kind


def oversized(path):
    big = struct.pack("<I", 0x80000000)
    topic = client(path)
    topic.sendall(bytes([CONNECT]) + big + b"x" * 4096)
    say("topic: " + answers(topic))
    data = client(path)
    data.sendall(CONNECT_REQUEST)
    data.settimeout(PATIENCE)
    if data.recv(1) != bytes([CONNECT]):
        say("data: not connected")
        return
    data.sendall(bytes([EXECUTE, 17]) + big + b"x" * 4096)
    say("data: " + answers(data))


if __name__ == "__main__":
    {"stall": stall, "oversized": oversized}[sys.argv[1]](sys.argv[2])
