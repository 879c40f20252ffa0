#!/usr/bin/env python3
"""Attacks on talvern-club's connection front, on loopback, bounded in time.

  bench/club_front.py --port P --pid PID --attack NAME [--seconds S] [--count N]

Attacks (each while a monitor asks /health every 0.25 s on a new connection
and the server's resident memory is sampled every 0.1 s):
  photos     N connections (64) pipeline GETs of a member's photo and read
             nothing, reconnecting every 10.5 s; a bystander asks
             /get_ip.php over and over and checks that each reply is its own
  help       N connections (40) each send 1,000 pipelined GET /help and
             read nothing
  one-address  N connections (600) from 127.0.0.2 that send a request head
             one byte a second; the monitor asks from 127.0.0.1
  downloads  N slow downloads (16) of /download/big.bin, each read at about
             1 MB/s through a small receive buffer (a download with no
             reply in 10 s is given up)

Prints one line: the attack, whether the server lived, the bystander's
replies (own, foreign, refused, failed), the /health waits and the server's
resident memory before and at most.
"""
import argparse
import os
import socket
import threading
import time

HEALTH = b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def fetch(port, request, source="127.0.0.1", timeout=10):
    """One request on a new connection; the whole reply until the server closes."""
    s = socket.socket()
    s.settimeout(timeout)
    try:
        s.bind((source, 0))
        s.connect(("127.0.0.1", port))
        s.sendall(request)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
    finally:
        s.close()


class Monitor:
    """/health every 0.25 s and the server's memory every 0.1 s."""

    def __init__(self, port, pid):
        self.port, self.pid = port, pid
        self.stop = threading.Event()
        self.waits, self.statuses = [], {}
        self.rss_before = rss_mb(pid)
        self.rss_top = self.rss_before
        self.started, self.died = time.monotonic(), None
        self.threads = [threading.Thread(target=self.probe), threading.Thread(target=self.sample)]
        for t in self.threads:
            t.start()

    def probe(self):
        while not self.stop.is_set():
            t0 = time.monotonic()
            try:
                reply = fetch(self.port, HEALTH, timeout=30)
                status = reply[9:12].decode() if reply.startswith(b"HTTP/1.1 ") else "none"
            except OSError:
                status = "failed"
            self.statuses[status] = self.statuses.get(status, 0) + 1
            if status == "200":
                self.waits.append((time.monotonic() - t0) * 1000)
            time.sleep(0.25)

    def sample(self):
        while not self.stop.is_set():
            self.rss_top = max(self.rss_top, rss_mb(self.pid))
            if self.died is None and not alive(self.pid):
                self.died = time.monotonic() - self.started
            time.sleep(0.1)

    def finish(self):
        self.stop.set()
        for t in self.threads:
            t.join()
        w = sorted(self.waits)
        p50 = w[len(w) // 2] if w else float("nan")
        top = w[-1] if w else float("nan")
        probes = " ".join(f"{k}:{v}" for k, v in sorted(self.statuses.items()))
        return (f"/health {probes} p50={p50:.0f}ms max={top:.0f}ms "
                f"rss {self.rss_before:.0f} -> max {self.rss_top:.0f} MB")


def send_what_fits(s, data, at):
    try:
        return at + s.send(data[at:])
    except BlockingIOError:
        return at


def pipeliners(port, count, request, repeat, seconds, reconnect):
    """Connections that send pipelined requests and never read a byte."""
    end = time.monotonic() + seconds
    burst = request * repeat

    def one():
        while time.monotonic() < end:
            try:
                s = socket.create_connection(("127.0.0.1", port), timeout=5)
            except OSError:
                time.sleep(0.1)
                continue
            s.setblocking(False)
            at, until = 0, min(end, time.monotonic() + reconnect)
            try:
                while time.monotonic() < until:
                    at = send_what_fits(s, burst, at) % len(burst)
                    time.sleep(0.02)
            except OSError:
                pass  # closed by the server: connect again
            s.close()

    threads = [threading.Thread(target=one) for _ in range(count)]
    for t in threads:
        t.start()
    return threads


def bystander(port, seconds, tally):
    """/get_ip.php again and again: its answer is this client's address."""
    end = time.monotonic() + seconds
    request = b"GET /get_ip.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
    while time.monotonic() < end:
        try:
            reply = fetch(port, request, timeout=15)
            head, _, body = reply.partition(b"\r\n\r\n")
            if head.startswith(b"HTTP/1.1 200") and body == b"127.0.0.1\n":
                kind = "own"
            elif head.startswith(b"HTTP/1.1 503"):
                kind = "refused"
            elif reply:
                kind = "foreign"
            else:
                kind = "failed"
        except OSError:
            kind = "failed"
        tally[kind] = tally.get(kind, 0) + 1
        time.sleep(0.05)


def attack_photos(a, tally):
    request = b"GET /club/ava/Bencher.jpg HTTP/1.1\r\nHost: x\r\n\r\n"
    threads = pipeliners(a.port, a.count or 64, request, 50, a.seconds, 10.5)
    bystander(a.port, a.seconds, tally)
    return threads


def attack_help(a, tally):
    threads = pipeliners(a.port, a.count or 40, b"GET /help HTTP/1.1\r\nHost: x\r\n\r\n", 1000,
                         a.seconds, a.seconds)
    bystander(a.port, a.seconds, tally)
    return threads


def attack_one_address(a, tally):
    count, end = a.count or 600, time.monotonic() + a.seconds
    head = b"POST /club/topten HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 100000
    socks = [None] * count
    refused = [0]

    def answered(s):
        s.setblocking(False)
        try:
            data = s.recv(64)
        except BlockingIOError:
            return False
        finally:
            s.settimeout(2)
        if data.startswith(b"HTTP/1.1 503"):
            refused[0] += 1
        return True

    def run():
        i = 0
        while time.monotonic() < end:
            for k in range(count):
                try:
                    if socks[k] is None:
                        s = socket.socket()
                        s.settimeout(2)
                        s.bind(("127.0.0.2", 0))
                        s.connect(("127.0.0.1", a.port))
                        socks[k] = s
                    elif answered(socks[k]):
                        raise OSError("answered or closed")
                    socks[k].send(head[i % len(head):i % len(head) + 1])
                except OSError:
                    if socks[k] is not None:
                        socks[k].close()
                    socks[k] = None
            i += 1
            time.sleep(1)
        for s in socks:
            if s is not None:
                s.close()

    t = threading.Thread(target=run)
    t.start()
    time.sleep(2)  # the flood first
    bystander(a.port, a.seconds - 2, tally)
    t.join()
    tally["flood-refused"] = refused[0]
    return [t]


def attack_downloads(a, tally):
    count, end = a.count or 16, time.monotonic() + a.seconds
    request = b"GET /download/big.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"

    def one():
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        s.settimeout(10)
        got = b""
        try:
            s.connect(("127.0.0.1", a.port))
            s.sendall(request)
            while time.monotonic() < end:
                chunk = s.recv(65536)
                if not chunk:
                    break
                if len(got) < 12:
                    got += chunk[:12]
                time.sleep(0.06)  # about 1 MB/s
        except OSError:
            pass
        finally:
            s.close()
        status = (got[9:12].decode(errors="replace") if got.startswith(b"HTTP/1.1 ")
                  else "no-reply-in-10s")
        tally["download-" + status] = tally.get("download-" + status, 0) + 1

    threads = [threading.Thread(target=one) for _ in range(count)]
    for t in threads:
        t.start()
    return threads


ATTACKS = {"photos": attack_photos, "help": attack_help, "one-address": attack_one_address,
           "downloads": attack_downloads}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--attack", choices=sorted(ATTACKS), required=True)
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--count", type=int, default=0)
    a = parser.parse_args()
    monitor = Monitor(a.port, a.pid)
    tally = {}
    threads = ATTACKS[a.attack](a, tally)
    for t in threads:
        t.join()
    time.sleep(0.2)
    line = monitor.finish()
    bystander_line = " ".join(f"{k}={v}" for k, v in sorted(tally.items()))
    fate = "lived" if monitor.died is None else f"DIED at {monitor.died:.1f}s"
    print(f"{a.attack} x{a.count or 'default'}: server {fate}; {bystander_line}; {line}")


if __name__ == "__main__":
    main()
