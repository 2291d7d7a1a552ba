#!/usr/bin/env python3
"""End-to-end cases of a failed or interrupted installation with the real
installer under Wine: a failed upgrade in the dialog leaves version 1 and its
Apps entry; an installation killed midway is whole after the next run.

rollback_cases.py CASE BUILDDIR"""
import filecmp
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
from e2e_cases import INSTALL, Case, read_log, wait_gone_or_fail  # noqa: E402
from kxe2e import DIALOG, centre, check, click, to_windows  # noqa: E402

PRODUCT = "回滚产品"
UNINSTALLER = "Uninstall.exe"


def version(c, name, big_bytes=0, changed=b""):
    """The sample product as version NAME, packed into an installer of its own:
    changed bytes appended to scrvelmo.exe's neighbour files make a new version."""
    product = kxe2e.product_copy(c.session.builddir, os.path.join(c.work, name), big_bytes)
    if changed:
        for base, _, files in os.walk(product):
            for f in files:
                if f.endswith(".txt") or f.endswith(".ini"):
                    with open(os.path.join(base, f), "ab") as out:
                        out.write(changed)
        with open(os.path.join(product, "new-in-" + name + ".txt"), "wb") as out:
            out.write(changed * 100)
    installer = c.session.pack(PRODUCT + ";" + name, product, os.path.join(c.work, name + ".exe"))
    return installer, product


def damage_last_record(c, installer):
    """Damages the package's last record (scrvelmo.exe's), so that every other
    file is written before the job fails."""
    kxpack = os.path.join(c.session.builddir, "kxpack", "kxpack.exe")
    r = c.session.run(kxpack, "list", to_windows(installer))
    text = kxe2e.decode_console(r.stdout)
    manifest = [int(line.rsplit(" at ", 1)[1]) for line in text.splitlines() if line.startswith("manifest:")]
    check(len(manifest) == 1, "no manifest line in %r" % text)
    with open(installer, "r+b") as f:
        f.seek(manifest[0] - 1500)
        data = bytearray(f.read(64))
        f.seek(manifest[0] - 1500)
        f.write(bytes(b ^ 0x5A for b in data))


def install_in_dialog(c, installer, expect="安 装 完 成"):
    s = c.start_ready(installer)
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == expect, "ended as %s" % kxe2e.describe(final))
    # The title bar's close button ends the dialog in either state and starts
    # nothing, which the next run would find running.
    close, _ = e2e_cases.title_buttons(final["window"]["rect"])
    click(*centre(close))
    wait_gone_or_fail(c.session, DIALOG, 30)


def folder_files(path):
    names = []
    for base, dirs, files in os.walk(path):
        names += [os.path.relpath(os.path.join(base, f), path) for f in files]
    return sorted(n for n in names if n != "installlog.txt")


def snapshot(target):
    """Every installed file's bytes, the log aside."""
    result = {}
    for name in folder_files(target):
        with open(os.path.join(target, name), "rb") as f:
            result[name] = f.read()
    return result


def check_installed(product, target):
    """The product's files, and the uninstaller kxpack generated into the package."""
    want = sorted(folder_files(product) + [UNINSTALLER])
    check(folder_files(target) == want, "folder holds %r, not %r" % (folder_files(target), want))
    for name in folder_files(product):
        check(filecmp.cmp(os.path.join(product, name), os.path.join(target, name), shallow=False),
              "%s differs" % name)


def case_upgrade_failed(c):
    v1, p1 = version(c, "1.0")
    v2, _ = version(c, "2.0", changed=b"version 2\r\n")
    damage_last_record(c, v2)
    install_in_dialog(c, v1)
    target = c.session.unix_path(c.folder)
    check_installed(p1, target)
    before = snapshot(target)
    entry = c.session.reg_values(c.session.uninstall_key + "\\" + PRODUCT)
    check(entry is not None, "no uninstall entry after version 1")
    install_in_dialog(c, v2, "安 装 失 败")
    after = snapshot(target)
    check(sorted(after) == sorted(before), "folder holds %r after the failure, %r before" % (sorted(after), sorted(before)))
    for name, data in before.items():
        check(after[name] == data, "%s differs from version 1's" % name)
    log = read_log(c.session, c.folder)
    check("回滚完成,安装目录已恢复原状" in log, "no rollback lines in the log: %r" % log[-2000:])
    check(c.session.reg_values(c.session.uninstall_key + "\\" + PRODUCT) == entry,
          "the uninstall entry changed after the failed upgrade")


def installer_pid(proc):
    """The Windows program's process: the child of the time limit that runs it."""
    with open("/proc/%d/task/%d/children" % (proc.pid, proc.pid)) as f:
        children = [int(p) for p in f.read().split()]
    check(len(children) == 1, "children of the runner: %r" % children)
    return children[0]


def kill_while_installing(c, package):
    # The dialog of package, killed a second into writing over the product.
    s = c.start_ready(package)
    proc = c.session.started[-1]
    c.press_install(s)
    c.wait_installing()
    time.sleep(1.0)
    c.still_installing("the kill")
    os.kill(installer_pid(proc), signal.SIGKILL)
    proc.wait(timeout=30)
    wait_gone_or_fail(c.session, DIALOG, 30)
    c.session.settle()


def case_killed_midway(c):
    v1, _ = version(c, "1.0")
    v2, p2 = version(c, "2.0", big_bytes=40 << 20, changed=b"version 2\r\n")
    install_in_dialog(c, v1)
    kill_while_installing(c, v2)
    install_in_dialog(c, v2)
    check_installed(p2, c.session.unix_path(c.folder))
    e2e_cases.check_registration(c.session, PRODUCT, c.folder)


def case_killed_uninstalled(c):
    # Killed while it writes over an installed copy, the job leaves kept
    # copies (NAME.~kxkept) beside the files; the uninstaller takes them with
    # the files, so D goes whole: the user added nothing.
    v1, _ = version(c, "1.0", big_bytes=40 << 20)
    install_in_dialog(c, v1)
    kill_while_installing(c, v1)
    target = c.session.unix_path(c.folder)
    kept = [n for n in os.listdir(target) if ".~kxkept" in n]
    check(kept, "the killed run left no kept copy: %r" % sorted(os.listdir(target)))
    r = c.session.run(os.path.join(target, UNINSTALLER), "/S")
    check(r.returncode == 0, "the uninstaller exited with %d" % r.returncode)
    for _ in range(120):
        if not os.path.exists(target):
            break
        time.sleep(0.5)
    check(not os.path.exists(target), "the folder stays, holding %r" % (sorted(os.listdir(target)) if os.path.exists(target) else None))


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, Case, "rollback_"))
