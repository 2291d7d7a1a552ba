"""End-to-end cases of the generated uninstaller under Wine:
python3 uninstall_cases.py CASE BUILDDIR.  Each case packs a product with
nested folders and Chinese names (kxpack adds the generated uninstaller),
installs it with the real installer, and uninstalls it as Windows or the
user starts it.  What it checks is the machine around it: every file and
folder outside the Windows folder, and the uninstall keys."""

import os
import re
import shutil
import struct
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "package"))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
import kxsign  # noqa: E402
from e2e_cases import INSTALL  # noqa: E402
from kxe2e import DIALOG, SCRVELMO, Failure, check  # noqa: E402

CAPTION = "卸载"
IDYES, IDOK = 6, 1
KX_EXIT_PRODUCT_RUNNING, KX_EXIT_BAD_ARGUMENTS, KX_EXIT_REFUSED, KX_EXIT_PARTLY_REMOVED = 61002, 61003, 61006, 61007
PRODUCT_FILES = {
    "数据\\子目录\\深层\\说明 一.txt": "深层的说明".encode("utf-8") * 50,
    "数据\\图片\\图.bin": bytes(range(256)) * 40,
    "文档\\使用说明.txt": "使用说明".encode("utf-8"),
    "readme.txt": b"sample product\r\n",
}
USER_FILES = {"我的笔记.txt": "用户自己的笔记".encode("utf-8"), "数据\\我的设置.ini": b"[mine]\r\nkeep=1\r\n"}
# The one thing an uninstallation leaves until the next restart: the copy of
# the uninstaller that deleted the uninstaller, in a fresh folder of a random
# name in the temporary folder.
LEFT_UNTIL_RESTART = re.compile(r"^users\\[^\\]+\\(AppData\\Local\\)?Temp\\kxuninstall-[0-9a-f]{16}(\\kxuninstall\.exe)?$",
                                re.I)


class UninstallCase(e2e_cases.Case):
    def __init__(self, name, builddir):
        super().__init__(name, builddir)
        self.product_name = "卸载测试"
        self.folder = "C:\\kxe2e\\%s\\产品 目录\\" % name

    def product(self):
        """The product folder: the sample's program and nested files, no uninstaller."""
        folder = os.path.join(self.work, "product")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(kxe2e.sample_dir(self.session.builddir), "scrvelmo.exe"), folder)
        write_files(folder, PRODUCT_FILES)
        return folder

    def installer(self, product=None):
        product = product or self.product()
        return self.session.pack(self.product_name + ";3.0", product, os.path.join(self.work, "setup.exe")), product

    def install(self, installer, folder=None):
        folder = folder or self.folder
        s = self.start_ready(installer, folder)
        self.press_install(s)
        final = self.wait_final()
        check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
        close, _ = e2e_cases.title_buttons(final["window"]["rect"])
        e2e_cases.click(*e2e_cases.centre(close))
        e2e_cases.wait_gone_or_fail(self.session, DIALOG)
        e2e_cases.check_registration(self.session, self.product_name, folder)

    def key(self):
        return self.session.uninstall_key + "\\" + self.product_name

    def quiet_command(self):
        """The registry's quiet command line; an entry without one is started
        as its UninstallString with /S."""
        values = self.session.reg_values(self.key())
        check(values, "no uninstall entry")
        return values.get("QuietUninstallString") or values["UninstallString"] + " /S"

    def launch(self, command_line):
        """Starts a command line as Windows starts a registered one; its exit code."""
        rc, out = self.session.probe("launch", command_line, "120", timeout=180)
        m = re.search(r"exit=(\d+)", out)
        check(rc == 0 and m, "could not start %r: %r" % (command_line, out))
        return int(m.group(1))

    def wait_self_removed(self, folder=None):
        """The uninstaller's copy deletes the uninstaller after it ended."""
        target = self.session.unix_path(folder or self.folder)
        path = os.path.join(target, "Uninstall.exe")
        deadline = time.time() + 60
        while os.path.exists(path) and time.time() < deadline:
            time.sleep(0.2)
        check(not os.path.exists(path), "the uninstaller is still there")
        # Then it removes the folder, when that is left empty.
        while os.path.isdir(target) and not os.listdir(target) and time.time() < deadline:
            time.sleep(0.2)

    def add_user_files(self):
        write_files(self.session.unix_path(self.folder), USER_FILES)

    def prepare(self):
        self.clean_up()

    def clean_up(self):
        """Before a case and after a pass: no trace of the product, so that
        a run after a failed one starts from the same machine."""
        super().clean_up()
        shutil.rmtree(self.session.unix_path("C:\\kxe2e\\%s\\" % self.name), ignore_errors=True)
        shutil.rmtree(self.session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + self.product_name), ignore_errors=True)
        link = self.session.unix_path(kxe2e.COMMON_DESKTOP + "\\" + self.product_name + ".lnk")
        if os.path.exists(link):
            os.remove(link)
        self.session.run("reg", "delete", self.key(), "/f", "/reg:64")
        os.makedirs(self.work, exist_ok=True)


def write_files(folder, files):
    for rel, data in files.items():
        path = os.path.join(folder, *rel.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def machine(session):
    """Every file (with its size) and folder of drive C: outside the Windows
    folder, and the uninstall keys with all their values."""
    root = os.path.join(session.prefix, "drive_c")
    seen = {}
    for base, dirs, files in os.walk(root):
        rel_base = os.path.relpath(base, root)
        if rel_base == ".":
            dirs[:] = [d for d in dirs if d.lower() != "windows"]
            rel_base = ""
        for d in dirs:
            seen[os.path.join(rel_base, d).replace("/", "\\")] = "folder"
        for name in files:
            path = os.path.join(base, name)
            seen[os.path.join(rel_base, name).replace("/", "\\")] = os.path.getsize(path) if os.path.isfile(path) else -1
    r = session.run("reg", "query", session.uninstall_key, "/s", "/reg:64")
    return seen, kxe2e.decode_console(r.stdout)


def compare(before, after, allowed_new):
    """Checks that after equals before except for paths allowed_new accepts."""
    files_before, keys_before = before
    files_after, keys_after = after
    gone = sorted(set(files_before) - set(files_after))
    changed = sorted(p for p in set(files_before) & set(files_after) if files_before[p] != files_after[p])
    new = sorted(p for p in set(files_after) - set(files_before) if not allowed_new(p))
    check(not gone and not changed and not new,
          "the machine differs: gone %r, changed %r, new %r" % (gone[:20], changed[:20], new[:20]))
    check(keys_before == keys_after, "the uninstall keys differ:\n%s\n--- after:\n%s" % (keys_before, keys_after))


def user_paths(c):
    """The paths of drive C: that the user's files make: the files and every
    folder from the installation folder down to them."""
    base = c.folder[3:]
    paths = set()
    for rel in USER_FILES:
        parts = (base + rel).split("\\")
        for i in range(1, len(parts) + 1):
            paths.add("\\".join(parts[:i]))
    return paths


def only_user_files_left(c, before):
    mine = user_paths(c)
    compare(before, machine(c.session), lambda p: p in mine or LEFT_UNTIL_RESTART.match(p))
    folder = c.session.unix_path(c.folder)
    left = sorted(os.path.relpath(os.path.join(b, n), folder).replace("/", "\\")
                  for b, _, files in os.walk(folder) for n in files)
    check(left == sorted(USER_FILES), "left in the folder: %r" % left)


def dump_text(session, title):
    rc, out = session.probe("dump", title)
    return out if rc == 0 else None


def wait_text(session, title, text, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        out = dump_text(session, title)
        if out and text in out:
            return out
        time.sleep(0.3)
    raise Failure("no window %r saying %r; last: %r" % (title, text, dump_text(session, title)))


# -- cases -----------------------------------------------------------------
def case_quiet(c):
    # Installed, the user's files added, removed by the registry's quiet
    # command line: only the user's files stay.
    installer, _ = c.installer()
    before = machine(c.session)
    c.install(installer)
    c.add_user_files()
    check(c.launch(c.quiet_command()) == 0, "the quiet uninstallation failed")
    c.wait_self_removed()
    only_user_files_left(c, before)


def case_dialog(c):
    # The same through the Start Menu's shortcut: one question, one answer.
    installer, _ = c.installer()
    before = machine(c.session)
    c.install(installer)
    c.add_user_files()
    shortcut = c.session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + c.product_name + "\\卸载.lnk")
    proc = c.session.start("start", "/unix", shortcut)
    wait_text(c.session, CAPTION, "要从这台电脑上移除“%s”吗" % c.product_name)
    check(c.session.command(CAPTION, IDYES) == 0, "could not answer the question")
    final = wait_text(c.session, CAPTION, "“%s”已从这台电脑上移除" % c.product_name)
    check("您自己保存的文件" in final, "the final message does not say why the folder stays: %r" % final)
    check(c.session.command(CAPTION, IDOK) == 0, "could not close the final message")
    check(c.session.window_gone(CAPTION, 30), "the final message stays")
    proc.wait(timeout=60)
    c.wait_self_removed()
    only_user_files_left(c, before)


def case_running(c):
    # While the product runs the uninstaller refuses and removes nothing.
    installer, _ = c.installer()
    c.install(installer)
    c.session.start(c.session.unix_path(c.folder + "scrvelmo.exe"))
    c.session.wait_window(SCRVELMO, 30)
    before = machine(c.session)
    code = c.launch(c.quiet_command())
    e2e_cases.close_product_windows(c.session)
    check(code == KX_EXIT_PRODUCT_RUNNING, "exit code %d while the product runs" % code)
    compare(before, machine(c.session), lambda p: False)
    e2e_cases.check_registration(c.session, c.product_name, c.folder)
    # Once it has ended, a program whose name differs only in letter case
    # refuses nothing, as for the installer.
    other = os.path.join(c.work, "other", "SCRVELMO.EXE")
    os.makedirs(os.path.dirname(other), exist_ok=True)
    shutil.copyfile(os.path.join(c.session.builddir, "tests", "e2e", "standin.exe"), other)
    blocker = c.session.start(other, "wait", "120")
    for _ in range(100):
        if "SCRVELMO.EXE" in c.session.processes():
            break
    check("SCRVELMO.EXE" in c.session.processes(), "the stand-in SCRVELMO.EXE did not start")
    code = c.launch(c.quiet_command())
    kxe2e.stop(blocker)
    check(code == 0, "the uninstallation with SCRVELMO.EXE running: exit %d" % code)
    c.wait_self_removed()


def case_twofolders(c):
    # Installed to A, then to B: B owns the key and the shortcuts.  Removing
    # A leaves B whole; removing B then leaves nothing.
    installer, product = c.installer()
    a, b = c.folder, "C:\\kxe2e\\%s\\第二份\\" % c.name
    before = machine(c.session)
    c.install(installer, a)
    c.install(installer, b)
    code = c.launch('"%sUninstall.exe" /S' % a)
    check(code == 0, "uninstalling A: exit code %d" % code)
    c.wait_self_removed(a)
    check(not os.path.exists(c.session.unix_path(a)), "A is still there")
    for rel in list(PRODUCT_FILES) + ["scrvelmo.exe", "Uninstall.exe", "installlog.txt"]:
        check(os.path.isfile(c.session.unix_path(b + rel)), "B lost %s" % rel)
    e2e_cases.check_registration(c.session, c.product_name, b)
    check(c.launch(c.quiet_command()) == 0, "uninstalling B failed")
    c.wait_self_removed(b)
    # The folders the installer made above A and B are outside both: they stay.
    above = {"kxe2e", "kxe2e\\" + c.name}
    compare(before, machine(c.session), lambda p: p in above or LEFT_UNTIL_RESTART.match(p))


def list_bytes(title, paths):
    """An uninstaller's list as kxpack writes it, with any paths at all."""
    text = "\ufeff[FileCount]\r\nCount=%d\r\n" % len(paths)
    for i, path in enumerate(paths):
        folder, _, name = path.rpartition("\\")
        text += "[FileInfo%d]\r\nrelativepath=%s\r\nfilename=%s\r\n" % (i, folder + "\\" if folder else "", name)
    raw = text.encode("utf-16-le")
    block = struct.pack("<I", len(raw)) + zlib.compress(raw, 9)
    field = title.encode("gbk")[:127].ljust(128, b"\0")
    return block + struct.pack("<II", len(raw), len(block)) + field + b"KXUNLST1"


def case_escape(c):
    # A list with one entry outside the folder, or an unknown switch:
    # refused, nothing removed.
    installer, _ = c.installer()
    c.install(installer)
    folder = c.session.unix_path(c.folder)
    victim = os.path.join(os.path.dirname(os.path.dirname(folder)), "victim.txt")
    with open(victim, "wb") as f:
        f.write(b"not the product's")
    generated = os.path.join(c.work, "generated.exe")
    shutil.copy(os.path.join(folder, "Uninstall.exe"), generated)
    with open(os.path.join(c.session.builddir, "uninstaller", "kxuninstall.exe"), "rb") as f:
        program = f.read()
    with open(os.path.join(folder, "Uninstall.exe"), "wb") as f:
        f.write(program + list_bytes(c.product_name, ["scrvelmo.exe", "..\\victim.txt", "readme.txt"]))
    before = machine(c.session)
    code = c.launch(c.quiet_command())
    check(code == KX_EXIT_REFUSED, "exit code %d for a list leaving the folder" % code)
    # A command line it does not know: refused before anything is read.
    code = c.launch('"%sUninstall.exe" /S /X' % c.folder)
    check(code == KX_EXIT_BAD_ARGUMENTS, "exit code %d for an unknown switch" % code)
    time.sleep(2)  # a copy started by mistake would have acted by now
    compare(before, machine(c.session), lambda p: False)
    shutil.copy(generated, os.path.join(folder, "Uninstall.exe"))
    check(c.launch(c.quiet_command()) == 0, "the generated uninstaller failed after the refusal")
    c.wait_self_removed()
    check(os.path.isfile(victim), "the file outside the folder went")


def case_link(c):
    # A folder of the product replaced by a link to a folder outside: Wine
    # shows a Unix symbolic link as a reparse point, as Windows shows a
    # junction.  The uninstaller does not go through it: the file of the
    # same name behind it stays, and it says that not everything went.
    installer, _ = c.installer()
    c.install(installer)
    folder = c.session.unix_path(c.folder)
    outside = os.path.join(os.path.dirname(os.path.dirname(folder)), "elsewhere")
    os.makedirs(outside)
    with open(os.path.join(outside, "图.bin"), "wb") as f:
        f.write(b"the user's, behind a link")
    linked = os.path.join(folder, "数据", "图片")
    shutil.rmtree(linked)
    os.symlink(outside, linked)
    code = c.launch(c.quiet_command())
    check(code == KX_EXIT_PARTLY_REMOVED, "exit code %d with a link in the folder" % code)
    c.wait_self_removed()
    check(os.listdir(outside) == ["图.bin"], "behind the link: %r" % os.listdir(outside))
    check(not os.path.exists(os.path.join(folder, "scrvelmo.exe")), "the product's files stayed")
    check(c.session.reg_values(c.key()) is None, "the uninstall entry stayed")


def case_signed(c):
    # Generated alone, signed, brought in the product folder: it still works.
    product = c.product()
    kxpack = os.path.join(c.session.builddir, "kxpack", "kxpack.exe")
    unsigned = os.path.join(c.work, "Uninstall-unsigned.exe")
    r = c.session.run(kxpack, "uninstaller", "--title", c.product_name + ";3.0", "-o", kxe2e.to_windows(unsigned),
                      kxe2e.to_windows(product))
    check(r.returncode == 0, "kxpack uninstaller failed: %r" % (r.stdout + r.stderr))
    cert, key = kxsign.make_certificate(c.work)
    kxsign.sign(cert, key, unsigned, os.path.join(product, "Uninstall.exe"))
    installer, _ = c.installer(product)
    before = machine(c.session)
    c.install(installer)
    ok, out = kxsign.verify(cert, c.session.unix_path(c.folder + "Uninstall.exe"))
    check(ok, "the installed uninstaller's signature: %s" % out)
    c.add_user_files()
    check(c.launch(c.quiet_command()) == 0, "the signed uninstaller failed")
    c.wait_self_removed()
    only_user_files_left(c, before)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, UninstallCase, "uninstall_"))
