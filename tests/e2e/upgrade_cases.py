#!/usr/bin/env python3
"""Installing over an installed product, end to end under Wine: an upgrade
lands where the product is, a downgrade is refused, the same version
repairs, and /LOG= leaves the administrator's log.  The cases run in a Wine
prefix of their own (the table's lock keeps them one at a time), unattended
ones without looking at the display, the dialog ones on with-xvfb's.

upgrade_cases.py CASE BUILDDIR"""

import os
import re
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
import rollback_cases  # noqa: E402
import silent_cases  # noqa: E402
from e2e_cases import DISK, FOLDER, INSTALL, title_buttons, wait_gone_or_fail  # noqa: E402
from kxe2e import DIALOG, centre, check, click  # noqa: E402

PRODUCT = "升级产品"
CUSTOM = "C:\\Custom\\产品\\"
EXIT_DOWNGRADE = 61008
EXIT_BAD_ARGUMENTS, EXIT_CANCELLED = 61003, 61001
FIXED_SIGNATURE = struct.pack("<I", 0xFEEF04BD)


class Case(silent_cases.Case):
    def __init__(self, name, builddir):
        super().__init__(name, builddir)
        self.session = kxe2e.Session(builddir, os.path.join(os.path.abspath(builddir), "wine-upgrade"))
        self.folder = CUSTOM

    def prepare(self):
        """No trace of an earlier run: the entry, the custom and the default folder."""
        self.session.run("reg", "delete", self.session.uninstall_key + "\\" + PRODUCT, "/f", "/reg:64")
        for folder in (CUSTOM, silent_cases.DEFAULT_FOLDER, "C:\\kxlogs\\"):
            rmtree(self.session.unix_path(folder))

    def clean_up(self):
        super().clean_up()
        self.prepare()

    def version(self, version, damaged=False):
        """The sample product packed with its scrvelmo.exe's product version set to version."""
        name = "v" + version
        product = kxe2e.product_copy(self.session.builddir, os.path.join(self.work, name))
        set_product_version(os.path.join(product, "scrvelmo.exe"), version)
        installer = self.session.pack(PRODUCT + ";" + version, product, os.path.join(self.work, name + ".exe"))
        if damaged:
            rollback_cases.damage_last_record(self, installer)
        return installer, product

    def run(self, installer, args, expect=0):
        code = self.exit_code(self.line(installer, args))
        check(code == expect, "%s %s exited with %d, not %d" % (os.path.basename(installer), args, code, expect))

    def entries(self):
        """Uninstall entries that name the product: their keys and InstallLocation."""
        r = self.session.run("reg", "query", self.session.uninstall_key, "/s", "/reg:64")
        found, key = {}, None
        for line in kxe2e.decode_console(r.stdout).splitlines():
            if line.startswith("HKEY_"):
                key = line.strip()
                continue
            m = re.match(r"\s+(\S.*?)\s+REG_\w+\s+(.*)$", line)
            if m and m.group(1) == "DisplayName" and m.group(2).strip() == PRODUCT:
                found[key] = self.session.reg_values(key.replace("HKEY_LOCAL_MACHINE", "HKLM"))["InstallLocation"]
        return found

    def check_lands_in(self, product, folder, version):
        silent_cases.check_files(product, self.session.unix_path(folder))
        entries = self.entries()
        check(list(entries.values()) == [folder], "uninstall entries of %s: %r" % (PRODUCT, entries))
        values = self.session.reg_values(self.session.uninstall_key + "\\" + PRODUCT)
        check(values.get("DisplayVersion") == version, "DisplayVersion %r, not %s" % (values.get("DisplayVersion"), version))

    def log_path(self, name):
        os.makedirs(self.session.unix_path("C:\\kxlogs\\"), exist_ok=True)
        return "C:\\kxlogs\\" + name

    def read_admin_log(self, windows_path):
        with open(self.session.unix_path(windows_path), "rb") as f:
            return f.read().decode("utf-8")


def rmtree(path):
    shutil.rmtree(path, ignore_errors=True)


def set_product_version(path, version):
    """Writes a.b.c.d into the fixed part of the program's version resource
    (its product version), as a resource compiler would have."""
    parts = [int(p) for p in (version.split(".") + ["0", "0", "0"])[:4]]
    with open(path, "r+b") as f:
        data = f.read()
        at = data.find(FIXED_SIGNATURE)
        check(at > 0 and data.find(FIXED_SIGNATURE, at + 1) < 0, "no single version resource in %s" % path)
        f.seek(at + 16)
        f.write(struct.pack("<II", parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]))


def snapshot(c, folder):
    return rollback_cases.snapshot(c.session.unix_path(folder))


def log_lines(text):
    """The log's lines without their timestamps."""
    lines = text.split("\r\n")
    check(lines[-1] == "", "the log's last line is not ended: %r" % lines[-1])
    return [re.sub(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}", "", line) for line in lines[:-1]]


def check_run_log(text, args, program, version, code):
    """One run's lines: its command line, the program and the product's version
    first, its exit code last."""
    lines = log_lines(text)
    check(len(lines) >= 4, "log lines %r" % lines)
    check(lines[0].startswith("command line: ") and lines[0].endswith(args), "first line %r, args %r" % (lines[0], args))
    check(re.fullmatch(program + r" \d+\.\d+\.\d+", lines[1]), "second line %r" % lines[1])
    check(lines[2] == "product version: " + version, "third line %r" % lines[2])
    check(lines[-1] == "exit code: %d" % code, "last line %r" % lines[-1])
    return lines


# -- the upgrade lands where the product is --------------------------------
def case_silent(c):
    v1, _ = c.version("1.0.0.0")
    v2, p2 = c.version("2.0.0.0")
    c.run(v1, "/S /D=" + CUSTOM.rstrip("\\"))
    c.run(v2, "/S")
    c.check_lands_in(p2, CUSTOM, "2.0.0.0")
    check(not os.path.exists(c.session.unix_path(silent_cases.DEFAULT_FOLDER)), "the upgrade made the default folder")
    # /D= always wins: the product moves, and its one entry follows it.
    elsewhere = "C:\\Custom\\别处\\"
    c.run(v2, "/S /D=" + elsewhere)
    c.check_lands_in(p2, elsewhere, "2.0.0.0")
    rmtree(c.session.unix_path(elsewhere))


def case_dialog(c):
    # The dialog proposes the installed folder; the disk line follows it;
    # closing installs nothing; installing goes there.
    v1, _ = c.version("1.0.0.0")
    v2, p2 = c.version("2.0.0.0")
    c.run(v1, "/S /D=" + CUSTOM)
    before = snapshot(c, CUSTOM)
    started = c.start_line(c.line(v2, ""), "exit.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    check(s[FOLDER]["text"] == CUSTOM, "the folder box shows %r, not the installed folder" % s[FOLDER]["text"])
    check(s[DISK]["text"].startswith("当前磁盘总容量："), "disk line %r" % s[DISK]["text"])
    click(*centre(title_buttons(s["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    check(c.exit_of(started) == EXIT_CANCELLED, "closing the dialog did not exit with 61001")
    check(snapshot(c, CUSTOM) == before, "closing the dialog changed the installed files")
    # Installed from the dialog into the proposed folder, with the
    # administrator's log: the same lines as under /S.
    log = c.log_path("dialog.txt")
    args = "/LOG=" + log
    started = c.start_line(c.line(v2, args), "exit2.txt")
    c.session.wait_window(DIALOG, 60)
    s = c.session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    click(*centre(title_buttons(final["window"]["rect"])[0]))
    wait_gone_or_fail(c.session, DIALOG)
    check(c.exit_of(started) == 0, "the dialog's upgrade did not exit with 0")
    c.check_lands_in(p2, CUSTOM, "2.0.0.0")
    lines = check_run_log(c.read_admin_log(log), args, "kxsetup", "2.0.0.0", 0)
    check("Start Uncompress" in lines, "the installation log's lines are missing: %r" % lines)


# -- downgrade, repair -----------------------------------------------------
def case_downgrade(c):
    v2, _ = c.version("2.0.0.0")
    v09, p09 = c.version("0.9")
    c.run(v2, "/S /D=" + CUSTOM)
    before, entry = snapshot(c, CUSTOM), c.session.reg_values(c.session.uninstall_key + "\\" + PRODUCT)
    log_before = e2e_cases.read_log(c.session, CUSTOM)
    c.run(v09, "/S", EXIT_DOWNGRADE)
    c.run(v09, "/S /D=" + CUSTOM, EXIT_DOWNGRADE)
    check(snapshot(c, CUSTOM) == before, "the refused downgrade changed the installed files")
    check(e2e_cases.read_log(c.session, CUSTOM) == log_before, "the refused downgrade wrote to the installation log")
    check(c.session.reg_values(c.session.uninstall_key + "\\" + PRODUCT) == entry, "the refused downgrade changed the entry")
    # The dialog says so, naming both versions, and shows no dialog.
    started = c.start_line(c.line(v09, ""), "exit.txt")
    c.session.wait_window("提示", 60)
    box = c.session.dump("提示")
    texts = " ".join(w["text"] for k, w in box.items() if k != "window")
    # The probe reads the text's first paragraph; the switch named after it
    # is the native tests' to check.
    for part in ("2.0.0.0", "0.9.0.0"):
        check(part in texts, "the message box does not name %s: %r" % (part, texts))
    check(c.session.dump(DIALOG) is None, "the dialog came up for a downgrade")
    c.session.command("提示", 1)
    check(c.exit_of(started) == EXIT_DOWNGRADE, "the refused downgrade in dialog mode did not exit with 61008")
    check(snapshot(c, CUSTOM) == before, "the refused downgrade in dialog mode changed the installed files")
    # The administrator's switch, in any case.
    c.run(v09, "/S /allowDowngrade")
    c.check_lands_in(p09, CUSTOM, "0.9.0.0")


def case_repair(c):
    v2, p2 = c.version("2.0.0.0")
    c.run(v2, "/S /D=" + CUSTOM)
    target = c.session.unix_path(CUSTOM)
    gone = os.path.join(target, "data", "lang", "zh-CN.ini")
    check(os.path.isfile(gone), "the sample has no data\\lang\\zh-CN.ini")
    os.remove(gone)
    with open(os.path.join(target, "data", "readme.txt"), "ab") as f:
        f.write(b"changed since")
    c.run(v2, "/S")
    c.check_lands_in(p2, CUSTOM, "2.0.0.0")


# -- /LOG= -----------------------------------------------------------------
def case_log(c):
    v1, _ = c.version("1.0.0.0")
    v2, _ = c.version("2.0.0.0")
    broken, _ = c.version("3.0.0.0", damaged=True)
    # After a success: the installation log's lines between the first three and the last.
    log = c.log_path("安装 日志.txt")
    args = '/S /LOG="%s" /D=%s' % (log, CUSTOM)
    c.run(v1, args)
    lines = check_run_log(c.read_admin_log(log), args, "kxsetup", "1.0.0.0", 0)
    installation_log = log_lines(e2e_cases.read_log(c.session, CUSTOM))
    check(lines[3:-1] == installation_log, "lines %r, the installation log's %r" % (lines, installation_log))
    # Appended, as a whole switch quoted, after an upgrade.
    first = c.read_admin_log(log)
    args = '"/LOG=%s" /S' % log
    c.run(v2, args)
    text = c.read_admin_log(log)
    check(text.startswith(first), "the second run did not append")
    check_run_log(text[len(first):], args, "kxsetup", "2.0.0.0", 0)
    # After a failed upgrade and its rollback.
    failed = c.log_path("failed.txt")
    code = c.exit_code(c.line(broken, "/S /LOG=" + failed))
    check(code in silent_cases.DAMAGED_CODES, "the damaged upgrade exited with %d" % code)
    lines = check_run_log(c.read_admin_log(failed), "/S /LOG=" + failed, "kxsetup", "3.0.0.0", code)
    check(any(line.startswith("回滚") for line in lines), "no rollback lines: %r" % lines)
    # After an uninstallation, by the entry's quiet command line.
    removed = c.log_path("removed.txt")
    values = c.session.reg_values(c.session.uninstall_key + "\\" + PRODUCT)
    uninstall = values["QuietUninstallString"] + " /LOG=" + removed
    code = c.exit_code(uninstall)
    check(code == 0, "the uninstallation exited with %d" % code)
    check_run_log(c.read_admin_log(removed), " /LOG=" + removed, "kxuninstall", "2.0.0.0", 0)
    # A log that cannot be written is refused before anything is done.
    for bad in ("C:\\kxlogs\\", "C:\\kxlogs\\no such folder\\x.txt", "relative.txt"):
        c.run(v2, "/S /LOG=%s /D=%s" % (bad, CUSTOM), EXIT_BAD_ARGUMENTS)
        check(not os.path.exists(c.session.unix_path(CUSTOM + "scrvelmo.exe")), "/LOG=%s installed" % bad)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, Case, "upgrade_"))
