"""python3 install_wine.py BUILDDIR PREFIX: kxpack.exe install under Wine
names the shortcuts and the uninstall entry after the package's title field,
as the installer does, and with no usable name registers nothing."""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import e2e_cases  # noqa: E402
import kxe2e  # noqa: E402
import name_cases  # noqa: E402
from kxe2e import Failure, check  # noqa: E402


def install(session, work, title, folder):
    product = kxe2e.product_copy(session.builddir, os.path.join(work, "product"))
    installer = session.pack("占位名称;1.0", product, os.path.join(work, "setup.exe"))
    name_cases.set_title_field(installer, title)
    kxpack = os.path.join(session.builddir, "kxpack", "kxpack.exe")
    r = session.run(kxpack, "install", "--no-pacing", kxe2e.to_windows(installer), folder, timeout=300)
    check(r.returncode == 0, "kxpack install: %s" % (r.stdout + r.stderr).decode("utf-8", "replace"))


def main():
    builddir, prefix = sys.argv[1], sys.argv[2]
    session = kxe2e.Session(builddir, prefix)
    work = os.path.join(session.builddir, "kxpack-install-wine")
    shutil.rmtree(work, ignore_errors=True)
    try:
        product_name = "命令行产品"
        folder = "C:\\kxpack-install\\named\\"
        install(session, work, product_name + ";1.0", folder)
        e2e_cases.check_registration(session, product_name, folder)

        programs = session.unix_path(kxe2e.COMMON_PROGRAMS)
        desktop = session.unix_path(kxe2e.COMMON_DESKTOP)
        name_cases.clear_stale_values(session)
        before = (name_cases.listing(programs), name_cases.listing(desktop))
        install(session, work, ";1.0", "C:\\kxpack-install\\unnamed\\")
        check(os.path.isfile(session.unix_path("C:\\kxpack-install\\unnamed\\scrvelmo.exe")), "files not installed")
        check((name_cases.listing(programs), name_cases.listing(desktop)) == before, "shortcuts appeared")
        for view in (session.uninstall_key, kxe2e.UNINSTALL_KEY):
            values = session.reg_values(view)
            check(not values, "the key that lists every program holds %r" % values)
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        session.end_started()
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(session.unix_path("C:\\kxpack-install"), ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
