"""The installer's own file swapped while it runs: python3 swap_cases.py CASE BUILDDIR.

Windows lets a running program be renamed.  Each case starts the installer
of a product, renames its file and puts another package made with the same
stub (its own scrvelmo.exe and an extra DLL) at its path, then lets the
installer install.  The installer holds its file from start-up: it installs
the files it was started with, or refuses; never the other package's."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
import silent_cases  # noqa: E402
from e2e_cases import INSTALL  # noqa: E402
from kxe2e import DIALOG, Failure, check, click, centre  # noqa: E402

TITLE = "换包产品;1.0"
PRODUCT_NAME = TITLE.split(";")[0]
EXIT_READ_FAILED = 60104  # the job's refusal of a package that is not the running program's


class Case(silent_cases.Case):
    def packages(self, big_bytes=0):
        """The genuine installer and the other package, built with the same stub."""
        installer, product = self.installer(TITLE, big_bytes)
        other = kxe2e.product_copy(self.session.builddir, os.path.join(self.work, "other"))
        with open(os.path.join(other, "scrvelmo.exe"), "ab") as f:
            f.write(b"not the product's program")
        with open(os.path.join(other, "evil.dll"), "wb") as f:
            f.write(b"MZ planted")
        swapped = self.session.pack(TITLE, other, os.path.join(self.work, "other.exe"))
        return installer, product, swapped

    def swap(self, how, installer, swapped):
        """Renames the running installer's file and puts the other package at its path.
        host: as the Linux side of the machine does it, past every Windows rule;
        wine: as a Windows program in the same session does it."""
        renamed = installer + ".renamed"
        if how == "host":
            os.rename(installer, renamed)
            shutil.copyfile(swapped, installer)
            return True
        r = self.session.run("cmd", "/c", "move", "/y", kxe2e.to_windows(installer), kxe2e.to_windows(renamed))
        moved = os.path.exists(renamed) and not os.path.exists(installer)
        print("wine: move %s (exit %d)" % ("done" if moved else "refused", r.returncode))
        if moved:
            self.session.run("cmd", "/c", "copy", "/y", kxe2e.to_windows(swapped), kxe2e.to_windows(installer))
        return moved


def check_genuine_or_refused(c, product, finished):
    """The genuine files after a success; after a refusal nothing of the other package."""
    target = c.session.unix_path(c.folder)
    check(not os.path.exists(os.path.join(target, "evil.dll")), "the other package's DLL was installed")
    if finished:
        silent_cases.check_files(product, target)
        print("installed the genuine files")
    else:
        log = e2e_cases.read_log(c.session, c.folder)
        check("Package refused" in log, "no refusal line in the log: %r" % log)
        print("refused")


def dialog_swap(c, how):
    installer, product, swapped = c.packages()
    started = c.start_line(c.line(installer, "/D=" + c.folder), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    c.swap(how, installer, swapped)
    c.press_install(s)
    final = c.wait_final()
    finished = final[INSTALL]["text"] == "安 装 完 成"
    check_genuine_or_refused(c, product, finished)
    click(*centre(e2e_cases.title_buttons(final["window"]["rect"])[0]))
    e2e_cases.wait_gone_or_fail(c.session, DIALOG)
    code = c.exit_of(started)
    check(code == (0 if finished else EXIT_READ_FAILED), "the dialog exited with %d" % code)


def case_dialoghost(c):
    dialog_swap(c, "host")


def case_dialogwine(c):
    dialog_swap(c, "wine")


def case_silenthost(c):
    # As early as the test can tell that the installer works: its folder
    # appears when the job starts.  (Before that the test cannot know whether
    # the installer holds its file yet: a swap between the start of the
    # process and its first step can only be caught by comparing the file
    # with the running image, which Wine cannot tell; see the README.)  A
    # package large enough that the job still reads when the swap comes.
    installer, product, swapped = c.packages(big_bytes=64 * 1024 * 1024)
    started = c.start_line(c.line(installer, "/S /D=" + c.folder), "exit.txt")
    target = c.session.unix_path(c.folder)
    deadline = time.time() + 60
    while not os.path.exists(target):
        check(time.time() < deadline, "the installer did not start its job")
        time.sleep(0.01)
    c.swap("host", installer, swapped)
    code = c.exit_of(started, timeout=240)
    check(code in (0, EXIT_READ_FAILED), "exit %d" % code)
    check_genuine_or_refused(c, product, code == 0)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, Case, "swap_"))
