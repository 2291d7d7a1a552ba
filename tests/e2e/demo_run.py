"""The demonstration: installs the sample product with the installer under
Wine, saves a screenshot of each state and prints what the installation
left behind.  Run by scripts/demo with DISPLAY set; with --leave-open the
installer stays on screen for the person watching."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kxe2e  # noqa: E402
from kxe2e import DIALOG, SCRVELMO, check  # noqa: E402

PRODUCT = "示例产品"


def show_files(session, folder):
    root = session.unix_path(folder)
    print("\n== Installed files under %s" % folder)
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root).replace("/", "\\")
            print("  %-28s %10d bytes" % (rel, os.path.getsize(path)))


def show_shortcuts(session):
    print("\n== Shortcuts")
    for folder in (session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + PRODUCT), session.unix_path(kxe2e.COMMON_DESKTOP)):
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if name.startswith(PRODUCT) or folder.endswith(PRODUCT):
                info = kxe2e.lnk_info(os.path.join(folder, name))
                print("  %s\n      target: %s\n      working folder: %s" % (
                    os.path.join(folder, name), info["Local path"], info["Working directory"]))


def uninstall(session, folder, key):
    """Runs the generated uninstaller as Windows runs the entry's quiet
    command and shows what is left."""
    values = session.reg_values(key) or {}
    command = values.get("QuietUninstallString") or values.get("UninstallString", "") + " /S"
    rc, out = session.probe("launch", command, "120", timeout=180)
    print("\n== Uninstalled: %s -> %s" % (command, out.strip()))
    check(rc == 0 and out.strip() == "exit=0", "the uninstaller failed")
    target = session.unix_path(folder)
    deadline = time.time() + 60
    while os.path.exists(target) and time.time() < deadline:
        time.sleep(0.2)
    print("  folder %s: %s" % (folder, "still there" if os.path.exists(target) else "removed"))
    print("  uninstall entry: %s" % ("still there" if session.reg_values(key) is not None else "removed"))
    programs = session.unix_path(kxe2e.COMMON_PROGRAMS + "\\" + PRODUCT)
    print("  Start Menu folder: %s" % ("still there" if os.path.exists(programs) else "removed"))


def main(builddir, outdir, installer, leave_open):
    session = kxe2e.Session(builddir)
    os.makedirs(outdir, exist_ok=True)
    try:
        session.start(installer)
        session.wait_window(DIALOG, 60)
        state = session.wait_until("the Ready state", lambda s: s[1]["text"] == "立 即 安 装")
        time.sleep(0.5)
        kxe2e.screenshot(os.path.join(outdir, "1-ready.png"))
        folder = state[1000]["text"]
        print("Ready: folder %s, %s" % (folder, state[1003]["text"]))

        kxe2e.click(*kxe2e.centre(state[1]["rect"]))
        session.wait_until("the Installing state", lambda s: s[1]["text"] == "正在安装...", 20, 0.05)
        time.sleep(0.3)
        kxe2e.screenshot(os.path.join(outdir, "2-installing.png"))
        # A dump reads the controls one after the other while the dialog
        # changes them: wait until one shows the whole change.
        state = session.wait_until("the Finished state", lambda s: s[2]["visible"] and not s[1]["visible"], 120)
        check(state[1]["text"] == "安 装 完 成" and not state[1]["visible"], "not Finished: %s" % kxe2e.describe(state))
        time.sleep(0.5)
        kxe2e.screenshot(os.path.join(outdir, "3-finished.png"))
        print("Finished: the run button %r is shown" % state[2]["text"])

        show_files(session, folder)
        show_shortcuts(session)
        key = session.uninstall_key + "\\" + PRODUCT
        print("\n== Uninstall entry %s" % key)
        for name, value in (session.reg_values(key) or {}).items():
            print("  %-16s %s" % (name, value))
        print("\n== %sinstalllog.txt" % folder)
        with open(session.unix_path(folder + "installlog.txt"), "rb") as f:
            sys.stdout.write(f.read().decode("gbk", "replace"))
        print("\nScreenshots: %s" % ", ".join(os.path.join(outdir, n)
                                              for n in ("1-ready.png", "2-installing.png", "3-finished.png")))
        if leave_open:
            print("The installer stays open: press 立 即 运 行 to start the product.")
            session.started.clear()
            return 0
        kxe2e.click(*kxe2e.centre(state[2]["rect"]))
        session.wait_window(SCRVELMO, 30)
        time.sleep(0.5)
        kxe2e.screenshot(os.path.join(outdir, "4-product.png"))
        print("The run button started the product: %s" % os.path.join(outdir, "4-product.png"))
        session.post(SCRVELMO, 0x0010)  # WM_CLOSE
        check(session.window_gone(SCRVELMO, 15), "the product did not close")
        uninstall(session, folder, key)
        return 0
    finally:
        session.end_started()


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--leave-open"]
    sys.exit(main(args[0], args[1], args[2], "--leave-open" in sys.argv))
