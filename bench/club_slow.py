#!/usr/bin/env python3
"""Slow and idle clients against a running talvern-club, bounded in time.

  bench/club_slow.py --port P --pid PID [--seconds S]

Three attacks in turn, each while a monitor asks /health every 0.25 s on a new
connection: 200 connections sending one byte of a request head per second,
64 keep-alive connections that send one request each and then stay idle, and
one request with 50 MB of header lines (each under 8 KB). Prints the /health
waits and the server's resident memory before and after.
"""
import argparse
import socket
import threading
import time


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return -1


def probe(port, stop, waits):
    while not stop.is_set():
        t0 = time.monotonic()
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
                s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                while s.recv(4096):
                    pass
            waits.append((time.monotonic() - t0) * 1000)
        except OSError:
            waits.append(float("inf"))
        time.sleep(0.25)


def report(name, waits, pid, before):
    done = sorted(w for w in waits if w != float("inf"))
    failed = len(waits) - len(done)
    p50 = done[len(done) // 2] if done else float("nan")
    top = done[-1] if done else float("nan")
    print(f"{name}: /health probes={len(waits)} failed={failed} p50={p50:.0f}ms max={top:.0f}ms"
          f" rss {before:.0f} -> {rss_mb(pid):.0f} MB")


def slow_loris(port, seconds, count=200):
    socks = []
    for _ in range(count):
        try:
            socks.append(socket.create_connection(("127.0.0.1", port), timeout=5))
        except OSError:
            break
    head = b"POST /club/topten HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 1000
    end = time.monotonic() + seconds
    i = 0
    while time.monotonic() < end:
        for s in socks:
            try:
                s.send(head[i % len(head):i % len(head) + 1])
            except OSError:
                pass
        i += 1
        time.sleep(1)
    for s in socks:
        s.close()


def idle_keep_alive(port, seconds, count=64):
    socks = []
    body = b"rgid=25"
    request = (b"POST /club/topten HTTP/1.1\r\nHost: x\r\n"
               b"Content-Type: application/x-www-form-urlencoded\r\n"
               b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
    for _ in range(count):
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(request)
            socks.append(s)
        except OSError:
            break
    time.sleep(seconds)
    for s in socks:
        s.close()


def header_flood(port, seconds, megabytes=50):
    line = b"X-Filler: " + b"a" * 8000 + b"\r\n"
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            s.sendall(b"POST /club/topten HTTP/1.1\r\nHost: x\r\n")
            sent = 0
            end = time.monotonic() + seconds
            while sent < megabytes * 1024 * 1024 and time.monotonic() < end:
                s.sendall(line)
                sent += len(line)
    except OSError:
        pass
    time.sleep(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--seconds", type=float, default=10)
    a = parser.parse_args()
    for name, attack in (("200 slow senders", slow_loris), ("64 idle keep-alive", idle_keep_alive),
                         ("50 MB of header lines", header_flood)):
        before = rss_mb(a.pid)
        stop, waits = threading.Event(), []
        monitor = threading.Thread(target=probe, args=(a.port, stop, waits))
        monitor.start()
        attack(a.port, a.seconds)
        stop.set()
        monitor.join()
        report(name, waits, a.pid, before)


if __name__ == "__main__":
    main()
