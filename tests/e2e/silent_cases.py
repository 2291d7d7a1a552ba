"""The installer's command line end to end: python3 silent_cases.py CASE BUILDDIR.

The unattended cases run with no X display at all, as a deployment tool runs
the installer; the dialog cases run on the display that with-xvfb gives them.
Exit codes are read as Windows gives them, 32 bits, through kxprobe launch
(Wine's own exit status keeps only 8 bits), which also starts each command
line exactly as written, so that the quoting under test is the test's own."""

import filecmp
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
from e2e_cases import FOLDER, INSTALL, DISK, title_buttons, wait_gone_or_fail  # noqa: E402
from kxe2e import DIALOG, Failure, check, click, centre  # noqa: E402

MANIFEST = os.path.join(kxe2e.REPO, "docs", "winget", "Norvane.SampleProduct.installer.yaml")
DEFAULT_FOLDER = "C:\\Program Files (x86)\\QoVelmo\\"
EXIT_CANCELLED, EXIT_PRODUCT_RUNNING, EXIT_BAD_ARGUMENTS, EXIT_IN_PROGRESS, EXIT_NO_WINDOW = 61001, 61002, 61003, 61004, 61005
DAMAGED_CODES = (60052, 60103, 60104)  # the package's checks and its inflation
BROWSE, CHOOSER, CHOOSER_NAME = 1001, "选择文件夹", 14149


class Case(e2e_cases.Case):
    def __init__(self, name, builddir):
        super().__init__(name, builddir)
        self.standin = os.path.join(self.session.builddir, "tests", "e2e", "standin.exe")
        # A space in the folder: the path is passed unquoted.
        self.folder = "C:\\kxe2e\\%s\\Prog Dir\\" % name

    def prepare(self):
        """Before the case: none of its folders from an earlier run (a second
        installation's, a file in the way), which the case would take for its own."""
        shutil.rmtree(self.session.unix_path("C:\\kxe2e\\%s\\" % self.name), ignore_errors=True)

    def installer(self, title, big_bytes=0):
        """The installer of the sample named title, with no trace of an earlier
        run of the case: neither its uninstall entry nor its folder."""
        product_name = title.split(";")[0]
        self.session.run("reg", "delete", self.session.uninstall_key + "\\" + product_name, "/f", "/reg:64")
        shutil.rmtree(self.session.unix_path(self.folder), ignore_errors=True)
        return super().installer(title, big_bytes)

    def line(self, installer, args):
        return '"%s" %s' % (kxe2e.to_windows(installer), args)

    def exit_code(self, line, timeout=240):
        r = self.session.run(self.session.probe_exe, "launch", line, str(timeout), timeout=timeout + 30)
        out = r.stdout.decode("utf-8", "replace")
        m = re.search(r"exit=(\d+)", out)
        check(m, "no exit code for %s: %r" % (line, out))
        return int(m.group(1))

    def start_line(self, line, out_name):
        """Starts line through kxprobe without waiting; its exit code comes later from exit_of."""
        path = os.path.join(self.work, out_name)
        return self.session.start(self.session.probe_exe, "launch", line, stdout=open(path, "wb")), path

    def exit_of(self, started, timeout=60):
        proc, path = started
        proc.wait(timeout=timeout)
        with open(path, "rb") as f:
            m = re.search(r"exit=(\d+)", f.read().decode("utf-8", "replace"))
        check(m, "no exit code in %s" % path)
        return int(m.group(1))

    def start_blocker(self, name="scrvelmo.exe"):
        """A program running under the product's name (the stand-in copied), for 120 s at most."""
        blocker = os.path.join(self.work, "blocker-" + name)
        os.makedirs(blocker, exist_ok=True)
        exe = os.path.join(blocker, name)
        shutil.copyfile(self.standin, exe)
        proc = self.session.start(exe, "wait", "120")
        for _ in range(100):
            if name in self.session.processes():
                return proc
        raise Failure("the stand-in %s did not start" % name)

    def clean_up(self):
        super().clean_up()
        shutil.rmtree(self.session.unix_path(DEFAULT_FOLDER), ignore_errors=True)


def check_files(product, target):
    """Every file of the product in target, byte for byte."""
    for base, _, files in os.walk(product):
        for name in files:
            src = os.path.join(base, name)
            dst = os.path.join(target, os.path.relpath(src, product))
            check(os.path.isfile(dst) and filecmp.cmp(src, dst, shallow=False), "%s not installed right" % dst)


def check_installed(c, product_name, product, folder):
    """Files byte for byte, shortcuts, every uninstall value (32-bit view), the log; nothing started."""
    check_files(product, c.session.unix_path(folder))
    e2e_cases.check_registration(c.session, product_name, folder)
    log = e2e_cases.read_log(c.session, folder)
    check(re.search(r"(^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}Start Uncompress\r\n$", log), "log %r" % log)
    check("scrvelmo.exe" not in c.session.processes(), "the unattended install started the product")


def check_nothing_installed(c, product_name, folder, what):
    check(not os.path.exists(c.session.unix_path(folder)), "%s made the folder %s" % (what, folder))
    check(c.session.reg_values(c.session.uninstall_key + "\\" + product_name) is None,
          "%s wrote an uninstall entry" % what)


def silent_install(c, product_name, args, folder):
    installer, product = c.installer(product_name + ";1.0")
    shutil.rmtree(c.session.unix_path(folder), ignore_errors=True)
    code = c.exit_code(c.line(installer, args))
    check(code == 0, "%s exited with %d" % (args, code))
    check_installed(c, product_name, product, folder)


# -- unattended, no display ------------------------------------------------
def case_rawdir(c):
    silent_install(c, "静默安装", "/S /D=" + c.folder.rstrip("\\"), c.folder)


def case_quoted(c):
    silent_install(c, "静默引号", '/s "/D=%s"' % c.folder.rstrip("\\"), c.folder)


def case_default(c):
    silent_install(c, "静默默认", "/S", DEFAULT_FOLDER)


def case_running(c):
    product_name = "静默运行"
    installer, product = c.installer(product_name + ";1.0")
    line = c.line(installer, "/S /D=" + c.folder)
    blocker = c.start_blocker()
    code = c.exit_code(line)
    kxe2e.stop(blocker)
    check(code == EXIT_PRODUCT_RUNNING, "with scrvelmo.exe running: exit %d" % code)
    check_nothing_installed(c, product_name, c.folder, "the refused install")
    # The same line once it has ended, with a program whose name differs only
    # in letter case running: the check compares the whole name as written.
    other = c.start_blocker("SCRVELMO.EXE")
    code = c.exit_code(line)
    kxe2e.stop(other)
    check(code == 0, "after scrvelmo.exe ended, with SCRVELMO.EXE running: exit %d" % code)
    check_installed(c, product_name, product, c.folder)


def case_damaged(c):
    product_name = "静默损坏"
    installer = e2e_cases.damaged_installer(c, product_name + ";1.0")
    code = c.exit_code(c.line(installer, "/S /D=" + c.folder))
    check(code in DAMAGED_CODES, "a damaged package exited with %d" % code)
    log = e2e_cases.read_log(c.session, c.folder)
    check("文件解压失败" in log or "文件读取失败" in log, "no failure line in the log: %r" % log)
    check(c.session.reg_values(c.session.uninstall_key + "\\" + product_name) is None,
          "a failed install wrote an uninstall entry")


def case_wrongswitch(c):
    product_name = "静默参数"
    installer, _ = c.installer(product_name + ";1.0")
    folder = c.folder.rstrip("\\")
    for args in ("/S /X", "/S /quiet", "/S /D=relative\\dir", "/S /D=", "/S stray", '/S "/D=%s" /S' % folder,
                 '/S "/D=%s' % folder, "-S", "/X", "/S /D=\\\\?\\" + folder, "/S /D=\\\\.\\" + folder,
                 "/S /D=%s\\..\\x" % folder, "/S /D=%s\\P\u0159\u00EDklad" % folder):
        code = c.exit_code(c.line(installer, args))
        check(code == EXIT_BAD_ARGUMENTS, "%r exited with %d" % (args, code))
        check_nothing_installed(c, product_name, c.folder, repr(args))


def case_nowindow(c):
    # The dialog with no display to show it on: nothing installed, and the
    # exit code says so.
    product_name = "无窗口"
    installer, _ = c.installer(product_name + ";1.0")
    code = c.exit_code(c.line(installer, "/D=" + c.folder))
    check(code == EXIT_NO_WINDOW, "the dialog without a display exited with %d" % code)
    check_nothing_installed(c, product_name, c.folder, "the dialog without a display")


# -- the winget manifest ---------------------------------------------------
def read_manifest(path):
    """InstallerSwitches and ExpectedReturnCodes of the installer manifest: the
    few plain fields this test needs, read without a YAML library."""
    switches, codes, section, code = {}, {}, None, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].rstrip()
            if not line:
                continue
            if not line.startswith(" "):
                section = line.split(":", 1)[0]
                continue
            m = re.match(r"\s+-?\s*(\w+):\s*(.*)$", line)
            if not m:
                continue
            key, value = m.group(1), m.group(2)
            if section == "InstallerSwitches":
                switches[key] = value
            elif section == "ExpectedReturnCodes" and key == "InstallerReturnCode":
                code = int(value)
            elif section == "ExpectedReturnCodes" and key == "ReturnResponse":
                codes[code] = value
    return switches, codes


def case_winget(c):
    switches, responses = read_manifest(MANIFEST)
    check(switches == {"Silent": "/S", "SilentWithProgress": "/S", "Log": '/LOG="<LOGPATH>"',
                       "InstallLocation": "/D=<INSTALLPATH>"},
          "manifest switches %r" % switches)
    wanted = {EXIT_CANCELLED: "cancelledByUser", EXIT_PRODUCT_RUNNING: "packageInUse",
              EXIT_BAD_ARGUMENTS: "invalidParameter", 61004: "installInProgress", 60105: "diskFull",
              60002: "fileInUse", 61008: "downgrade"}
    for code, response in wanted.items():
        check(responses.get(code) == response, "manifest maps %d to %r" % (code, responses.get(code)))
    check(0 not in responses, "the manifest maps success")

    product_name = "清单产品"
    installer, product = c.installer(product_name + ";1.0")

    def run(path, log=None):
        args = switches["Silent"] + " "
        if log:
            args += switches["Log"].replace("<LOGPATH>", log) + " "
        args += switches["InstallLocation"].replace("<INSTALLPATH>", path)
        return c.exit_code(c.line(installer, args))

    seen = {}
    folder = c.folder.rstrip("\\")
    # Success: 0, no response needed; the log where winget asks for it.
    log = "C:\\kxe2e\\%s\\winget log.txt" % c.name
    os.makedirs(c.session.unix_path("C:\\kxe2e\\%s\\" % c.name), exist_ok=True)
    code = run(folder, log)
    check(code == 0, "install with the manifest's switches: exit %d" % code)
    check_installed(c, product_name, product, c.folder)
    with open(c.session.unix_path(log), "rb") as f:
        check(f.read().decode("utf-8").endswith("exit code: 0\r\n"), "the log does not end with the exit code")
    # packageInUse: the product runs.
    blocker = c.start_blocker()
    seen["scrvelmo.exe running"] = run(folder)
    kxe2e.stop(blocker)
    # invalidParameter: a relative location.
    seen["a relative location"] = run("relative\\dir")
    # fileInUse: a file of the product held open without write sharing.
    held = c.folder + "media\\intro.bin"
    holder = c.session.start(c.standin, "hold", held, "120", stdout=open(os.path.join(c.work, "held.txt"), "wb"))
    for _ in range(100):
        with open(os.path.join(c.work, "held.txt"), "rb") as f:
            if b"held" in f.read():
                break
    seen["a file held open"] = run(folder)
    kxe2e.stop(holder)
    # The folder cannot be made: under an existing file.
    blocking_file = os.path.join(c.session.unix_path("C:\\kxe2e\\" + c.name), "afile")
    with open(blocking_file, "wb") as f:
        f.write(b"x")
    seen["a folder under a file"] = run("C:\\kxe2e\\%s\\afile\\sub" % c.name)
    # contactSupport: a damaged download.
    damaged = e2e_cases.damaged_installer(c, product_name + ";1.0")
    args = switches["Silent"] + " " + switches["InstallLocation"].replace("<INSTALLPATH>", folder)
    seen["a damaged package"] = c.exit_code(c.line(damaged, args))

    expected = {"scrvelmo.exe running": "packageInUse", "a relative location": "invalidParameter",
                "a file held open": "fileInUse", "a folder under a file": "invalidParameter",
                "a damaged package": "contactSupport"}
    for what, code in seen.items():
        print("%s: exit %d -> %s" % (what, code, responses.get(code)))
        check(responses.get(code) == expected[what], "%s: exit %d, which the manifest maps to %r, not %r"
              % (what, code, responses.get(code), expected[what]))


# -- the dialog, on a display ----------------------------------------------
def case_dialogdir(c):
    # /D= fills the folder box; the files go there; Finished exits with 0.
    product_name = "对话框目录"
    installer, product = c.installer(product_name + ";1.0")
    shutil.rmtree(c.session.unix_path(c.folder), ignore_errors=True)
    started = c.start_line(c.line(installer, "/D=" + c.folder.rstrip("\\")), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    check(s[FOLDER]["text"] == c.folder.rstrip("\\"), "folder box %r" % s[FOLDER]["text"])
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    check_installed(c, product_name, product, c.folder)
    click(*centre(title_buttons(final["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    code = c.exit_of(started)
    check(code == 0, "the dialog exited with %d after Finished" % code)


def case_twoatonce(c):
    # One installation of a product at a time: while the dialog installs, an
    # unattended one of the same product into another folder refuses with
    # 61004 (winget's installInProgress) and writes nothing; once the first
    # has ended, the same line installs.
    product_name = "同时安装"
    installer, product = c.installer(product_name + ";1.0", big_bytes=96 * 1024 * 1024)
    started = c.start_line(c.line(installer, "/D=" + c.folder), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    c.press_install(s)
    c.wait_installing()
    second = "C:\\kxe2e\\%s\\second\\" % c.name
    line = c.line(installer, "/S /D=" + second)
    code = c.exit_code(line)
    busy = c.session.dump()
    check(busy[INSTALL]["text"] == "正在安装...", "the first installation ended before the second was refused: %s"
          % kxe2e.describe(busy))
    check(code == EXIT_IN_PROGRESS, "a second installation while the first works: exit %d" % code)
    check(not os.path.exists(c.session.unix_path(second)), "the refused installation made its folder")
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    click(*centre(title_buttons(final["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    check(c.exit_of(started) == 0, "the first installation did not exit with 0")
    code = c.exit_code(line)
    check(code == 0, "after the first ended: exit %d" % code)
    check_installed(c, product_name, product, second)


def case_dialogfailed(c):
    installer = e2e_cases.damaged_installer(c, "对话框失败;1.0")
    started = c.start_line(c.line(installer, "/D=" + c.folder), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 失 败", "not Failed: %s" % kxe2e.describe(final))
    click(*centre(title_buttons(final["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    code = c.exit_of(started)
    check(code in DAMAGED_CODES, "the dialog exited with %d after Failed" % code)


def case_dialogcancel(c):
    # Closed before installing: 61001.  A wrong switch: a message box, then 61003.
    installer, _ = c.installer("对话框关闭;1.0")
    started = c.start_line(c.line(installer, ""), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    check(s[FOLDER]["text"] == DEFAULT_FOLDER, "no /D=, yet the folder box shows %r" % s[FOLDER]["text"])
    check(s[DISK]["text"], "no disk-space line")
    click(*centre(title_buttons(s["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    code = c.exit_of(started)
    check(code == EXIT_CANCELLED, "closed in Ready: exit %d" % code)

    started = c.start_line(c.line(installer, "/X"), "exit2.txt")
    c.session.wait_window("提示", 60)
    box = c.session.dump("提示")
    texts = " ".join(w["text"] for k, w in box.items() if k != "window")
    check("/X" in texts, "the message box does not name the switch: %r" % texts)
    check(c.session.dump(DIALOG) is None, "the dialog came up after a wrong switch")
    c.session.command("提示", 1)
    code = c.exit_of(started)
    check(code == EXIT_BAD_ARGUMENTS, "a wrong switch in dialog mode: exit %d" % code)


def case_badfolder(c):
    # The folder box refuses what is no plain absolute folder: a message box
    # naming it, the dialog stays in Ready, nothing is written; then the
    # case's own folder installs.
    product_name = "目录规则"
    installer, product = c.installer(product_name + ";1.0")
    started = c.start_line(c.line(installer, ""), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    for folder in ("kxe2e\\relative", c.folder + "..\\x", "\\\\?\\" + c.folder, c.folder + "P\u0159\u00EDklad"):
        c.session.set_text(FOLDER, folder)
        c.press_install(c.session.dump())
        c.session.wait_window("提示", 30)
        box = c.session.dump("提示")
        texts = " ".join(w["text"] for k, w in box.items() if k != "window")
        check(folder in texts and "完整路径" in texts, "the message box does not name %r: %r" % (folder, texts))
        c.session.command("提示", 1)
        check(c.session.window_gone("提示", 10), "the message box stayed")
        s = c.session.dump()
        check(s[INSTALL]["text"] == "立 即 安 装", "not Ready after refusing %r: %s" % (folder, kxe2e.describe(s)))
        check_nothing_installed(c, product_name, c.folder, repr(folder))
    c.session.set_text(FOLDER, c.folder)
    c.press_install(c.session.dump())
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    check_installed(c, product_name, product, c.folder)
    click(*centre(title_buttons(final["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    check(c.exit_of(started) == 0, "the dialog did not exit with 0")


def select_in_chooser(c, name, presses=12):
    """Moves the chooser's selection down until its name field shows name."""
    def shown():
        d = c.session.dump(CHOOSER)
        return d[CHOOSER_NAME]["text"].strip() if d else None
    last = shown()
    for _ in range(presses):
        if last == name:
            return
        kxe2e.xdo("key", "Down")
        for _ in range(50):
            now = shown()
            if now != last:
                break
            time.sleep(0.1)
        last = now
    check(last == name, "the chooser did not reach %r; it shows %r" % (name, last))


def case_chooser(c):
    # The folder chooser: a folder picked in the system's dialog on a drive of
    # its own (K:, a tmpfs, so that its size differs from C:'s); the box shows
    # it with the product folder appended, the disk line follows K:, and the
    # files land there.
    product_name = "目录选择"
    drive_root = "/dev/shm/kxe2e-chooser-%d" % os.getpid()
    link = os.path.join(c.session.prefix, "dosdevices", "k:")
    os.makedirs(os.path.join(drive_root, "pick"))
    # Before the prefix's session starts: it reads its drives once.  A link
    # left by a run that was killed is replaced.
    if os.path.islink(link):
        os.unlink(link)
    os.symlink(drive_root, link)
    try:
        installer, product = c.installer(product_name + ";1.0")
        started = c.start_line(c.line(installer, ""), "exit.txt")
        c.session.wait_window(DIALOG, 60)
        s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
        ready_disk = s[DISK]["text"]
        click(*centre(s[BROWSE]["rect"]))
        c.session.wait_window(CHOOSER, 30)
        # Down through the tree to My Computer, open it, down to K:, open it,
        # down to its one folder.  The chooser's hidden name field follows
        # the selection; each key waits for the field to show its effect.
        for name in ("我的电脑", "(K:)", "pick"):
            select_in_chooser(c, name)
            if name != "pick":
                kxe2e.xdo("key", "Right")
        kxe2e.xdo("key", "Return")
        wait_gone_or_fail(c.session, CHOOSER)
        s = c.session.wait_until("the chosen folder", lambda s: s[FOLDER]["text"] == "K:\\pick\\QoVelmo\\", 15)
        vfs = os.statvfs(drive_root)
        total = vfs.f_blocks * vfs.f_frsize
        number = "%d %s" % ((total >> 20, "MB") if (total >> 20) < 1024 else (total >> 30, "GB"))
        check(s[DISK]["text"] != ready_disk and s[DISK]["text"].startswith("当前磁盘总容量：%s " % number),
              "disk line %r after choosing K: (%s), was %r" % (s[DISK]["text"], number, ready_disk))
        c.press_install(s)
        final = c.wait_final()
        check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
        check_files(product, os.path.join(drive_root, "pick", "QoVelmo"))
        values = c.session.reg_values(c.session.uninstall_key + "\\" + product_name)
        check(values and values["InstallLocation"] == "K:\\pick\\QoVelmo\\", "uninstall entry %r" % values)
        click(*centre(title_buttons(final["window"]["rect"])[0]))
        wait_gone_or_fail(c.session, DIALOG)
        code = c.exit_of(started)
        check(code == 0, "the dialog exited with %d after Finished" % code)
    finally:
        c.session.end_started()
        os.unlink(link)
        shutil.rmtree(drive_root, ignore_errors=True)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, Case, "silent_"))
