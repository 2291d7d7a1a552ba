"""End-to-end cases of product names the installer must not use: python3
name_cases.py CASE BUILDDIR.  The package's title field is written after
kxpack (which refuses such names), as a package made by other means may
carry it; the installer installs the files and names nothing after it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
from kxe2e import DIALOG, check  # noqa: E402

TITLE_FROM_END, TITLE_SIZE = 136, 128
UNINSTALL_VALUES = ("DisplayName", "UninstallString", "DisplayIcon", "Publisher", "InstallLocation")


def set_title_field(installer, title):
    """The title field of an unsigned installer, in the ANSI code page."""
    data = title.encode("gbk")
    with open(installer, "r+b") as f:
        f.seek(-TITLE_FROM_END, os.SEEK_END)
        f.write(data + bytes(TITLE_SIZE - len(data)))


def listing(path):
    return sorted(os.listdir(path)) if os.path.isdir(path) else []


def clear_stale_values(session):
    """Values the key that lists every program may hold from builds that
    wrote them there: none may be there after the run under test."""
    for view in (session.uninstall_key, kxe2e.UNINSTALL_KEY):
        for value in set(session.reg_values(view) or {}) & set(UNINSTALL_VALUES):
            session.run("reg", "delete", view, "/v", value, "/f", "/reg:64")


def install_unnamed(c, title, product_name, nested):
    installer, product = c.installer("占位名称;1.0")
    set_title_field(installer, title)
    session = c.session
    clear_stale_values(session)
    programs = session.unix_path(kxe2e.COMMON_PROGRAMS)
    desktop = session.unix_path(kxe2e.COMMON_DESKTOP)
    before = (listing(programs), listing(desktop))

    s = c.start_ready(installer)
    check(s["window"]["text"] == DIALOG, "window text %r" % s["window"]["text"])
    c.press_install(s)
    final = c.wait_final()
    check(final[e2e_cases.INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    close, _ = e2e_cases.title_buttons(final["window"]["rect"])
    kxe2e.click(*kxe2e.centre(close))
    e2e_cases.wait_gone_or_fail(session, DIALOG)

    installed = session.unix_path(c.folder)
    for name in ("scrvelmo.exe", "Uninstall.exe"):
        check(os.path.isfile(os.path.join(installed, name)), "%s not installed" % name)
    log = e2e_cases.read_log(session, c.folder)
    why = 'No shortcuts, no uninstall entry: product name "%s": ' % product_name
    check(why in log, "the log does not say why: %r" % log)
    check((listing(programs), listing(desktop)) == before,
          "shortcuts appeared: %r" % ((listing(programs), listing(desktop)),))
    for view in (session.uninstall_key, kxe2e.UNINSTALL_KEY):
        values = session.reg_values(view)
        check(not values, "the key that lists every program holds %r" % values)
    if nested:
        check(session.reg_values(session.uninstall_key + "\\" + nested) is None, "a key %s was made" % nested)


def case_notitle(c):
    # Only a version behind the ";": the name is empty.
    install_unnamed(c, ";1.0", "", None)


def case_nestedtitle(c):
    # A "\" would name a key inside another and a folder that cannot exist.
    install_unnamed(c, "外层\\内层;1.0", "外层\\内层", "外层")


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES))
