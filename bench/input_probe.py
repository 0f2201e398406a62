#!/usr/bin/env python3
"""Tries the game's outside inputs bad, many times, and tabulates what happened.

Each try runs the real binary headless (any build; the sanitizer build also reports memory
faults) with one bad input: a map file, a damaged tile index, a misbehaving gpsd, a replayed
NMEA log with corrupted sentences, a file mode or a planted link in the data folder, a bad save,
data set or script (truncated, garbage, empty, huge, a folder). A try is
"clean" when the game ends by itself in time with the exit code that fits, prints no sanitizer
report, and the check of that case holds (the avatar was not moved by a bad report, a link's
target is untouched, a damaged index gives the same map as a good one, ...).

Usage: bench/input_probe.py [--build build/sanitize] [--only CATEGORY] [--seed N]
Needs root for the nearly-full-disk case (a small tmpfs); it is skipped otherwise.
"""
import argparse
import collections
import gzip
import json
import os
import random
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHIPPED = os.path.join(ROOT, "data", "maps", "liechtenstein.osm.pbf")
NMEA = os.path.join(ROOT, "..", "shared", "data", "nmea", "haicom-305N.log")
VADUZ = (47.1410, 9.5209)
SANITIZER = re.compile(r"AddressSanitizer|runtime error:|LeakSanitizer|double free|Segmentation")

results = collections.OrderedDict()  # category -> Counter of outcomes
notes = collections.defaultdict(list)


def record(category, outcome, detail=""):
    results.setdefault(category, collections.Counter())[outcome] += 1
    if outcome != "clean" and detail:
        notes[category].append(detail)


last_peak_mb = 0.0  # peak resident memory of the last run_game, from /usr/bin/time
verbose_flag = {}  # binary -> ["--verbose"] where the build keeps info lines off the terminal without it


def every_line(binary):
    """The checks read the game's info lines, which newer builds print only with --verbose."""
    if binary not in verbose_flag:
        usage = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
        verbose_flag[binary] = ["--verbose"] if "--verbose" in usage else []
    return verbose_flag[binary]


def run_game(binary, args, timeout, env=None):
    """Runs the game; returns (exit code or 'hang', seconds, stdout+stderr)."""
    global last_peak_mb
    start = time.monotonic()
    rss = tempfile.NamedTemporaryFile(prefix="purrsuit-probe-rss-", delete=False)
    rss.close()
    proc = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", rss.name, binary, "--headless",
                             *every_line(binary), *args],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        code = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        code = "hang"
    try:
        last_peak_mb = int(open(rss.name).read().split()[-1]) / 1024
    except (ValueError, IndexError):
        last_peak_mb = 0.0
    os.unlink(rss.name)
    text = out.decode("utf-8", "replace")
    # /usr/bin/time reports a child's death by signal in its own words; keep it as a crash.
    m = re.search(r"Command terminated by signal (\d+)", text)
    if m and code != "hang":
        code = -int(m.group(1))
    return code, time.monotonic() - start, text


def judge(category, name, code, out, expect_code=0, check=None):
    if code == "hang":
        record(category, "hang", name)
    elif SANITIZER.search(out):
        record(category, "sanitizer", f"{name}: {SANITIZER.search(out).group(0)}")
    elif isinstance(code, int) and code < 0:
        record(category, "crash", f"{name}: signal {-code}")
    elif code != expect_code:
        record(category, "wrong exit", f"{name}: exit {code}")
    elif check is not None and not check(out):
        record(category, "wrong result", name)
    else:
        record(category, "clean")


def map_script(folder):
    path = os.path.join(folder, "probe.script")
    with open(path, "w") as f:
        f.write("scene LodingScene\nscene MapScene 30\nregister Probe boy\nfix 47.1410 9.5209\nwait 2\ndump map\nquit\n")
    return path


def dump_map(out):
    return "\n".join(line for line in out.splitlines() if line.startswith(("tile", "map", " ")))


# --- bad map files ---------------------------------------------------------------------------
def osm_xml(nodes, ways=()):
    body = ['<?xml version="1.0"?>', '<osm version="0.6">']
    for nid, lat, lon in nodes:
        body.append(f'<node id="{nid}" lat="{lat}" lon="{lon}"/>')
    for wid, refs, tags in ways:
        body.append(f'<way id="{wid}">' + "".join(f'<nd ref="{r}"/>' for r in refs) +
                    "".join(f'<tag k="{k}" v="{v}"/>' for k, v in tags) + "</way>")
    body.append("</osm>")
    return "\n".join(body) + "\n"


def bad_maps(folder, rng):
    """Yields (name, path) of bad map files made in `folder`."""
    def put(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return name, path

    for ext in (".osm", ".osm.pbf", ".osm.gz", ".osm.bz2"):
        yield put("empty" + ext, b"")
        for i in range(3):
            yield put(f"garbage{i}" + ext, bytes(rng.getrandbits(8) for _ in range(rng.randint(1, 4096))))
    shipped = open(SHIPPED, "rb").read()
    for i in range(8):
        yield put(f"cut{i}.osm.pbf", shipped[: rng.randint(1, len(shipped) - 1)])
    for i in range(4):
        data = bytearray(shipped)
        for _ in range(16):
            data[rng.randrange(len(data))] = rng.getrandbits(8)
        yield put(f"flipped{i}.osm.pbf", bytes(data))
    road = [("highway", "residential")]
    for value in ("1e400", "-1e400", "nan", "inf", "91", "-90.5", "", "abc", "1e-400", "47.1.4", "0x2F"):
        xml = osm_xml([(1, value, 9.52), (2, 47.14, 9.52)], [(3, [1, 2], road)])
        yield put(f"lat_{value or 'empty'}.osm", xml)
    xml = osm_xml([(1, 47.14, "181"), (2, 47.14, 9.52)], [(3, [1, 2], road)])
    yield put("lon_181.osm", xml)
    xml = osm_xml([(1, 47.14, 9.52)], [(3, [1, 99], road)])
    yield put("missing_node.osm", xml)
    xml = osm_xml([(9223372036854775807, 47.14, 9.52), (-5, 47.15, 9.53)], [(3, [9223372036854775807, -5], road)])
    yield put("extreme_ids.osm", xml)
    yield put("not_xml.osm", "this is not a map\n" * 100)
    yield put("gz_cut.osm.gz", gzip.compress(osm_xml([(1, 47.14, 9.52)]).encode())[:20])
    # A zigzag way across the whole country, and big rings: small files, huge tile counts.
    nodes = [(i + 1, 47.0 + (i % 2) * 0.3, 9.4 + (i / 2000) * 0.3) for i in range(2000)]
    yield put("zigzag.osm", osm_xml(nodes, [(1, [n[0] for n in nodes], road)]))
    ring_nodes, ring_ways = [], []
    for r in range(60):
        base = r * 5
        corners = [(46.0, 8.0), (46.0, 11.0), (48.0, 11.0), (48.0, 8.0)]
        for k, (la, lo) in enumerate(corners):
            ring_nodes.append((base + k + 1, la + r * 0.001, lo))
        ring_ways.append((r + 1, [base + 1, base + 2, base + 3, base + 4, base + 1], [("landuse", "forest")]))
    yield put("rings.osm", osm_xml(ring_nodes, ring_ways))
    os.mkdir(os.path.join(folder, "directory.osm.pbf"))
    yield "directory.osm.pbf", os.path.join(folder, "directory.osm.pbf")
    os.mkfifo(os.path.join(folder, "fifo.osm"))
    yield "fifo.osm", os.path.join(folder, "fifo.osm")
    os.symlink("/dev/zero", os.path.join(folder, "device.osm"))
    yield "device.osm", os.path.join(folder, "device.osm")
    os.symlink("loop.osm", os.path.join(folder, "loop.osm"))
    yield "loop.osm", os.path.join(folder, "loop.osm")
    yield "missing.osm", os.path.join(folder, "missing.osm")


def probe_bad_maps(binary, work, rng):
    folder = os.path.join(work, "maps")
    os.mkdir(folder)
    # What the shipped map costs in this build (the sanitizers multiply memory): the yardstick.
    run_game(binary, ["--location", "47.14,9.52", "--quit-on-scene", "MapScene", "--frames", "3000",
                      "--map", SHIPPED, "--data-dir", os.path.join(work, "data-shipped")], 300)
    peak_limit = 2 * last_peak_mb + 100
    for name, path in bad_maps(folder, rng):
        data = os.path.join(work, "data-" + name)
        code, seconds, out = run_game(binary, ["--location", "47.14,9.52", "--quit-on-scene", "MapScene",
                                               "--frames", "3000", "--map", path, "--data-dir", data], 120)
        index_mb = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(data) for f in fs) / 1e6 \
            if os.path.isdir(data) else 0

        peak = last_peak_mb

        def check(out, name=name, index_mb=index_mb, seconds=seconds, peak=peak, peak_limit=peak_limit):
            # Nothing a bad file holds costs more than the shipped map would; a file of two nodes
            # a few metres apart in Vaduz never spreads over more than a few tiles.
            tiles = re.search(re.escape(name) + r" in [\d.]+ s: .* on (\d+) tiles", out)
            spread = name.startswith(("lat_", "lon_")) and tiles is not None and int(tiles.group(1)) > 4
            return index_mb < 64 and seconds < 30 and peak < peak_limit and not spread
        judge("bad map files", name, code, out, 0, check)
        shutil.rmtree(data, ignore_errors=True)


# --- damaged tile index ----------------------------------------------------------------------
def probe_damaged_index(binary, work, rng, tries):
    template = os.path.join(work, "index-template")
    script = map_script(work)
    code, _, good = run_game(binary, ["--script", script, "--data-dir", template], 300)
    if code != 0:
        record("damaged tile index", "setup failed", good[-400:])
        return
    expected = dump_map(good)
    damages = ["flip", "flip16", "zero64", "swap"]
    index_dir = os.path.join(template, "map-index")
    good_blob = open(os.path.join(index_dir, [f for f in os.listdir(index_dir) if f.startswith("liechtenstein")][0]),
                     "rb").read()
    # Records of central Vaduz, which the 5x5 tiles around the fix read: found by their names.
    targets = [m.start() for n in ("Städtle", "Äulestrasse") for m in re.finditer(n.encode(), good_blob)]
    broken = re.compile(r"tile index .*(unreadable|damaged|broken|moved aside)", re.I)
    for t in range(tries):
        data = os.path.join(work, f"index-{t}")
        shutil.copytree(template, data)
        index_dir = os.path.join(data, "map-index")
        path = os.path.join(index_dir, [f for f in os.listdir(index_dir) if f.startswith("liechtenstein")][0])
        blob = bytearray(good_blob)
        kind = damages[t % len(damages)]
        pos = targets[t % len(targets)] + rng.randrange(-48, 16)
        if kind == "flip":
            blob[pos] ^= 1 << rng.randrange(8)
        elif kind == "flip16":
            for k in range(16):
                blob[pos + k] ^= 0xFF
        elif kind == "zero64":
            blob[pos:pos + 64] = bytes(64)
        else:
            blob[pos:pos + 8], blob[pos + 40:pos + 48] = blob[pos + 40:pos + 48], blob[pos:pos + 8]
        open(path, "wb").write(blob)
        code, _, out = run_game(binary, ["--script", script, "--data-dir", data], 300)
        judge("damaged tile index", f"{kind}@{pos}", code, out, 0,
              lambda o: dump_map(o) == expected and broken.search(o) is not None)
        shutil.rmtree(data, ignore_errors=True)


# --- a misbehaving gpsd ----------------------------------------------------------------------
VERSION = b'{"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14}\n'


def tpv(lat, lon, **extra):
    report = {"class": "TPV", "device": "/dev/probe", "mode": 3, "status": 1, "lat": lat, "lon": lon,
              "time": "2026-01-01T00:00:00.000Z"}
    report.update(extra)
    return json.dumps(report, separators=(",", ":"))


class FakeGpsd(threading.Thread):
    """Listens on a free port and plays `behaviour(conn)` to every client."""

    def __init__(self, behaviour):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.behaviour = behaviour
        self.stop = False
        self.start()

    def run(self):
        self.sock.settimeout(0.2)
        while not self.stop:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                continue
            threading.Thread(target=self.serve, args=(conn,), daemon=True).start()

    def serve(self, conn):
        try:
            self.behaviour(conn)
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self.stop = True
        self.sock.close()


def watched(conn):
    conn.sendall(VERSION)
    conn.settimeout(2)
    try:
        conn.recv(512)
    except socket.timeout:
        pass


def lines(report_lines, repeat=1, pause=0.05, then_wait=30, after=0.0):
    def behaviour(conn):
        watched(conn)
        time.sleep(after)
        for _ in range(repeat):
            for line in report_lines:
                conn.sendall((line if isinstance(line, bytes) else line.encode()) + b"\n")
                time.sleep(pause)
        time.sleep(then_wait)
    return behaviour


def gpsd_behaviours(rng):
    good = tpv(*VADUZ)
    yield "silent", lambda conn: time.sleep(30)
    yield "closes at once", lambda conn: None
    yield "garbage", lines([bytes(rng.getrandbits(8) for _ in range(4096)) for _ in range(20)])
    yield "endless line", lines([b"{" + b"x" * (4 << 20)])
    yield "invalid json", lines(['{"class":"TPV","lat":', '{{{{', '"class":"TPV"}', good])
    yield "wrong classes", lines(['{"class":"SKY"}', '{"class":"DEVICES","devices":[]}', '{"class":"ERROR"}', good])
    yield "slow drip", lambda conn: (watched(conn), [conn.sendall(bytes([c])) or time.sleep(0.01)
                                                     for c in (good + "\n").encode()], time.sleep(30))
    yield "flood", lines([good] * 2000, repeat=5, pause=0)
    yield "streams until quit", lines([good, tpv(VADUZ[0] + 1e-5, VADUZ[1])], repeat=1000, pause=0.01)
    yield "version only", lambda conn: (conn.sendall(VERSION), time.sleep(30))


def origin_of(out):
    m = re.search(r"Map origin: \S+ \(fix (-?[\d.]+), (-?[\d.]+)\)", out)
    return (float(m.group(1)), float(m.group(2))) if m else None


def origins(out):
    return [(float(a), float(b)) for a, b in re.findall(r"Map origin: \S+ \(fix (-?[\d.]+), (-?[\d.]+)\)", out)]


def near_vaduz(origin):
    return origin is None or (abs(origin[0] - VADUZ[0]) < 0.01 and abs(origin[1] - VADUZ[1]) < 0.01)


def game_on_gpsd(binary, work, port, seconds=3, extra=()):
    # A data folder whose map index is built, so the map comes up at once.
    gpsd_template = os.path.join(work, "gpsd-template")
    if not os.path.isdir(gpsd_template):
        run_game(binary, ["--location", "47.14,9.52", "--quit-on-scene", "MapScene", "--frames", "3000",
                          "--data-dir", gpsd_template], 300)
    data = tempfile.mkdtemp(dir=work)
    os.rmdir(data)
    shutil.copytree(gpsd_template, data)
    frames = str(int(seconds * 60))  # the real clock: 60 frames a second
    result = run_game(binary, ["--gpsd", f"127.0.0.1:{port}", "--frames", frames, "--data-dir", data, *extra], seconds + 30)
    shutil.rmtree(data, ignore_errors=True)
    return result


def probe_gpsd(binary, work, rng):
    # The same run against a gpsd that behaves: how long 3 s of frames take in this build.
    server = FakeGpsd(lines([tpv(*VADUZ)]))
    _, baseline, _ = game_on_gpsd(binary, work, server.port)
    server.close()
    for name, behaviour in gpsd_behaviours(rng):
        server = FakeGpsd(behaviour)
        code, seconds, out = game_on_gpsd(binary, work, server.port)
        server.close()
        # Quitting must not wait for the silent or slow peer.
        judge("misbehaving gpsd", name, code, out, 0,
              lambda o, s=seconds: near_vaduz(origin_of(o)) and s < baseline + 2)
    # SIGTERM while reports stream.
    for t in range(3):
        server = FakeGpsd(lines([tpv(*VADUZ)], repeat=100000, pause=0.002))
        data = tempfile.mkdtemp(dir=work)
        proc = subprocess.Popen([binary, "--headless", *every_line(binary), "--gpsd", f"127.0.0.1:{server.port}",
                                 "--data-dir", data],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        time.sleep(1.5 + t * 0.37)
        proc.send_signal(signal.SIGTERM)
        try:
            out, _ = proc.communicate(timeout=10)
            code = proc.returncode
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            out, _ = proc.communicate()
            code = "hang"
        server.close()
        judge("misbehaving gpsd", f"SIGTERM {t}", code, out.decode("utf-8", "replace"), 0)
        shutil.rmtree(data, ignore_errors=True)


def bad_reports():
    """One bad TPV each, as raw JSON text: none of them may place the avatar."""
    base = {"class": "TPV", "device": "/dev/probe", "mode": 3, "status": 1, "time": "2026-01-01T00:00:00.000Z"}
    raw_numbers = ["0x2F", "-", "+", "-Infinity", "Infinity", "NaN", "1e400", "-1e400", '"47.1"', "null", "true",
                   "[]", "{}", "1.2.3", "--47", "47e", ".", "4 7", "''"]
    for token in raw_numbers:
        yield f"lat {token}", '{"class":"TPV","device":"/dev/probe","mode":3,"status":1,"lat":%s,"lon":9.5209}' % token
        yield f"lon {token}", '{"class":"TPV","device":"/dev/probe","mode":3,"status":1,"lat":47.1410,"lon":%s}' % token
    for lat, lon in ((91, 9.5), (-90.0001, 9.5), (47.1, 180.0001), (47.1, -181)):
        yield f"range {lat},{lon}", json.dumps({**base, "lat": lat, "lon": lon}, separators=(",", ":"))
    for mode, status in ((1, 1), (0, 1), (3, 0), (3, 7), (3, 8)):
        yield f"mode {mode} status {status}", json.dumps({**base, "mode": mode, "status": status, "lat": 10.0, "lon": 10.0}, separators=(",", ":"))


def probe_bad_reports(binary, work):
    good = tpv(*VADUZ)
    for name, bad in bad_reports():
        # The bad report comes first once the map is up: if it were taken, it would fix the origin.
        server = FakeGpsd(lines([bad, good, good, good], pause=0.4, after=2.0))
        code, _, out = game_on_gpsd(binary, work, server.port, seconds=4.5)
        server.close()
        judge("single bad reports", name, code, out, 0,
              lambda o: origins(o) and all(near_vaduz(x) for x in origins(o)))


# --- corrupted NMEA through gpsfake ----------------------------------------------------------
def nmea_checksum(body):
    c = 0
    for ch in body.encode():
        c ^= ch
    return f"{c:02X}"


def corrupt_nmea(text, rng, kind):
    out = []
    for line in text.splitlines():
        if line.startswith("$") and "*" in line and rng.random() < 0.3:
            body = line[1:line.index("*")]
            fields = body.split(",")
            if kind == "negative degrees" and fields[0].endswith("RMC") and len(fields) > 5 and fields[3] and fields[5]:
                fields[3], fields[5] = "-" + fields[3], "-" + fields[5]
                body = ",".join(fields)
                line = "$" + body + "*" + nmea_checksum(body)
            elif kind == "flipped chars":
                pos = rng.randrange(1, len(line))
                line = line[:pos] + chr(rng.randrange(32, 127)) + line[pos + 1:]
            elif kind == "cut lines":
                line = line[: rng.randrange(1, len(line))]
            elif kind == "huge numbers" and len(fields) > 5 and fields[3]:
                fields[3] = "9" * 40
                body = ",".join(fields)
                line = "$" + body + "*" + nmea_checksum(body)
        out.append(line)
    return "\n".join(out) + "\n"


def probe_nmea(binary, work, rng):
    if not shutil.which("gpsfake") or not os.path.exists(NMEA):
        record("corrupted NMEA (gpsfake)", "skipped (no gpsfake)")
        return
    text = open(NMEA).read()
    for kind in ("negative degrees", "flipped chars", "cut lines", "huge numbers"):
        for t in range(2):
            log = os.path.join(work, f"nmea-{kind.replace(' ', '-')}-{t}.log")
            open(log, "w").write(corrupt_nmea(text, rng, kind))
            with socket.socket() as s:
                s.bind(("127.0.0.1", 0))
                port = s.getsockname()[1]
            fake = subprocess.Popen(["gpsfake", "-q", "-c", "0.05", "-P", str(port), "-1", log],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            time.sleep(1.0)
            code, _, out = game_on_gpsd(binary, work, port, seconds=5)
            os.killpg(fake.pid, signal.SIGKILL)
            fake.wait()
            origin = origin_of(out)
            # The receiver walked near 27.2 S 153.05 E: any origin elsewhere is a bad sentence taken.
            judge("corrupted NMEA (gpsfake)", f"{kind} {t}", code, out, 0,
                  lambda o: origin is not None and abs(origin[0] + 27.2) < 0.2 and abs(origin[1] - 153.05) < 0.2)


# --- file modes, links and special files in the data folder ----------------------------------
def fresh_data(binary, work, name):
    data = os.path.join(work, name)
    code, _, out = run_game(binary, ["--location", "47.14,9.52", "--frames", "60", "--data-dir", data], 120)
    return data if code == 0 else None


def probe_files(binary, work):
    category = "modes, links, special files"
    args = ["--location", "47.14,9.52", "--frames", "120"]
    victim = os.path.join(work, "victim.txt")

    def plant_victim():
        with open(victim, "w") as f:
            f.write("precious\n")

    def victim_intact():
        return open(victim, "rb").read() == b"precious\n"

    cases = []

    def case(fn):
        cases.append(fn)
        return fn

    @case
    def save_0444(data):
        db = os.path.join(data, "purrsuit.db")
        os.chmod(db, 0o444)
        before = open(db, "rb").read()
        # Made private takes group and other bits only: the owner's read-only save stays unwritten.
        return lambda out: stat.S_IMODE(os.stat(db).st_mode) == 0o400 and open(db, "rb").read() == before

    @case
    def folder_0555(data):
        os.chmod(data, 0o555)
        return lambda out: stat.S_IMODE(os.stat(data).st_mode) == 0o500

    @case
    def link_at_log(data):
        plant_victim()
        path = os.path.join(data, "purrsuit.log")
        if os.path.lexists(path):
            os.unlink(path)
        os.symlink(victim, path)
        return lambda out: victim_intact()

    for side in ("-wal", "-shm"):
        def link_side(data, side=side):
            plant_victim()
            os.symlink(victim, os.path.join(data, "purrsuit.db" + side))
            return lambda out: victim_intact() and ("purrsuit.db" + side) in out
        link_side.__name__ = f"link at {side}"
        cases.append(link_side)

    for name in ("analytics.jsonl", "purrsuit.db-wal", "purrsuit.log"):
        def fifo(data, name=name):
            path = os.path.join(data, name)
            if os.path.lexists(path):
                os.unlink(path)
            os.mkfifo(path)
            return None
        fifo.__name__ = f"fifo at {name}"
        cases.append(fifo)

    @case
    def fifo_at_index(data):
        index_dir = os.path.join(data, "map-index")
        tiles = [f for f in os.listdir(index_dir) if f.endswith(".tiles")]
        for f in tiles:
            os.unlink(os.path.join(index_dir, f))
            os.mkfifo(os.path.join(index_dir, f))
        return None

    @case
    def link_at_index_temp(data):
        # The index is rebuilt under a temporary name made of the process id: links wait for the
        # next few hundred ids, at the temporary file and at each scratch file beside it.
        index_dir = os.path.join(data, "map-index")
        plant_victim()
        last = int(open("/proc/sys/kernel/ns_last_pid").read())
        for f in os.listdir(index_dir):
            path = os.path.join(index_dir, f)
            os.unlink(path)
            for pid in range(last + 1, last + 400):
                for suffix in ("", ".refs", ".locations"):
                    os.symlink(victim, f"{path}.tmp-{pid}-0{suffix}")
        return lambda out: victim_intact()

    @case
    def index_folder_of_another_user(data):
        index_dir = os.path.join(data, "map-index")
        shutil.rmtree(index_dir)
        os.mkdir(index_dir)
        os.chown(index_dir, 65534, 65534)
        def index_folders():
            return [f for f in os.listdir(tempfile.gettempdir()) if f.startswith("purrsuit-map-index")]
        before = len(index_folders())

        def check(out):
            # A second start reuses the folder the first one made in the temporary folder.
            run_game(binary, [*args, "--data-dir", data], 60)
            return len(index_folders()) <= before + 1
        return check

    @case
    def table_with_quote(data):
        db = os.path.join(data, "purrsuit.db")
        subprocess.run(["sqlite3", db, 'CREATE TABLE "a""b"(x);'], check=True)
        # The odd name is quoted like any other: the save is played, not lost or set aside.
        return lambda out: not any(".unreadable-" in f for f in os.listdir(data)) and \
            'a"b' in subprocess.run(["sqlite3", db, ".tables"], capture_output=True, text=True).stdout

    for fn in cases:
        data = fresh_data(binary, work, "files-" + re.sub(r"\W", "_", fn.__name__))
        if data is None:
            record(category, "setup failed", fn.__name__)
            continue
        check = fn(data)
        code, _, out = run_game(binary, [*args, "--data-dir", data], 60)
        judge(category, fn.__name__, code, out, 0, check)
        os.chmod(data, 0o700)
        shutil.rmtree(data, ignore_errors=True)


# --- a nearly full disk at the first start ---------------------------------------------------
# --- the save, the data set and a script, each truncated, garbage, empty, huge, a folder -------
def bad_contents(good, rng):
    """(name, writer) pairs; each writer makes PATH into one bad form of the file `good`."""
    def write(data):
        return lambda path: open(path, "wb").write(data)

    def folder(path):
        os.makedirs(path)

    return [
        ("truncated", write(good[: max(1, len(good) // 3)])),
        ("garbage", write(bytes(rng.getrandbits(8) for _ in range(8192)))),
        ("empty", write(b"")),
        ("huge", write(good + b"\0" * (64 << 20))),
        ("a folder", folder),
    ]


def probe_contents(binary, work, rng):
    # A save the game cannot read is moved aside and the game plays on from a fresh one.
    category = "save file"
    data = fresh_data(binary, work, "good-save")
    good = open(os.path.join(data, "purrsuit.db"), "rb").read() if data else b"SQLite format 3\0"
    for name, make in bad_contents(good, rng):
        data = os.path.join(work, "save-" + name.replace(" ", "-"))
        os.makedirs(data)
        make(os.path.join(data, "purrsuit.db"))
        code, _, out = run_game(binary, ["--location", "47.14,9.52", "--frames", "60", "--data-dir", data], 120)
        aside = [f for f in os.listdir(data) if f.startswith("purrsuit.db.unreadable-")]
        # Zeros after a sound database are free pages to SQLite: that save still reads and is kept.
        judge(category, name, code, out, 0, lambda out: len(aside) == (0 if name == "huge" else 1))

    # A data set given with --data-set that cannot be read ends the start with exit code 2 and a
    # message naming it; the file is the player's and stays as it was.
    category = "data set"
    good = open(os.path.join(ROOT, "data", "gamedata.json"), "rb").read()
    for name, make in bad_contents(good, rng):
        path = os.path.join(work, "gamedata-" + name.replace(" ", "-") + ".json")
        make(path)
        before = open(path, "rb").read() if os.path.isfile(path) else None
        code, _, out = run_game(binary, ["--location", "47.14,9.52", "--frames", "60", "--data-set", path,
                                         "--data-dir", os.path.join(work, "data-set-" + name.replace(" ", "-"))], 120)
        kept = before is None or open(path, "rb").read() == before
        judge(category, name, code, out, 2, lambda out: kept and os.path.basename(path) in out)

    # A script that cannot be read or parsed ends the run with exit code 2 and FILE:LINE or the
    # file's name in the message.
    category = "script file"
    good = b"scene MapScene\nregister Probe boy\nfix 47.1410 9.5209\nwait 1\ndump profile\nquit\n"
    for name, make in bad_contents(good, rng):
        if name == "huge":  # a long but sound script must play; a long bad line must be refused
            make = lambda path: open(path, "wb").write(b"wait 0\n" * (1 << 20) + b"x" * (16 << 20) + b"\n")
        path = os.path.join(work, "probe-" + name.replace(" ", "-") + ".script")
        make(path)
        code, _, out = run_game(binary, ["--script", path, "--data-dir", os.path.join(work, "script-" + name.replace(" ", "-"))], 300)
        expected = 0 if name == "empty" else 2
        judge(category, name, code, out, expected, lambda out: expected == 0 or os.path.basename(path) in out)


def probe_full_disk(binary, work, tries):
    category = "nearly full disk, first start"
    if os.geteuid() != 0 or not shutil.which("mount"):
        record(category, "skipped (needs root)")
        return
    script = os.path.join(work, "profile.script")
    open(script, "w").write("scene MapScene 30\nwait 1\ndump profile\nquit\n")
    # What the same first start gives on a disk with room: the coins to expect.
    _, _, out = run_game(binary, ["--script", script, "--data-dir", os.path.join(work, "roomy")], 120)
    expected = re.search(r'"User_coin"\s*:\s*(\d+)', out).group(1)
    for t in range(tries):
        mnt = os.path.join(work, f"tmpfs-{t}")
        os.mkdir(mnt)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", mnt]).returncode != 0:
            record(category, "skipped (no mount)")
            return
        try:
            free = shutil.disk_usage(mnt).free
            with open(os.path.join(mnt, "filler"), "wb") as f:
                f.write(b"\0" * (free - (1 << 20) + t * 65536))
            code, _, out = run_game(binary, ["--script", script, "--data-dir", os.path.join(mnt, "data")], 120)
            coins = re.search(r'"User_coin"\s*:\s*(\d+)', out)
            judge(category, f"try {t}", code, out, 0,
                  lambda o: (coins is not None and coins.group(1) == expected) or "not kept" in o or "read-only" in o)
            # The second start (a disk with room again) must find the first start's progress.
            os.unlink(os.path.join(mnt, "filler"))
            code, _, out = run_game(binary, ["--script", script, "--data-dir", os.path.join(mnt, "data")], 120)
            coins = re.search(r'"User_coin"\s*:\s*(\d+)', out)
            judge(category, f"try {t}, next start", code, out, 0, lambda o: coins is not None and coins.group(1) == expected)
        finally:
            subprocess.run(["umount", "-l", mnt])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "sanitize"))
    parser.add_argument("--only", default="")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--index-tries", type=int, default=26)
    parser.add_argument("--disk-tries", type=int, default=8)
    a = parser.parse_args()
    binary = os.path.join(a.build, "app", "purrsuit")
    if not os.access(binary, os.X_OK):
        sys.exit(f"input_probe: no game binary at {binary}")
    rng = random.Random(a.seed)
    env_note = "sanitizer build" if "sanitize" in a.build else "build " + a.build
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    os.environ.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    probes = [
        ("maps", lambda w: probe_bad_maps(binary, w, rng)),
        ("index", lambda w: probe_damaged_index(binary, w, rng, a.index_tries)),
        ("gpsd", lambda w: probe_gpsd(binary, w, rng)),
        ("reports", lambda w: probe_bad_reports(binary, w)),
        ("nmea", lambda w: probe_nmea(binary, w, rng)),
        ("files", lambda w: probe_files(binary, w)),
        ("contents", lambda w: probe_contents(binary, w, rng)),
        ("disk", lambda w: probe_full_disk(binary, w, a.disk_tries)),
    ]
    for key, probe in probes:
        if a.only and key != a.only:
            continue
        work = tempfile.mkdtemp(prefix=f"purrsuit-probe-{key}-")
        print(f"== {key}", flush=True)
        try:
            probe(work)
        except Exception as e:  # a fault of the probe itself: say so, keep the other figures
            record(key, "probe failed", f"{type(e).__name__}: {e}")
        finally:
            subprocess.run(["chmod", "-R", "u+rwx", work], stderr=subprocess.DEVNULL)
            shutil.rmtree(work, ignore_errors=True)
    print(f"\n| input ({env_note}) | tries | outcomes |\n|---|---|---|")
    for category, counts in results.items():
        total = sum(counts.values())
        print(f"| {category} | {total} | " + ", ".join(f"{n} {k}" for k, n in counts.most_common()) + " |")
    for category, items in notes.items():
        print(f"\n{category}: " + "; ".join(items[:20]))


if __name__ == "__main__":
    main()
