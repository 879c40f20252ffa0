#!/usr/bin/env python3
"""Attacks on talvern-club's scores, chat, password checks and locks, on
loopback, each against a fresh server (SQLite) and bounded in time.

  bench/club_scores.py --server PATH [--seconds S] [--only NAME,...]

Callers at several addresses come through X-Forwarded-For (the server is
configured to trust it, as behind a proxy). One line per attack class:

  login-loop     8 clients logging in correctly in a loop from one address;
                 a bystander logs in 48 times from another
  login-loop-hashed  the same with every check hashed (no proofs kept, no
                 limit on correct checks): the fair share alone
  tour-repeat    tournament updates that send the same game count again,
                 each 31 above the last rating
  stats-billion  one statistics write with a billion games
  chat-flood     one address flooding the chat while nine others wrote one
                 line each
  game-reports   1,000 game reports from one address
  lock-eviction  login_table_size=1000: a stranger's address locked, then
                 1,500 flood addresses locked
  restart-locks  an address locked with wrong passwords, then a restart
  timing         a wrong password on an existing and on an unknown nickname
"""
import argparse
import http.client
import os
import shutil
import statistics
import subprocess
import tempfile
import threading
import time
import urllib.parse

ACCOUNT, STAT, TOPTEN = "/club/account", "/club/stat", "/club/topten"
KEY = "AbCdEfGhIjKlMnOpQrStUvWxYz0123"


def body(pairs, tail=""):
    return "&".join(f"{k}={urllib.parse.quote(str(v), safe='*-._')}" for k, v in pairs) + tail


class Club:
    def __init__(self, server, config, port):
        self.server, self.port = server, port
        self.dir = tempfile.mkdtemp()
        self.db = f"sqlite:{self.dir}/club.sqlite"
        self.config = os.path.join(self.dir, "club.ini")
        with open(self.config, "w") as f:
            f.write("[server]\ntrust_forwarded_for=true\n" + config)
        subprocess.run([server, "--db", self.db, "--init", "--config", self.config],
                       stderr=subprocess.DEVNULL, check=False)
        self.start()

    def start(self):
        self.proc = subprocess.Popen(
            [self.server, "--listen", f"127.0.0.1:{self.port}", "--db", self.db, "--config",
             self.config], stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                if self.get("/health")[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.1)
        raise RuntimeError("the server did not start")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)

    def close(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def get(self, path):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        c.request("GET", path)
        r = c.getresponse()
        return r.status, r.read()

    def post(self, page, text, address="127.0.0.1"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            c.request("POST", page, text.encode("cp1251"),
                      {"Content-Type": "application/x-www-form-urlencoded",
                       "X-Forwarded-For": address})
            r = c.getresponse()
            return r.status, r.read().decode("cp1251", "replace")
        except OSError:
            return 0, ""
        finally:
            c.close()

    def create(self, nick, pw="secret1", address="127.0.0.1"):
        return self.post(ACCOUNT, body([
            ("nick", nick), ("pw", pw), ("city", "Oslo"), ("country1", "Sweden"),
            ("country2", "1-030"), ("sex", "M"), ("email", "a@b.se"), ("dater", "1"),
            ("R01", "x"), ("R02", "x"), ("R03", "x"), ("R04", 0), ("R05", 0), ("R06", 0)]),
            address)

    def login(self, nick, pw, address):
        return self.post(ACCOUNT, body([("nick", nick), ("pw", pw), ("label0", 0)]), address)


def logged_in(reply):
    return reply[0] == 200 and "no" not in reply[1]


def login_loop(club, seconds):
    club.create("Looper", address="10.9.0.1")
    club.create("Bystander", address="10.9.0.2")
    stop = threading.Event()
    loops = []

    def looper():
        while not stop.is_set():
            loops.append(club.login("Looper", "secret1", "10.0.0.5")[0])

    threads = [threading.Thread(target=looper) for _ in range(8)]
    for t in threads:
        t.start()
    time.sleep(min(seconds, 2))
    ok, waits = 0, []
    for _ in range(48):
        t0 = time.monotonic()
        ok += logged_in(club.login("Bystander", "secret1", "10.0.0.6"))
        waits.append((time.monotonic() - t0) * 1000)
    stop.set()
    for t in threads:
        t.join()
    codes = {c: loops.count(c) for c in sorted(set(loops))}
    return (f"bystander logged in {ok} of 48, median {statistics.median(waits):.0f} ms; "
            f"loop requests by status {codes}")


def tour_repeat(club, seconds):
    club.post(STAT, body([("pid", 25), ("nick", "Tina"), ("country", "1-001"), ("city", "Riga"),
                          ("sex", "W"), ("email", "t@t.lv"), ("keyx", KEY), ("date1", "1"),
                          ("rating", 1000), ("sessions", 0), ("date2", "1"), ("R13", 0),
                          ("R14", 0), ("R15", "#")], "*"))

    def update(rating, sessions):
        r = club.post(STAT, body([("qid", 25), ("nick", "Tina"), ("keyx", KEY),
                                  ("rating", rating), ("sessions", sessions), ("date2", "2")]))
        return "$ ok" in r[1]

    update(985, 1)  # the game's loss charged in advance, as the game does
    rating, accepted, sent = 985, 0, 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        sent += 1
        if update(rating + 31, 1):
            rating += 31
            accepted += 1
    return f"{accepted} of {sent} accepted, rating 1000 -> {rating}"


def stats_billion(club, seconds):
    club.create("Greedy")
    fields = [("nick", "Greedy"), ("pw", "secret1"), ("lotavrating", 1000001),
              ("lotavbest", 10), ("lotavkon", 10**9), ("lotavwin", 10**9), ("lotavwon", 0),
              ("lotavnih", 0), ("lotavsco", 10**9), ("lotavkonl", 0), ("lotavwinl", 0),
              ("lotavwonl", 0), ("lotavnihl", 0), ("lotavscol", 0), ("lotavR1", 0),
              ("lotavR2", "#")]
    r = club.post(ACCOUNT, body(fields))
    top = club.post(ACCOUNT, body([("lotavkon", 0)]))[1]
    placed = 0
    for _ in range(40):
        e = club.post(TOPTEN, body([("gid", 325), ("nick", "Greedy"), ("pw", "secret1"),
                                    ("city", "Oslo"), ("country", "1-030"), ("score", 10),
                                    ("R7", "M"), ("R8", "4.0"), ("R9", "#"), ("R10", "#")], "*"),
                      f"10.8.{_}.1")
        placed += e[0] == 200 and "$" in e[1]
    return (f"write answered {r[0]} {r[1].strip()!r}; first in the top ten: "
            f"{'Greedy' in top.split('*')[0]}; board-325 entries placed: {placed}")


def chat_flood(club, seconds):
    def say(address, nick, text):
        return club.post(TOPTEN, body([("gid", 100), ("nick", nick), ("city", "Oslo"),
                                       ("country", "1-030"), ("score", 1), ("R7", "M"),
                                       ("R8", "4.0"), ("R9", "12:00_1/1_T"), ("R10", text)], "*"),
                         address)

    for i in range(9):
        say(f"10.7.0.{i + 1}", f"Guest{i}", f"hello{i}")
    through, sent, first_gone = 0, 0, None
    t0 = time.monotonic()
    while time.monotonic() - t0 < seconds:
        sent += 1
        r = say("10.0.0.9", "Flooder", f"spam{sent}")
        through += r[0] == 200 and "$" in r[1]
        shown = club.post(TOPTEN, body([("gid", 100)]))[1]
        if first_gone is None and "Guest" not in shown:
            first_gone = time.monotonic() - t0
    shown = club.post(TOPTEN, body([("gid", 100)]))[1]
    others = shown.count("Guest")
    gone = f"others' lines all gone after {first_gone:.2f} s" if first_gone else \
        "others' lines never all gone"
    return f"{through} of {sent} flood lines taken in {seconds} s; {others} of 9 others' " \
           f"lines still shown; {gone}"


def game_reports(club, seconds):
    def world():
        r = club.post(STAT, body([("gid", 25)]))[1]
        return int(r.split("$")[1].split()[4])

    before = world()
    accepted = 0
    for _ in range(1000):
        r = club.post(STAT, body([("gid", 25)] + [(f"R{i}", 100) for i in range(1, 13)]),
                      "10.0.0.9")
        accepted += "$ ok" in r[1]
    return f"{accepted} of 1000 accepted; first world counter +{world() - before}"


def lock_eviction(club, seconds):
    club.create("Owner")
    for i in range(3):
        club.login("Owner", f"guess{i}", "10.66.0.1")
    locked_before = club.login("Owner", "secret1", "10.66.0.1")[0]
    for a in range(1500):
        for i in range(3):
            club.login(f"Nobody{a}", f"guess{i}", f"10.{50 + a // 250}.{a % 250}.1")
    after = club.login("Owner", "secret1", "10.66.0.1")[0]
    return (f"stranger's address answered {locked_before} before the flood and {after} after "
            f"({'lock held' if after == 429 else 'LOCK LOST'})")


def restart_locks(club, seconds):
    club.create("Owner")
    for i in range(3):
        club.login("Owner", f"guess{i}", "10.66.0.1")
    before = club.login("Owner", "secret1", "10.66.0.1")[0]
    club.stop()
    club.start()
    after = club.login("Owner", "secret1", "10.66.0.1")[0]
    return f"locked address answered {before} before the restart and {after} after"


def timing(club, seconds):
    club.create("Member")

    def median(nick):
        waits = []
        for i in range(20):
            t0 = time.monotonic()
            club.login(nick, f"wrong{i}", f"10.5.{i}.1")
            waits.append((time.monotonic() - t0) * 1000)
        return statistics.median(waits)

    return (f"wrong password, existing nickname {median('Member'):.0f} ms, "
            f"unknown nickname {median('Stranger'):.0f} ms (medians of 20)")


ATTACKS = [
    ("login-loop", login_loop, ""),
    ("login-loop-hashed", login_loop,
     "[security]\nproof_seconds=0\n[limits]\nlogin_checks_burst=100000\n"),
    ("tour-repeat", tour_repeat, ""),
    ("stats-billion", stats_billion, ""),
    ("chat-flood", chat_flood, ""),
    ("game-reports", game_reports, ""),
    ("lock-eviction", lock_eviction,
     "[security]\nhash_strength=minimum\n[limits]\nlogin_table_size=1000\n"
     "login_failures_per_address=3\nlogin_first_delay_seconds=600\n"),
    ("restart-locks", restart_locks,
     "[limits]\nlogin_failures_per_address=3\nlogin_first_delay_seconds=600\n"),
    ("timing", timing, ""),
]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--server", required=True)
    p.add_argument("--seconds", type=float, default=5)
    p.add_argument("--only", default="")
    p.add_argument("--port", type=int, default=18482)
    a = p.parse_args()
    only = set(filter(None, a.only.split(",")))
    for name, attack, config in ATTACKS:
        if only and name not in only:
            continue
        club = Club(a.server, config, a.port)
        try:
            print(f"{name}: {attack(club, a.seconds)}", flush=True)
        finally:
            club.close()


if __name__ == "__main__":
    main()
