"""Links in the installation folder under Wine, two tables:
python3 link_cases.py install|uninstall BUILDDIR PREFIX.

install: kxpack.exe install runs the installer's job into a folder D with a
Unix symbolic link at one place (D itself, a folder on the way, the log, a
kept copy's name, a product file).  The job refuses with report 62001
naming the link, and every byte outside stays.

uninstall: the product installed by the same job, then a link put at one
place, then D\\Uninstall.exe /S as the registry starts it.  A link at D
itself refuses the whole removal (61006); elsewhere the link and what lies
behind it stay.

Wine 8 shows a Unix link to a folder as a reparse point when asked by
path, but opens either kind as its target and shows no reparse point on the
handle: the programs find these links by the name behind the handle.  Wine's
CreateSymbolicLinkW creates nothing, so no Windows link is made here."""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kxe2e  # noqa: E402
from kxe2e import Failure, check  # noqa: E402

INSTALL_PATH_FAILED = 62001
KX_EXIT_REFUSED, KX_EXIT_PARTLY_REMOVED = 61006, 61007
ROOT = "C:\\kxlinks\\"
PRODUCT = {"readme.txt": b"sample product\r\n", "数据\\说明.txt": "说明".encode("utf-8") * 300}
OUTSIDE = {"victim.bin": b"not the product's" * 100, "说明.txt": b"the user's own"}

# (name, installed before, the link's place in D ("" is D), to the outside folder, else to its victim.bin)
INSTALL_ROWS = [
    ("folder", False, "", True),
    ("subfolder", False, "数据", True),
    ("subfolder_upgrade", True, "数据", True),
    ("log", False, "installlog.txt", False),
    ("kept", True, "readme.txt.~kxkept", False),
    ("kept_left", False, "readme.txt.~kxkept", False),
    ("product_file", False, "readme.txt", False),
]
# (name, the link's place, to the outside folder, exit code, the link stays)
UNINSTALL_ROWS = [
    ("folder", "", True, KX_EXIT_REFUSED),
    ("subfolder", "数据", True, KX_EXIT_PARTLY_REMOVED),
    ("log", "installlog.txt", False, KX_EXIT_PARTLY_REMOVED),
    ("kept", "readme.txt.~kxkept", False, KX_EXIT_PARTLY_REMOVED),
    ("product_file", "readme.txt", False, KX_EXIT_PARTLY_REMOVED),
]


def write_files(folder, files):
    for rel, data in files.items():
        path = os.path.join(folder, *rel.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def snapshot(folder):
    """Every name under folder with its bytes (a link as its target's text), not following links."""
    seen = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, folder)
            if os.path.islink(path):
                seen[rel] = "link to " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    seen[rel] = f.read()
            else:
                seen[rel] = "folder"
    return seen


def product_files(folder):
    """What the installation put in folder: all but the log, which each run appends to."""
    seen = snapshot(folder)
    seen.pop("installlog.txt", None)
    return seen


class Table:
    def __init__(self, builddir, prefix):
        self.session = kxe2e.Session(builddir, prefix)
        self.work = os.path.join(self.session.builddir, "links-" + os.path.basename(prefix))
        shutil.rmtree(self.work, ignore_errors=True)
        product = os.path.join(self.work, "product")
        shutil.copytree(kxe2e.sample_dir(self.session.builddir), product)
        write_files(product, PRODUCT)
        self.installer = self.session.pack("链接测试;1.0", product, os.path.join(self.work, "setup.exe"))
        self.kxpack = os.path.join(self.session.builddir, "kxpack", "kxpack.exe")

    def install(self, folder):
        """The job into folder: (its final report code, the report's text)."""
        r = self.session.run(self.kxpack, "install", "--reports", "--no-pacing", kxe2e.to_windows(self.installer),
                             folder, timeout=300)
        lines = [line for line in kxe2e.decode_console(r.stdout).splitlines() if not line.startswith("62002 ")]
        check(lines, "kxpack install printed no final report: %r" % (r.stdout + r.stderr))
        code, _, text = lines[-1].partition(" ")
        return int(code), text

    def row_folders(self, name):
        base = ROOT + name + "\\"
        shutil.rmtree(self.session.unix_path(base), ignore_errors=True)
        outside = self.session.unix_path(base + "outside")
        write_files(outside, OUTSIDE)
        return base + "D\\", outside

    def place_link(self, folder, place, to_folder, outside):
        link = os.path.join(self.session.unix_path(folder), *place.split("\\")) if place else \
            self.session.unix_path(folder).rstrip("/")
        if os.path.isdir(link) and not os.path.islink(link):
            shutil.rmtree(link)
        elif os.path.lexists(link):
            os.remove(link)
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(outside if to_folder else os.path.join(outside, "victim.bin"), link)


def install_table(t):
    for name, before, place, to_folder in INSTALL_ROWS:
        folder, outside = t.row_folders("install-" + name)
        if before:
            check(t.install(folder)[0] == 0, "%s: the first installation failed" % name)
        t.place_link(folder, place, to_folder, outside)
        outside_before = snapshot(outside)
        inside_before = product_files(t.session.unix_path(folder)) if place else None
        code, text = t.install(folder)
        want = folder + place + ("\\" if to_folder and place else "")
        check((code, text) == (INSTALL_PATH_FAILED, want), "%s: report %d %r, not 62001 %r" % (name, code, text, want))
        check(snapshot(outside) == outside_before, "%s: the bytes outside changed" % name)
        if before:
            inside = product_files(t.session.unix_path(folder))
            check(inside == inside_before, "%s: not rolled back: %r" % (name, set(inside.items()) ^ set(inside_before.items())))
        print("install %s: refused, %s" % (name, text))


def uninstall_table(t):
    for name, place, to_folder, want in UNINSTALL_ROWS:
        folder, outside = t.row_folders("uninstall-" + name)
        if place:
            check(t.install(folder)[0] == 0, "%s: the installation failed" % name)
        else:
            # D a link to the real installation beside it.
            real = folder[:-1] + "-real\\"
            shutil.rmtree(t.session.unix_path(real), ignore_errors=True)
            check(t.install(real)[0] == 0, "%s: the installation failed" % name)
            outside = t.session.unix_path(real)
        t.place_link(folder, place, to_folder, outside)
        outside_before = snapshot(outside)
        rc, out = t.session.probe("launch", '"%sUninstall.exe" /S' % folder, "120", timeout=180)
        m = re.search(r"exit=(\d+)", out)
        check(rc == 0 and m, "%s: could not start the uninstaller: %r" % (name, out))
        code = int(m.group(1))
        check(code == want, "%s: exit code %d, not %d" % (name, code, want))
        check(snapshot(outside) == outside_before, "%s: the bytes outside changed" % name)
        link = os.path.join(t.session.unix_path(folder), *place.split("\\")) if place else \
            t.session.unix_path(folder).rstrip("/")
        check(os.path.islink(link), "%s: the link went" % name)
        if place:
            check(not os.path.exists(os.path.join(t.session.unix_path(folder), "scrvelmo.exe")),
                  "%s: the product's files stayed" % name)
            # The uninstaller's copy deletes it once the uninstaller has ended.
            kxe2e.wait_for("the uninstaller gone", lambda: os.path.exists(t.session.unix_path(folder + "Uninstall.exe")),
                           lambda present: not present, seconds=60)
        print("uninstall %s: exit %d" % (name, code))


def main():
    table, builddir, prefix = sys.argv[1], sys.argv[2], sys.argv[3]
    t = Table(builddir, prefix)
    try:
        {"install": install_table, "uninstall": uninstall_table}[table](t)
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        t.session.end_started()
    shutil.rmtree(t.session.unix_path(ROOT), ignore_errors=True)
    shutil.rmtree(t.work, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
