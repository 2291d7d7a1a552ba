"""End-to-end cases of the installer under Wine: python3 e2e_cases.py CASE BUILDDIR.
Each case packs its own installer, drives it as a user would and checks what
the user sees (window texts, visibility, screenshot pixels) and what lands on
disk (files, shortcuts, registry, log)."""

import filecmp
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "package"))
import kxe2e  # noqa: E402
import kxsign  # noqa: E402
from kxe2e import DIALOG, SCRVELMO, Failure, check, click, centre, xdo  # noqa: E402

WM_CLOSE, WM_KEYDOWN, WM_COMMAND, WM_SYSKEYDOWN, WM_SYSCOMMAND = 0x0010, 0x0100, 0x0111, 0x0104, 0x0112
WM_TITLEBUTTON = 0x0400 + 2005
SC_CLOSE, SC_RESTORE = 0xF060, 0xF120
VK_ESCAPE, VK_F4 = 0x1B, 0x73
ALT_DOWN = 0x20000001  # lParam of a key pressed with Alt
INSTALL, RUN, FOLDER, DISK, STRIP = 1, 2, 1000, 1003, 1004
KEY_GREY = (157, 157, 157)


class Case:
    pack_options = ()  # kxpack build's options besides title and output

    def __init__(self, name, builddir):
        self.name = name
        self.session = kxe2e.Session(builddir)
        self.work = os.path.join(self.session.builddir, "e2e", name)
        os.makedirs(self.work, exist_ok=True)
        self.folder = "C:\\kxe2e\\%s\\" % name

    def prepare(self):
        """Before the case: a failed run keeps its folder for reading; the next one starts without it."""
        shutil.rmtree(self.session.unix_path(self.folder), ignore_errors=True)

    def copy_product(self, big_bytes=0):
        return kxe2e.product_copy(self.session.builddir, os.path.join(self.work, "product"), big_bytes)

    def installer(self, title, big_bytes=0):
        product = self.copy_product(big_bytes)
        return self.session.pack(title, product, os.path.join(self.work, "setup.exe"), *self.pack_options), product

    def clean_up(self):
        """After a pass: the packages and the installed copy are large."""
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.session.unix_path(self.folder), ignore_errors=True)

    def start_ready(self, installer, folder=None):
        """Starts the installer, waits for Ready and points it at the case's folder."""
        self.session.start(installer)
        self.session.wait_window(DIALOG, 60)
        self.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
        self.session.set_text(FOLDER, folder or self.folder)
        return self.session.dump()

    def press_install(self, state):
        click(*centre(state[INSTALL]["rect"]))

    def wait_installing(self):
        return self.session.wait_until("Installing", lambda s: s[INSTALL]["text"] == "正在安装...", 30, 0.05)

    def wait_final(self):
        return self.session.wait_until("a final state", lambda s: s[INSTALL]["text"] in ("安 装 完 成", "安 装 失 败"),
                                       180, 0.2)

    def still_installing(self, after):
        state = self.session.dump()
        check(state is not None, "the dialog ended during the installation after %s" % after)
        check(state[INSTALL]["text"] == "正在安装...", "no longer installing when checking %s: the package is "
              "too small for this check" % after)
        return state


def title_buttons(window_rect):
    """Screen rectangles of the close and the minimise button (26 x 24, 3 pixels in)."""
    right, top = window_rect[2], window_rect[1]
    close = (right - 3 - 26, top + 3, right - 3, top + 27)
    return close, (close[0] - 26, close[1], close[2] - 26, close[3])


def wait_gone_or_fail(session, title, seconds=15):
    check(session.window_gone(title, seconds), "window %r is still there" % title)


def close_product_windows(session):
    while session.dump(SCRVELMO):
        session.post(SCRVELMO, WM_CLOSE)
        session.window_gone(SCRVELMO, 10)


def installed_kb(installed_dir):
    """The installed files' total in KB, rounded up, as EstimatedSize gives it:
    all that the package put into the folder (the generated uninstaller too),
    but not the log. Cases check the files themselves against the product."""
    total = sum(os.path.getsize(os.path.join(base, name)) for base, _, files in os.walk(installed_dir)
                for name in files if (base, name) != (installed_dir, "installlog.txt"))
    return (total + 1023) // 1024


def expected_uninstall_values(session, product, folder):
    """The uninstall entry as reg query prints it: DWORDs in hex."""
    quoted = '"%sUninstall.exe"' % folder
    return {"DisplayName": product, "UninstallString": quoted, "DisplayIcon": folder + "scrvelmo.exe",
            "Publisher": "Norvane", "InstallLocation": folder, "QuietUninstallString": quoted + " /S",
            "EstimatedSize": hex(installed_kb(session.unix_path(folder).rstrip("/"))), "NoModify": "0x1", "NoRepair": "0x1",
            "DisplayVersion": "1.0.0.0"}


def check_registration(session, product, folder):
    programs = session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + product)
    desktop = session.unix_path(kxe2e.COMMON_DESKTOP)
    expected = {
        os.path.join(programs, product + ".lnk"): folder + "scrvelmo.exe",
        os.path.join(programs, "卸载.lnk"): folder + "Uninstall.exe",
        os.path.join(desktop, product + ".lnk"): folder + "scrvelmo.exe",
    }
    for lnk, target in expected.items():
        check(os.path.isfile(lnk), "missing shortcut %s" % lnk)
        info = kxe2e.lnk_info(lnk)
        check(info["Local path"] == target, "%s points at %r, not %r" % (lnk, info["Local path"], target))
        check(info["Working directory"] == folder, "%s works in %r" % (lnk, info["Working directory"]))
    values = session.reg_values(session.uninstall_key + "\\" + product)
    expected = expected_uninstall_values(session, product, folder)
    check(values == expected, "uninstall entry of %s: %r, not %r; the folder holds %r" % (
        product, values, expected, sorted((os.path.relpath(os.path.join(b, n), session.unix_path(folder)),
                                           os.path.getsize(os.path.join(b, n)))
                                          for b, _, names in os.walk(session.unix_path(folder)) for n in names)))
    if session.pe32:
        check(session.reg_values(kxe2e.UNINSTALL_KEY + "\\" + product) is None,
              "a 32-bit installer wrote its uninstall entry into the 64-bit view")


def read_log(session, folder):
    with open(session.unix_path(folder + "installlog.txt"), "rb") as f:
        return f.read().decode("gbk")


def damaged_installer(c, title):
    """An installer whose package is damaged 4 KiB in: in the first files
    packed, well before scrvelmo.exe, the last one."""
    installer, _ = c.installer(title)
    stub = os.path.getsize(os.path.join(c.session.builddir, "window", "kxsetup.exe"))
    with open(installer, "r+b") as f:
        f.seek(stub + 4096)
        data = bytearray(f.read(64))
        f.seek(stub + 4096)
        f.write(bytes(b ^ 0x5A for b in data))
    return installer


def ways_to_close(c):
    """Every way to close the dialog but its own buttons, each given the
    dialog's last state.  The Escape key is posted: once the install button
    has been disabled no control holds the focus, and the keyboard's Escape
    then reaches the dialog as a system key that closes nothing."""
    return [
        ("the Escape key", lambda s: c.session.post(DIALOG, WM_KEYDOWN, VK_ESCAPE, 1)),
        ("Alt+F4 on the keyboard", lambda s: xdo("key", "alt+F4")),
        ("the system close", lambda s: c.session.post(DIALOG, WM_SYSCOMMAND, SC_CLOSE)),
        ("WM_CLOSE", lambda s: c.session.post(DIALOG, WM_CLOSE)),
        ("the close title button", lambda s: click(*centre(title_buttons(s["window"]["rect"])[0]))),
    ]


def check_nothing_started(session, what):
    """No scrvelmo.exe window comes up within 5 s and no such process runs."""
    started = session.probe("wait", SCRVELMO, "5")[0] == 0 or "scrvelmo.exe" in session.processes()
    if started:
        close_product_windows(session)
    check(not started, "%s started scrvelmo.exe" % what)


def place_earlier_program(session, product, folder):
    """An earlier scrvelmo.exe in folder, as a reinstall finds it."""
    target = session.unix_path(folder)
    os.makedirs(target, exist_ok=True)
    shutil.copyfile(os.path.join(product, "scrvelmo.exe"), os.path.join(target, "scrvelmo.exe"))


# -- cases -----------------------------------------------------------------
def case_ready(c):
    installer, _ = c.installer("就绪检查;1.0")
    c.session.start(installer)
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    check(s["window"]["text"] == "安装程序", "window text %r" % s["window"]["text"])
    check(s[FOLDER]["text"] == "C:\\Program Files (x86)\\QoVelmo\\", "default folder %r" % s[FOLDER]["text"])
    check(s[FOLDER]["enabled"] and s[1001]["enabled"] and s[INSTALL]["enabled"], "folder row or install disabled")
    check(not s[RUN]["visible"], "the run button is shown in Ready")
    check(not s[STRIP]["visible"], "the progress strip is shown in Ready")
    check(re.fullmatch(r"当前磁盘总容量：\d+ [MG]B    可用空间：\d+ [MG]B", s[DISK]["text"]),
          "disk-space line %r" % s[DISK]["text"])
    time.sleep(0.5)
    left, top, right, bottom = s["window"]["rect"]
    check(right - left == 621, "window %d pixels wide, the banner is 621" % (right - left))
    shot = kxe2e.screenshot(os.path.join(c.work, "ready.png"))
    check(shot.at(left + 10, bottom - 10) == (241, 241, 241), "background %r" % (shot.at(left + 10, bottom - 10),))
    for x, y in ((left, bottom - 1), (right - 1, bottom - 20), (left + 300, bottom - 1)):
        check(shot.at(x, y) == (39, 119, 189), "frame pixel at %d,%d is %r" % (x, y, shot.at(x, y)))
    check(shot.at(left + 300, top + 200) != (241, 241, 241), "no banner at the top")
    # The close title button is the mouse's way out of Ready; nothing is started.
    close, _ = title_buttons(s["window"]["rect"])
    click(*centre(close))
    wait_gone_or_fail(c.session, DIALOG)
    check("scrvelmo.exe" not in c.session.processes(), "closing in Ready started the product")


def case_install(c):
    product_name = "端到端产品"
    installer, product = c.installer(product_name + ";2.0", big_bytes=40 << 20)
    s = c.start_ready(installer)
    watch_path = os.path.join(c.work, "watch.txt")
    watch = c.session.start(c.session.probe_exe, "watch", DIALOG, "120", stdout=open(watch_path, "wb"))
    time.sleep(1.0)
    c.press_install(s)
    c.wait_installing()
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成" and not final[INSTALL]["visible"], "not Finished")
    check(final[RUN]["visible"] and final[RUN]["text"] == "立 即 运 行", "run button %r" % final[RUN])
    check(final[RUN]["rect"] == s[INSTALL]["rect"], "run button at %r, install button was at %r"
          % (final[RUN]["rect"], s[INSTALL]["rect"]))
    check(not final[STRIP]["visible"], "the strip is shown after the end")
    check(not final[FOLDER]["enabled"] and not final[1001]["enabled"], "folder row enabled after the end")

    # Files, shortcuts, uninstall entry and log.
    target = c.session.unix_path(c.folder)
    for base, _, files in os.walk(product):
        for name in files:
            src = os.path.join(base, name)
            dst = os.path.join(target, os.path.relpath(src, product))
            check(os.path.isfile(dst) and filecmp.cmp(src, dst, shallow=False), "%s not installed right" % dst)
    check_registration(c.session, product_name, c.folder)
    log = read_log(c.session, c.folder)
    check(re.search(r"(^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}Start Uncompress\r\n$", log), "log %r" % log)

    # The run button starts the installed program and ends the dialog.
    click(*centre(final[RUN]["rect"]))
    wait_gone_or_fail(c.session, DIALOG)
    c.session.wait_window(SCRVELMO, 30)
    close_product_windows(c.session)

    # The strip appeared during the run and its bar grew.
    # The watch ends by itself with the dialog.
    watch.wait(timeout=60)
    with open(watch_path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").splitlines()
    fills = [int(m.group(1)) for m in (re.search(r"id=1004:v1:e\d:fill=(\d+)/", l) for l in lines) if m]
    check(len(fills) >= 3, "the strip was seen at %r only" % fills)
    # The fill is read off the screen from another process.  Every 2 s the
    # dialog repaints its whole surface over the strip, which repaints itself
    # right after: a sample caught in between shows no bar at all.  Rarely a
    # sample lags its predecessor by less than one band (about 10 pixels), the
    # strip caught between two frames; beyond that the strip went backwards.
    seen = [f for i, f in enumerate(fills) if f > 0 or not any(fills[:i])]
    drops = [b - a for a, b in zip(seen, seen[1:]) if b < a]
    check(seen[-1] > seen[0] and all(d > -10 for d in drops) and len(drops) * 10 <= len(seen),
          "the strip did not move forward: %r" % fills)

    # The generated uninstaller takes everything away again; the copy it
    # leaves in the temporary folder deletes it and the folder after it ended.
    r = c.session.run(c.session.unix_path(c.folder + "Uninstall.exe"), "/S")
    check(r.returncode == 0, "Uninstall.exe /S returned %d" % r.returncode)
    deadline = time.time() + 60
    while os.path.exists(target) and time.time() < deadline:
        time.sleep(0.2)
    left = sorted(os.listdir(target)) if os.path.exists(target) else []
    check(not left and not os.path.exists(target), "left after uninstalling: %r" % left)
    check(c.session.reg_values(c.session.uninstall_key + "\\" + product_name) is None, "uninstall entry still there")
    check(not os.path.exists(c.session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + product_name)),
          "Start Menu folder still there")


def install_named(c, installer, product):
    """Installs to Finished, checks the shortcuts and the uninstall entry named
    after product, and closes the dialog with its close button."""
    s = c.start_ready(installer)
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    check_registration(c.session, product, c.folder)
    close, _ = title_buttons(final["window"]["rect"])
    click(*centre(close))
    wait_gone_or_fail(c.session, DIALOG)


def case_name(c):
    # Only the text before the first ";" names the product.
    installer, _ = c.installer("名称甲;名称乙;名称丙;;")
    install_named(c, installer, "名称甲")
    programs = c.session.unix_path(kxe2e.COMMON_PROGRAMS)
    stray = [n for n in os.listdir(programs) if "名称乙" in n or "名称丙" in n]
    check(not stray, "later elements of the title were used: %r" % stray)


def case_signed(c):
    # Signed by a real signer: the certificate table follows the package, and
    # the title field that names the shortcuts and the uninstall entry is read
    # in front of it.
    installer, product = c.installer("签名产品;1.0")
    cert, key = kxsign.make_certificate(c.work)
    signed = os.path.join(c.work, "signed.exe")
    kxsign.sign(cert, key, installer, signed)
    install_named(c, signed, "签名产品")
    installed = c.session.unix_path(c.folder)
    check(filecmp.cmp(os.path.join(product, "scrvelmo.exe"), os.path.join(installed, "scrvelmo.exe"), shallow=False),
          "scrvelmo.exe installed wrong")
    accepted, out = kxsign.verify(cert, signed)
    check(accepted, "the signer no longer accepts the installer after it ran:\n%s" % out)


def case_damaged(c):
    installer = damaged_installer(c, "损坏的包;1.0")
    s = c.start_ready(installer)
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 失 败" and final[INSTALL]["visible"] and final[INSTALL]["enabled"],
          "not Failed: %s" % kxe2e.describe(final))
    check(not final[STRIP]["visible"], "the strip is shown after the failure")
    check(not final[RUN]["visible"], "the run button is shown after the failure")
    log = read_log(c.session, c.folder)
    check("文件解压失败" in log or "文件读取失败" in log, "no failure line in the log: %r" % log)
    # A click on the failed button ends the dialog and starts nothing.  The
    # pointer still rests on the button from the install click: move it
    # off and back first, as a hand would.
    time.sleep(1.0)
    xdo("mousemove", 10, 10)
    click(*centre(final[INSTALL]["rect"]))
    wait_gone_or_fail(c.session, DIALOG)
    time.sleep(1.0)
    check("scrvelmo.exe" not in c.session.processes(), "the product was started after a failure")


def case_running(c):
    installer, product = c.installer("运行检查;1.0")
    blocker = os.path.join(c.work, "blocker")
    os.makedirs(blocker, exist_ok=True)
    for name in ("scrvelmo.exe", "Scrvelmo.exe"):
        with open(os.path.join(product, "scrvelmo.exe"), "rb") as src, open(os.path.join(blocker, name), "wb") as dst:
            dst.write(src.read())

    c.session.start(os.path.join(blocker, "scrvelmo.exe"), "--exit-after", "120")
    c.session.wait_window(SCRVELMO, 30)
    s = c.start_ready(installer)
    c.press_install(s)
    c.session.wait_window("提示", 20)
    box = c.session.dump("提示")
    texts = [w["text"] for k, w in box.items() if k != "window"]
    check("scrvelmo.exe正在运行,请先退出" in texts, "message box texts %r" % texts)
    state = c.session.dump()
    check(state[INSTALL]["text"] == "立 即 安 装" and state[FOLDER]["enabled"], "left Ready: %s" % kxe2e.describe(state))
    c.session.command("提示", 1)
    wait_gone_or_fail(c.session, "提示")
    close_product_windows(c.session)
    check(c.session.dump()[INSTALL]["text"] == "立 即 安 装", "not Ready after the message")

    # Another letter case is another program: the installation goes on.
    c.session.start(os.path.join(blocker, "Scrvelmo.exe"), "--exit-after", "120")
    c.session.wait_window(SCRVELMO, 30)
    check("Scrvelmo.exe" in c.session.processes(), "the process list shows %r" % c.session.processes())
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    check(c.session.dump("提示") is None, "the message box came for Scrvelmo.exe")
    close_product_windows(c.session)
    close, _ = title_buttons(final["window"]["rect"])
    click(*centre(close))
    wait_gone_or_fail(c.session, DIALOG)


def case_closing(c):
    installer, _ = c.installer("关闭规则;1.0", big_bytes=320 << 20)
    s = c.start_ready(installer)
    c.press_install(s)
    c.wait_installing()
    win = s["window"]["rect"]
    close, minimise = title_buttons(win)
    attempts = [
        ("the close title button", lambda: click(*centre(close))),
        ("WM_CLOSE", lambda: c.session.post(DIALOG, WM_CLOSE)),
        ("the system close", lambda: c.session.post(DIALOG, WM_SYSCOMMAND, SC_CLOSE)),
        ("Alt+F4", lambda: c.session.post(DIALOG, WM_SYSKEYDOWN, VK_F4, ALT_DOWN)),
        ("Alt+F4 on the keyboard", lambda: (click(win[0] + 300, win[1] + 150), xdo("key", "alt+F4"))),
        ("the Escape key", lambda: c.session.post(DIALOG, WM_KEYDOWN, VK_ESCAPE, 1)),
        ("an IDCANCEL command", lambda: c.session.post(DIALOG, WM_COMMAND, 2)),
        ("an IDOK command", lambda: c.session.post(DIALOG, WM_COMMAND, 1)),
        ("a close title-button message", lambda: c.session.post(DIALOG, WM_TITLEBUTTON, 3501)),
    ]
    for what, attempt in attempts:
        attempt()
        time.sleep(0.3)
        c.still_installing(what)
    shot = kxe2e.screenshot(os.path.join(c.work, "installing.png"))
    cx, cy = centre(close)
    check(shot.at(cx, cy) == (127, 127, 127), "close button not drawn disabled: %r" % (shot.at(cx, cy),))
    # The minimise button still works.
    click(*centre(minimise))
    c.session.wait_until("minimised", lambda st: st["window"]["iconic"], 10)
    c.session.post(DIALOG, WM_SYSCOMMAND, SC_RESTORE)
    c.session.wait_until("restored", lambda st: not st["window"]["iconic"], 10)
    c.still_installing("the minimise button")

    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    # Now Alt+F4 ends the dialog by way of the run command.
    c.session.post(DIALOG, WM_SYSKEYDOWN, VK_F4, ALT_DOWN)
    wait_gone_or_fail(c.session, DIALOG)
    c.session.wait_window(SCRVELMO, 30)
    close_product_windows(c.session)


def case_titlebuttons(c):
    installer, _ = c.installer("标题按钮;1.0")
    s = c.start_ready(installer)
    win = s["window"]["rect"]
    close, minimise = title_buttons(win)
    banner = (win[0] + 300, win[1] + 150)
    hover, pressed = (255, 154, 64), (223, 101, 11)

    def corner(button, what, accept):
        """The button's first pixel inside its frame, once it shows what the
        pointer asks for: Wine delivers the pointer's moves and the repaint
        when the machine lets it."""
        path = os.path.join(c.work, "title.png")
        return kxe2e.wait_for(what, lambda: kxe2e.screenshot(path).at(button[0] + 1, button[1] + 1), accept, 20)

    xdo("mousemove", *banner)
    normal = corner(close, "a keyed normal frame of close", lambda p: p not in (hover, pressed, KEY_GREY))
    xdo("mousemove", *centre(close))
    corner(close, "the hover frame of close", lambda p: p == hover)
    xdo("mousedown", 1)
    corner(close, "the pressed frame of close", lambda p: p == pressed)
    # Moving off clears the pressed picture; releasing elsewhere closes nothing.
    xdo("mousemove", *banner)
    corner(close, "the normal frame of close after moving off", lambda p: p == normal)
    xdo("mouseup", 1)
    time.sleep(1.0)
    check(c.session.dump() is not None, "a release away from the close button closed the dialog")
    xdo("mousemove", *centre(minimise))
    corner(minimise, "the hover frame of minimise", lambda p: p == (0, 146, 208))
    xdo("mousemove", *banner)
    corner(minimise, "the normal frame of minimise", lambda p: p != (0, 146, 208))
    # A press on the banner drags the window.
    before = c.session.dump()["window"]["rect"]
    xdo("mousedown", 1)
    for step in range(1, 6):
        xdo("mousemove", banner[0] + 10 * step, banner[1] + 6 * step)
        time.sleep(0.1)
    xdo("mouseup", 1)
    moved = lambda r: (r[0] - before[0], r[1] - before[1]) == (50, 30)  # noqa: E731
    after = kxe2e.wait_for("the window dragged by (50, 30) from %r" % (before,),
                           lambda: c.session.dump()["window"]["rect"], moved, 20)
    close, _ = title_buttons(after)
    click(*centre(close))
    wait_gone_or_fail(c.session, DIALOG)


# Libraries that Windows takes from a program's own folder when a file of that
# name lies there (they are not KnownDLLs): two that earlier installers
# imported, two that a timer or a window effect might load.  Not planted:
# version and uxtheme, which Wine's own user32 and comctl32 load through the
# program's folder once native-first is forced, before any of our code runs;
# on Windows those libraries are the system's concern, not the program's.
PLANTED = ("gdiplus", "msimg32", "winmm", "dwmapi")


def plant(builddir, folder):
    for name in PLANTED:
        shutil.copy(os.path.join(builddir, "tests", "e2e", "planted.dll"), os.path.join(folder, name + ".dll"))


def case_planted(c):
    # Wine prefers its built-in libraries to a file beside the program;
    # Windows searches the program's folder first.  Native-first makes Wine
    # search as Windows does.  Every planted DLL that a process loads leaves
    # a mark in marks/.
    os.environ["KX_DLL_OVERRIDES"] = ",".join(PLANTED) + "=n,b"
    marks = os.path.join(c.work, "marks")
    downloads = os.path.join(c.work, "downloads")
    os.makedirs(marks, exist_ok=True)
    os.makedirs(downloads, exist_ok=True)
    os.environ["KX_PLANTED_MARKS"] = kxe2e.to_windows(marks)
    installer, _ = c.installer("植入检查;1.0")
    setup = shutil.copy(installer, os.path.join(downloads, "setup.exe"))
    plant(c.session.builddir, downloads)

    # The trap is armed: a program that loads a library by its plain name
    # takes the planted file.
    loader = shutil.copy(os.path.join(c.session.builddir, "tests", "e2e", "loadbyname.exe"), downloads)
    r = c.session.run(loader, "winmm.dll")
    check(r.returncode == 0 and os.listdir(marks) == ["winmm.dll"],
          "the planted winmm.dll was not taken by a plain load: %d %r" % (r.returncode, os.listdir(marks)))
    os.remove(os.path.join(marks, "winmm.dll"))

    # The installer from a folder full of them: shown, installed, drawn.
    s = c.start_ready(setup)
    c.press_install(s)
    state = c.wait_final()
    check(state[INSTALL]["text"] == "安 装 完 成", "the installation failed: %s" % kxe2e.describe(state))
    kxe2e.screenshot(os.path.join(c.work, "finished.png"))
    check(os.listdir(marks) == [], "the installer loaded planted DLLs: %r" % sorted(os.listdir(marks)))
    c.session.end_started()

    # The uninstaller with the same files beside it.
    plant(c.session.builddir, c.session.unix_path(c.folder))
    r = c.session.run(c.session.unix_path(c.folder + "Uninstall.exe"), "/S")
    check(r.returncode == 0, "Uninstall.exe /S returned %d" % r.returncode)
    check(os.listdir(marks) == [], "the uninstaller loaded planted DLLs: %r" % sorted(os.listdir(marks)))


def case_closeready(c):
    # A reinstall: an earlier scrvelmo.exe lies in the default folder.  Closing
    # before installing ends the dialog and starts nothing, whatever the way.
    installer, product = c.installer("关闭就绪;1.0")
    placed = None
    try:
        # In Ready the install button holds the focus: the keyboard's Escape
        # comes as the dialog's cancel key.
        keyboard = [("the Escape key on the keyboard", lambda s: xdo("key", "Escape"))]
        for what, close in keyboard + ways_to_close(c):
            c.session.start(installer)
            c.session.wait_window(DIALOG, 60)
            s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
            if placed is None:
                folder = s[FOLDER]["text"]
                existed = os.path.isdir(c.session.unix_path(folder))
                placed = c.session.unix_path(folder)
                place_earlier_program(c.session, product, folder)
            close(s)
            wait_gone_or_fail(c.session, DIALOG)
            check_nothing_started(c.session, what + " in Ready")
    finally:
        if placed:
            if existed:
                os.remove(os.path.join(placed, "scrvelmo.exe"))
            else:
                shutil.rmtree(placed, ignore_errors=True)


def case_closefailed(c):
    # After a failed installation over an earlier one, closing ends the dialog
    # and starts neither the earlier program nor a half-written one.
    installer = damaged_installer(c, "关闭失败;1.0")
    product = os.path.join(c.work, "product")
    for what, close in ways_to_close(c):
        place_earlier_program(c.session, product, c.folder)
        s = c.start_ready(installer)
        c.press_install(s)
        final = c.wait_final()
        check(final[INSTALL]["text"] == "安 装 失 败", "not Failed: %s" % kxe2e.describe(final))
        check(filecmp.cmp(os.path.join(product, "scrvelmo.exe"), c.session.unix_path(c.folder + "scrvelmo.exe"),
                          shallow=False), "the failed installation replaced scrvelmo.exe: this check needs an "
              "earlier copy to tempt the dialog")
        close(final)
        wait_gone_or_fail(c.session, DIALOG)
        check_nothing_started(c.session, what + " in Failed")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main(cases=CASES, case_class=Case, prefix=""):
    """Runs the case named on the command line; prefix names its folders."""
    name, builddir = sys.argv[1], sys.argv[2]
    c = case_class(prefix + name, builddir)
    c.session.settle()
    c.prepare()
    try:
        cases[name](c)
    except Failure as e:
        print("FAILED %s: %s" % (name, e))
        return 1
    finally:
        c.session.end_started()
    c.clean_up()
    print("passed %s" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
