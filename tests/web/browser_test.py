#!/usr/bin/env python3
"""The browser page in a real browser: serves the built page from 127.0.0.1, drives
headless Chromium through its DevTools protocol (a websocket, Python's standard
library only) and checks what a player sees: the title appears, Space starts a stage
(the picture changes), the pause menu opens (the picture holds still, the menu shows)
and closes again, Esc ends the game with "the game stopped" on the page and status 0,
and the console shows no errors. This browser's WebGL is SwiftShader: the first load
draws through WebGL and the page remembers to use SDL's software renderer, which the
reload then draws the title and a stage with. Without ?lang= the game speaks the
browser's language; a setting changed on the options screen survives a reload (the
player's folders live in IndexedDB). Opened with ?lang=en, the game runs with
its texts in English (its caption, which becomes the page's title, says so) and the
page links back to Japanese. It also reports how long the page takes from its request
to the title, asked for once the browser has finished starting. With --bench, the
crowded boss frame's benchmark page (make bench-web) runs its scene for a few frames
with each renderer, so that it cannot rot.

Usage: browser_test.py <folder holding index.html, kakera.js, kakera.wasm, kakera.data>
                       [--bench <folder holding bench.html, kakera_bench.*>]
"""
import base64
import contextlib
import functools
import glob
import gzip
import http.server
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

TITLE = "ソラノカケラ"
TITLE_EN = "Kakera"
DOWNLOAD_LIMIT = 8 * 1024 * 1024  # the whole page, gzipped
TITLE_GOAL_MS = 1500  # from the page's request to the title on the canvas, served from 127.0.0.1
BENCH_LINE = (r"web crowded frame: kit median [0-9.]+ ms, p95 [0-9.]+ ms, over 16\.7 ms \d+ of (\d+);"
              r" plain median [0-9.]+ ms; ratio [0-9.]+")
WIDTH, HEIGHT = 1280, 720
SHOT_SCALE = 0.5
# Boxes (x0, y0, x1, y1) on the game's 1280 x 720 picture.
LOGO_BOX = (440, 80, 840, 360)       # the title's logo
PROMPT_BOX = (340, 510, 940, 575)    # "Press Space Key or 10 Button", red
PAUSE_BOX = (330, 300, 950, 420)    # the pause menu over the play field: "PAUSE" in red
CROWDED_ENEMIES, CROWDED_SHOTS = 105, 512  # bench_sdl_boss_frame/0's scene


# --- a small websocket client (RFC 6455, client side) ---------------------------------
class WebSocket:
    def __init__(self, url):
        assert url.startswith("ws://")
        hostport, _, path = url[5:].partition("/")
        host, _, port = hostport.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=120)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("websocket handshake: connection closed")
            head += chunk
        head, _, self.buffer = head.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError("websocket handshake refused: " + head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        header = bytearray([0x81])
        if len(data) < 126:
            header.append(0x80 | len(data))
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(bytes(header) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("websocket closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            length = b1 & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise ConnectionError("websocket closed by the browser")
            if opcode in (9, 10):  # ping, pong: nothing the protocol needs
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class DevTools:
    """One page's DevTools session: commands wait for their answer; events are kept."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.receive())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    def key(self, key, code, key_code, hold_s=0.12):
        common = {"key": key, "code": code, "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        self.call("Input.dispatchKeyEvent", type="keyDown", **common)
        time.sleep(hold_s)  # a few frames, as a finger would
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def screenshot(self):
        """The page at half size (quick to decode here)."""
        clip = {"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT, "scale": SHOT_SCALE}
        png = base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip)["data"])
        folder = os.environ.get("KAKERA_WEB_SHOTS")  # keep every picture there, to look at
        if folder:
            self.shots = getattr(self, "shots", 0) + 1
            with open(os.path.join(folder, f"shot{self.shots:02d}.png"), "wb") as f:
                f.write(png)
        return decode_png(png)


# --- pictures --------------------------------------------------------------------------
def decode_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line) if channels == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        prev = line
    return width, height, rows


def scaled(box):
    return tuple(int(v * SHOT_SCALE) for v in box)


def samples(picture, step=2):
    """Every step-th pixel of every step-th row, as (x, y, r, g, b)."""
    w, h, rows = picture
    for y in range(0, h, step):
        row = rows[y]
        for x in range(0, w, step):
            yield x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]


def changed_share(a, b):
    """Share of sampled pixels that differ clearly between two pictures of one size."""
    changed = total = 0
    for (_, _, r1, g1, b1), (_, _, r2, g2, b2) in zip(samples(a), samples(b)):
        total += 1
        if abs(r1 - r2) + abs(g1 - g2) + abs(b1 - b2) > 48:
            changed += 1
    return changed / max(total, 1)


def lit_share(picture, box=None):
    """Share of sampled pixels (inside box x0, y0, x1, y1) that are not near black."""
    lit = total = 0
    for x, y, r, g, b in samples(picture):
        if box and not (box[0] <= x < box[2] and box[1] <= y < box[3]):
            continue
        total += 1
        if r + g + b > 60:
            lit += 1
    return lit / max(total, 1)


def red_share(picture, box):
    """Share of sampled pixels inside box that are clearly red (the pause menu's texts)."""
    red = total = 0
    for x, y, r, g, b in samples(picture, 1):
        if box[0] <= x < box[2] and box[1] <= y < box[3]:
            total += 1
            if r > 150 and g < 90 and b < 90:
                red += 1
    return red / max(total, 1)


# --- the test ----------------------------------------------------------------------------
class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}")


def wait_for(what, condition, timeout_s):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        raise Failure("chromium is not installed (scripts/web/setup.sh installs it)")
    proc = subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0", f"--user-data-dir={profile}",
         f"--window-size={WIDTH},{HEIGHT}", "--no-first-run", "--no-default-browser-check",
         "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    wait_for("the browser's DevTools port", lambda: os.path.exists(port_file) and open(port_file).read().strip(), 60)
    port = int(open(port_file).read().split()[0])
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30))
    page = next(t for t in targets if t.get("type") == "page")
    return proc, page["webSocketDebuggerUrl"]


def console_errors(devtools):
    errors = []
    for e in devtools.events:
        m, p = e["method"], e.get("params", {})
        if m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            errors.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif m == "Runtime.exceptionThrown":
            errors.append(p.get("exceptionDetails", {}).get("exception", {}).get("description", "exception"))
        elif m == "Log.entryAdded" and p.get("entry", {}).get("level") == "error":
            errors.append(p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
    return errors


GAME_STARTED = "document.getElementById('message').hidden && typeof Module !== 'undefined' && Module.calledRun === true"


def browser_cpu_s(profile):
    """CPU seconds used so far by the browser started with this profile, all its processes."""
    total = 0
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(os.path.join(os.path.dirname(stat), "cmdline"), "rb") as f:
                if profile.encode() not in f.read():
                    continue
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            continue
    return total / os.sysconf("SC_CLK_TCK")


def wait_until_quiet(profile, timeout_s=10.0):
    """Waits until the browser has finished starting: its processes used under a tenth of
    a core over half a second (or timeout_s passed). A player's browser is running
    before the page is asked for, so its own start-up is not the page's."""
    end = time.monotonic() + timeout_s
    before = browser_cpu_s(profile)
    while time.monotonic() < end:
        time.sleep(0.5)
        now = browser_cpu_s(profile)
        if now - before < 0.05:
            return
        before = now


@contextlib.contextmanager
def browser_page(folder, page="index.html", ready=GAME_STARTED, timeout_s=120, query=""):
    """The page served from 127.0.0.1 and opened in headless Chromium (with query after its
    name): its DevTools session, once the expression ready is true."""
    if not os.path.isfile(os.path.join(folder, page.split("?")[0])):
        raise Failure(f"no {page} in {folder}: build it with make web")
    server = serve(folder)
    profile = tempfile.mkdtemp(prefix="kakera-web-")
    proc = None
    try:
        proc, ws_url = start_browser(profile)
        dt = DevTools(ws_url)
        for domain in ("Runtime", "Log", "Page", "Performance"):
            dt.call(f"{domain}.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        wait_until_quiet(profile)
        dt.call("Page.navigate", url=f"http://127.0.0.1:{server.server_port}/{page}{query}")
        wait_for(f"{page} to be ready", lambda: dt.evaluate(ready), timeout_s)
        yield dt
    finally:
        if proc:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def run(folder):
    weight = sum(len(gzip.compress(open(os.path.join(folder, n), "rb").read(), 9)) for n in os.listdir(folder))
    check(weight <= DOWNLOAD_LIMIT, f"the whole page weighs {weight / 1e6:.2f} MB gzipped (at most 8 MiB)")
    with browser_page(folder) as dt:
        # The page: its title is the game's caption, the canvas fills the window. Without
        # ?lang= the game speaks the browser's first language (Japanese for ja..., else
        # English), and the page links to the other one.
        browser_ja = dt.evaluate("((navigator.languages && navigator.languages[0]) || navigator.language || '')"
                                 ".toLowerCase().startsWith('ja')")
        caption = TITLE if browser_ja else TITLE_EN
        wait_for("the caption of the browser's language", lambda: dt.evaluate("document.title") == caption, 30)
        check(dt.evaluate("document.title") == caption, f"the page's title is {caption}")
        check(dt.evaluate("document.getElementById('language').getAttribute('href')")
              == ("?lang=en" if browser_ja else "?lang=ja"), "the page links to the game in the other language")
        canvas = dt.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                             " return [r.width, r.height]; })()")
        check(canvas == [WIDTH, HEIGHT], f"the canvas fills the window ({canvas})")

        # The title: its picture, and its prompt in red (the face loaded from the page's data).
        # The prompt blinks: look at a few pictures.
        def title_shown():
            shot = dt.screenshot()
            return shot if red_share(shot, scaled(PROMPT_BOX)) > 0.01 and lit_share(shot, scaled(LOGO_BOX)) > 0.05 \
                else None
        title = wait_for("the title with its prompt", title_shown, 60)
        print("ok: the title shows with its prompt")
        # How long a player waits for it: from the page's request to the first frame
        # with the title on the canvas (the page's own clock). A figure on a shared
        # machine, reported; KAKERA_WEB_START_STRICT=1 makes a miss fail the test.
        title_ms = dt.evaluate("Module.kakeraTitleMs")
        first_ms = dt.evaluate("Module.kakeraFirstFrameMs")
        check(isinstance(title_ms, (int, float)) and isinstance(first_ms, (int, float)) and 0 < first_ms <= title_ms,
              f"the page notes its first frame ({first_ms}) and its first title frame ({title_ms})")
        met = title_ms <= TITLE_GOAL_MS
        print(f"measured: the title shows {title_ms:.0f} ms after the page began loading (first frame at"
              f" {first_ms:.0f} ms; goal {TITLE_GOAL_MS} ms: {'met' if met else 'missed'};"
              f" load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores)")
        if os.environ.get("KAKERA_WEB_START_STRICT") == "1":
            check(met, f"the title shows within {TITLE_GOAL_MS} ms")
        # This browser's WebGL is SwiftShader, on the processor: the game draws this first
        # load through WebGL and the page remembers to use the software renderer next time.
        check(dt.evaluate("Module.kakeraRenderer") == "accelerated", "the first load draws through WebGL")
        check("software" in (dt.evaluate("localStorage.getItem('kakera.renderer')") or ""),
              "WebGL in software: the page remembers the software renderer for its next loads")
        time.sleep(1.0)  # the title takes Space after its first half second

        # Space starts a stage: the side panels and the fighter replace the title.
        dt.key(" ", "Space", 32)
        time.sleep(2.0)
        stage = dt.screenshot()
        share = changed_share(title, stage)
        check(share > 0.05, f"Space starts a stage: the picture changes ({share:.1%} of it)")

        # Space in the stage opens the pause menu: the picture holds still and the menu shows.
        dt.key(" ", "Space", 32)
        time.sleep(0.8)
        paused = dt.screenshot()
        time.sleep(0.6)
        still = dt.screenshot()
        band = scaled(PAUSE_BOX)
        check(changed_share(paused, still) < 0.002, "while paused the picture holds still")
        check(red_share(paused, band) > 0.002, "the pause menu shows")

        # Space again (later than ten updates after the opening press) closes it: play goes on.
        dt.key(" ", "Space", 32)
        time.sleep(0.8)
        resumed = dt.screenshot()
        time.sleep(0.4)
        moving = dt.screenshot()
        check(red_share(resumed, band) < red_share(paused, band) / 2, "the pause menu closes")
        check(changed_share(resumed, moving) > 0.002, "after the pause the stage moves again")

        # Esc ends the game: the page says so, with status 0.
        dt.key("Escape", "Escape", 27)
        wait_for("the stopped message", lambda: dt.evaluate(
            "(document.getElementById('stopped') || {}).textContent === 'the game stopped'"), 20)
        check(dt.evaluate("document.body.dataset.exitStatus") == "0", "Esc ends the game with status 0")
        check(dt.evaluate("location.href").endswith("/index.html"), "Esc leaves the page open")

        errors = console_errors(dt)
        check(not errors, "the console shows no errors" + ("" if not errors else ": " + " | ".join(errors[:10])))

        # Loaded again, the game draws with SDL's software renderer, the title as before.
        dt.call("Page.reload")
        wait_for("the reloaded game", lambda: dt.evaluate("typeof Module !== 'undefined' && Module.kakeraTitleMs > 0"), 60)
        wait_for("the title drawn by the software renderer", title_shown, 60)
        check(dt.evaluate("Module.kakeraRenderer") == "software", "the next load draws with the software renderer")
        title_ms = dt.evaluate("Module.kakeraTitleMs")
        print(f"measured: loaded again, the title shows {title_ms:.0f} ms after the page began loading"
              f" (load {os.getloadavg()[0]:.1f})")
        title = dt.screenshot()
        time.sleep(1.0)
        dt.key(" ", "Space", 32)
        time.sleep(2.0)
        share = changed_share(title, dt.screenshot())
        check(share > 0.05, f"with the software renderer Space starts a stage too ({share:.1%} of the picture changes)")

    # A setting survives a reload: on the title S opens the options, Down and Left turn
    # the music down to 9, X goes back; the game writes its settings file and the page
    # copies it into the browser's storage. Loaded again, the game has it back.
    with browser_page(folder, query="?renderer=software") as dt:
        wait_for("the title", lambda: dt.evaluate("typeof Module !== 'undefined' && Module.kakeraTitleMs > 0"), 60)
        # A busy machine may miss a press: the sequence is tried again from the title.
        for attempt in range(4):
            time.sleep(1.5)  # the title takes its buttons after half a second
            for key, code, key_code in (("s", "KeyS", 83), ("ArrowDown", "ArrowDown", 40),
                                        ("ArrowLeft", "ArrowLeft", 37), ("x", "KeyX", 88)):
                dt.key(key, code, key_code)
                time.sleep(0.6)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and not dt.evaluate("Module.kakeraPlayerFilesKept > 0"):
                time.sleep(0.2)
            if dt.evaluate("Module.kakeraPlayerFilesKept > 0"):
                break
        wait_for("the settings kept in the browser", lambda: dt.evaluate("Module.kakeraPlayerFilesKept > 0"), 20)
        dt.evaluate("window.kakeraPageBeforeReload = true")  # the old page answers until the new one is there
        dt.call("Page.reload")
        wait_for("the reloaded game", lambda: dt.evaluate(
            "typeof kakeraPageBeforeReload === 'undefined' && typeof Module !== 'undefined' && Module.kakeraTitleMs > 0"),
            60)
        kept = dt.evaluate("(function () { try { return new TextDecoder().decode("
                           "FS.readFile('/kakera-player/config/settings.conf')); } catch (e) { return ''; } })()") or ""
        check(any(f"music_volume = {v}" in kept for v in range(6, 10)),
              "the music volume chosen before the reload is read back after it: " + kept[:200])
        print("ok: a setting survives a reload")

    # In English: the game was given --lang en, and its caption (the page's title) is the English one.
    # Asked for the software renderer by name, it uses it from the first load.
    with browser_page(folder, query="?lang=en&renderer=software") as dt:
        wait_for("the English caption", lambda: dt.evaluate("document.title") == TITLE_EN, 30)
        check(dt.evaluate("Module.kakeraRenderer") == "software", "?renderer=software chooses the software renderer")
        check(dt.evaluate("document.documentElement.lang") == "en", "the English page says it is in English")
        check(dt.evaluate("document.getElementById('language').getAttribute('href')") == "?lang=ja",
              "the English page links back to the game in Japanese")
        print("ok: ?lang=en plays the game in English")
        errors = console_errors(dt)
        check(not errors, "the console shows no errors in English" + ("" if not errors else ": " + " | ".join(errors[:10])))


def run_crowded_scene(bench_folder):
    """The crowded boss frame's benchmark page (make bench-web) for a few frames: it must
    build its scene, record the plain replay and time both sides."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web"))
    import bench_web
    frames = 4
    for renderer in ("accelerated", "software"):
        check_crowded_scene(bench_web.run_bench(bench_folder, frames=frames, warm_up=1, renderer=renderer),
                            frames, renderer)


def check_crowded_scene(result, frames, renderer):
    print(f"the crowded scene once ({renderer}): {result['line']}")
    check(result["renderer"] == ("software" if renderer == "software" else "opengles2"),
          f"the scene drew with the renderer asked for ({result['renderer']})")
    m = re.fullmatch(BENCH_LINE, result["line"])
    check(m is not None and int(m.group(1)) == frames, "the benchmark prints its one line, of the frames asked for")
    check(result["enemies"] == CROWDED_ENEMIES and result["shots"] == CROWDED_SHOTS,
          f"the crowded scene holds {result['enemies']} enemies and {result['shots']} shots"
          f" (the desktop benchmark's {CROWDED_ENEMIES} and {CROWDED_SHOTS})")
    check(result["plainCalls"] > 1000, f"the plain replay draws the frame call by call ({result['plainCalls']} calls)")
    times = result["kit"] + result["plain"] + result["logic"]
    check(len(result["kit"]) == frames and len(result["plain"]) == frames and all(t > 0 for t in times),
          "every kit and plain frame was timed")
    check(not result["console_errors"], "the benchmark page's console shows no errors"
          + ("" if not result["console_errors"] else ": " + " | ".join(result["console_errors"][:10])))


def main():
    args = sys.argv[1:]
    bench_folder = None
    if len(args) == 3 and args[1] == "--bench":
        bench_folder = os.path.abspath(args[2])
        args = args[:1]
    if len(args) != 1:
        print(__doc__)
        return 2
    start = time.monotonic()
    try:
        run(os.path.abspath(args[0]))
        if bench_folder:
            run_crowded_scene(bench_folder)
    except Failure as e:
        print(f"FAIL: {e}")
        return 1
    print(f"browser test passed in {time.monotonic() - start:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
