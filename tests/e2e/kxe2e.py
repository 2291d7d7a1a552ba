"""The installer as a user meets it, under Wine on an X display: start it,
read its windows through kxprobe, click with xdotool, take screenshots with
import, and look at what it left on disk, in the registry and in shortcuts.

Every process started here is remembered and, if still running at the end,
ended by its own pid.  DISPLAY must name an X server (scripts/with-xvfb)."""

import os
import re
import shutil
import subprocess
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIALOG = "安装程序"
SCRVELMO = "scrvelmo - 已安装"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Where a 32-bit program's uninstall entries land on 64-bit Windows, as the
# machine's own (64-bit) view of the registry names them.
UNINSTALL_KEY_32 = r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall"
COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
COMMON_DESKTOP = r"C:\users\Public\Desktop"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """One Wine prefix and the processes started in it: the prefix given, else
    the test table's (KX_E2E_WINEPREFIX, tests/e2e/CMakeLists.txt), else the
    build tree's window prefix."""

    def __init__(self, builddir, prefix=None):
        self.builddir = os.path.abspath(builddir)
        prefix = prefix or os.environ.get("KX_E2E_WINEPREFIX") or os.path.join(self.builddir, "wine")
        self.prefix = os.path.abspath(prefix)
        self.runner = [os.path.join(REPO, "scripts", "wine-run"), self.prefix]
        self.probe_exe = os.path.join(self.builddir, "tests", "e2e", "kxprobe.exe")
        # The tree's programs are PE32 (run as on 64-bit Windows) or PE32+.
        self.pe32 = pe_bits(self.probe_exe) == 32
        self.uninstall_key = UNINSTALL_KEY_32 if self.pe32 else UNINSTALL_KEY
        self.started = []

    # -- processes -------------------------------------------------------
    def start(self, exe, *args, stdout=None):
        proc = subprocess.Popen(self.runner + [exe] + list(args), stdout=stdout or subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.started.append(proc)
        return proc

    def run(self, exe, *args, timeout=120):
        """Runs a program to its end.  Its output goes through files, not
        pipes: Wine's own service processes, started by whichever program
        needs them first, inherit the handles and would hold a pipe open
        for as long as the session lasts."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            proc = subprocess.Popen(self.runner + [exe] + list(args), stdout=out, stderr=err)
            try:
                proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                stop(proc)
                raise
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(proc.args, proc.returncode, out.read(), err.read())

    def end_started(self):
        for proc in self.started:
            stop(proc)
        self.settle()

    def settle(self, seconds=60):
        """Waits until the prefix's Wine session has ended by itself (it ends
        a few seconds after its last program), so that its desktop goes with
        the X display it was made for and the next session starts on a fresh
        one.  Ends nothing; watches the prefix's wineserver by its pid."""
        deadline = time.time() + seconds
        while time.time() < deadline and self.server_pids():
            time.sleep(0.2)

    def server_pids(self):
        pids = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if b"wineserver" not in f.read().split(b"\0")[0]:
                        continue
                with open("/proc/%s/environ" % pid, "rb") as f:
                    if ("WINEPREFIX=" + self.prefix).encode() in f.read().split(b"\0"):
                        pids.append(int(pid))
            except OSError:
                pass
        return pids

    # -- the probe -------------------------------------------------------
    def probe(self, *args, timeout=60):
        r = self.run(self.probe_exe, *args, timeout=timeout)
        return r.returncode, r.stdout.decode("utf-8", "replace")

    def dump(self, title=DIALOG):
        """The window and its controls: {id: fields}, the window itself under 'window'."""
        rc, out = self.probe("dump", title)
        if rc != 0:
            return None
        found = {}
        for i, line in enumerate(out.splitlines()):
            w = parse_window_line(line)
            if w:
                found["window" if i == 0 else w["id"]] = w
        return found

    def wait_window(self, title=DIALOG, seconds=30):
        rc, out = self.probe("wait", title, str(seconds), timeout=seconds + 30)
        check(rc == 0, "no window %r after %s s" % (title, seconds))
        return parse_window_line(out.splitlines()[0])

    def window_gone(self, title=DIALOG, seconds=10):
        rc, _ = self.probe("gone", title, str(seconds), timeout=seconds + 30)
        return rc == 0

    def wait_until(self, what, predicate, seconds=30, interval=0.2, title=DIALOG):
        return wait_for(what, lambda: self.dump(title), lambda state: state and predicate(state), seconds, interval,
                        describe)

    def post(self, title, msg, wparam=0, lparam=0):
        return self.probe("post", title, hex(msg), hex(wparam), hex(lparam))[0]

    def command(self, title, control_id):
        return self.probe("command", title, str(control_id))[0]

    def set_text(self, control_id, text, title=DIALOG):
        rc, _ = self.probe("settext", title, str(control_id), text)
        check(rc == 0, "could not set the text of control %d" % control_id)

    def text_size(self, control_id, increase, title=DIALOG):
        """(cx, cy) of a control's text (0: the window's) in the message font
        made increase pixels taller, as GetTextExtentPoint32 measures it."""
        rc, out = self.probe("textsize", title, str(control_id), str(increase))
        m = re.match(r"cx=(\d+) cy=(\d+)", out)
        check(rc == 0 and m, "no text size for control %d: %r" % (control_id, out))
        return int(m.group(1)), int(m.group(2))

    def processes(self):
        _, out = self.probe("procs")
        return [m.group(1) for m in re.finditer(r"exe=(.*)", out)]

    # -- what an installation leaves -------------------------------------
    def unix_path(self, windows_path):
        """The Linux path of a C: path of the prefix."""
        check(windows_path[:3].upper() == "C:\\", "not on drive C: %s" % windows_path)
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def reg_values(self, key):
        """Values of a registry key as {name: data}; None when the key is
        missing.  The key is named as the 64-bit view sees it."""
        r = self.run("reg", "query", key, "/reg:64")
        if r.returncode != 0:
            return None
        text = decode_console(r.stdout)
        values = {}
        for line in text.splitlines():
            m = re.match(r"\s+(\S.*?)\s+REG_\w+\s+(.*)$", line)
            if m:
                values[m.group(1)] = m.group(2).rstrip("\r")
        return values

    def pack(self, title, folder, out, *extra):
        """An installer of folder with the tree's kxpack and its default stub."""
        kxpack = os.path.join(self.builddir, "kxpack", "kxpack.exe")
        r = self.run(kxpack, "build", "--title", title, "-o", to_windows(out), *extra, to_windows(folder),
                     timeout=300)
        check(r.returncode == 0, "kxpack failed: %s" % (r.stdout + r.stderr).decode("utf-8", "replace"))
        return out


def wait_for(what, get, accept, seconds=30, interval=0.2, show=repr):
    """get() once accept() takes it.  Cases wait for the state they check,
    not for a time: a loaded machine delays every step Wine takes."""
    deadline = time.time() + seconds
    while True:
        value = get()
        if accept(value):
            return value
        if time.time() > deadline:
            raise Failure("timed out waiting for %s; last state: %s" % (what, show(value)))
        time.sleep(interval)


def stop(proc):
    """Ends a process started through wine-run: SIGTERM reaches the Windows
    program through timeout(1), which a SIGKILL would leave orphaned."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(timeout=10)


def decode_console(data):
    for encoding in ("utf-8", "gbk"):
        try:
            return data.decode(encoding)
        except UnicodeDecodeError:
            pass
    return data.decode("utf-8", "replace")


def pe_bits(path):
    """32 for a PE32 program, 64 for a PE32+ one (the optional header's magic)."""
    with open(path, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    return {0x10B: 32, 0x20B: 64}[int.from_bytes(head[pe + 24:pe + 26], "little")]


def to_windows(path):
    """A Linux path as Wine's Z: drive sees it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def parse_window_line(line):
    m = re.match(r"hwnd=(\S+) pid=(\d+) id=(-?\d+) class=(\S*) visible=(\d) enabled=(\d) iconic=(\d) "
                 r"rect=(-?\d+),(-?\d+),(-?\d+),(-?\d+) text=(.*)$", line)
    if not m:
        return None
    return {"hwnd": m.group(1), "pid": int(m.group(2)), "id": int(m.group(3)), "class": m.group(4),
            "visible": m.group(5) == "1", "enabled": m.group(6) == "1", "iconic": m.group(7) == "1",
            "rect": tuple(int(m.group(i)) for i in range(8, 12)), "text": m.group(12)}


def describe(state):
    if not state:
        return "no window"
    return "; ".join("%s:%s%s %r" % (k, "v" if w["visible"] else "h", "e" if w["enabled"] else "d", w["text"])
                     for k, w in state.items())


def centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


# -- mouse and screen ------------------------------------------------------
def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=20)


def click(x, y):
    xdo("mousemove", x, y, "click", 1)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    return Picture(path)


class Picture:
    """A screenshot's pixels, read through ImageMagick as PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True, timeout=30).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]
        self.path = path

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


# -- packages --------------------------------------------------------------
def sample_dir(builddir):
    return os.path.join(builddir, "examples", "sample")


def product_copy(builddir, dest, big_bytes=0):
    """A copy of the sample product, with an extra incompressible file of big_bytes."""
    if os.path.exists(dest):
        shutil.rmtree(dest)
    shutil.copytree(sample_dir(builddir), dest)
    if big_bytes:
        with open(os.path.join(dest, "media", "extra.bin"), "wb") as f:
            f.write(os.urandom(big_bytes))
    return dest


def lnk_info(path):
    """Local path and working directory of a shortcut, as lnkinfo reads them.
    A shortcut keeps its local path in the ANSI code page: the prefixes' is GBK."""
    out = subprocess.run(["lnkinfo", "-c", "windows-936", path], capture_output=True, timeout=30).stdout.decode("utf-8", "replace")
    fields = {}
    for key in ("Local path", "Working directory"):
        m = re.search(r"^\s*%s\s*:\s*(.*)$" % key, out, re.M)
        fields[key] = undouble_backslashes(m.group(1).strip()) if m else None
    return fields


def undouble_backslashes(text):
    """A path as lnkinfo printed it, with its backslashes single.  Some
    lnkinfo versions (Debian sid's) escape each one.  A path is taken as
    escaped only when all its backslashes come in pairs: one single
    backslash shows the version that prints them as they are."""
    return text.replace("\\\\", "\\") if "\\" not in text.replace("\\\\", "") else text
