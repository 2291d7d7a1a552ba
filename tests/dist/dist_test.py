#!/usr/bin/env python3
"""dist_test.py OUTDIR

The release as a vendor gets it: scripts/dist writes its tarball and zip into
OUTDIR (the release trees stay there, so a second run only rebuilds what
changed); the tarball, unpacked into an empty folder whose path has a space
and Chinese letters, must hold what it promises, need no library or symbol
version that a stock Debian 12 lacks (libdeflate least of all), and build an installer of a product with nested Chinese names that kxpack itself
verifies and installs byte for byte. The zip's kxpack.exe, run under 32-bit
Wine where the host has it, builds an installer of the same product that the
Linux kxpack verifies.

kxpack packs exactly as the README tells a vendor: no --stub, a product
without an uninstaller, to which kxpack adds the generated one. That
uninstaller, started under 32-bit Wine in the folder the tarball's kxpack
installed into, removes everything but the files the user added there, and
exits with 0 (read with all 32 bits by kxprobe, built in the win32 tree).

KX_DIST_WIN32_TREE, where set, names the win32 tree that scripts/dist takes
its Windows programs from (see there); otherwise that is OUTDIR/tree-win32."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LICENCES = ["zlib.txt", "mingw-w64.txt", "gcc-runtime.txt", "lzma-sdk.txt"]
# What a stock Debian 12 has: the C library, zlib and the C++ runtime, and
# the newest symbol version each of those offers there (glibc 2.36, GCC 12).
ALLOWED_NEEDED = {"libc.so.6", "libm.so.6", "libz.so.1", "libstdc++.so.6", "libgcc_s.so.1"}
NEWEST_VERSIONS = {"GLIBC": (2, 36), "GLIBCXX": (3, 4, 30), "CXXABI": (1, 3, 13), "GCC": (12, 0, 0),
                   "ZLIB": (1, 2, 13)}
# Files the user keeps in the installation folder: they stay.
USER_FILES = {
    "我的笔记.txt": "用户自己的文件".encode("utf-8"),
    "数据/用户 设置.ini": b"[user]\r\n",
}
# The product: nested folders, Chinese names, an empty file and one that
# spans several chunks.
PRODUCT = {
    "scrvelmo.exe": b"MZ" + bytes(4094),
    "数据/配置.ini": "[设置]\r\n语言=中文\r\n".encode("utf-8"),
    "数据/空.txt": b"",
    "数据/深层/图片 1.bin": bytes(range(256)) * 700,
}

TITLE = "发行测试;1.0"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def run(*args, cwd=None, timeout=300):
    return subprocess.run(list(args), cwd=cwd, capture_output=True, timeout=timeout)


def files_under(top):
    return sorted(os.path.relpath(os.path.join(d, f), top).replace(os.sep, "/")
                  for d, _, names in os.walk(top) for f in names)


def is_pe32(path):
    with open(path, "rb") as f:
        head = f.read(4096)
    at = int.from_bytes(head[0x3C:0x40], "little") if head[:2] == b"MZ" else -1
    return at > 0 and head[at:at + 6] == b"PE\0\0\x4c\x01"


SHIPPED = ["kxsetup.exe", "kxuninstall.exe"]


def write_files(top, files):
    for name, data in files.items():
        path = os.path.join(top, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def starts_with(path, program, what):
    with open(path, "rb") as f, open(program, "rb") as head:
        check(f.read(os.path.getsize(program)) == head.read(), "%s does not start with the shipped %s" % (path, what))


def check_contents(unpacked):
    expected = sorted(["bin/kxpack", "share/doc/kxsetup/README.md"] +
                      ["share/kxsetup/" + name for name in SHIPPED] +
                      ["share/doc/kxsetup/licences/" + name for name in LICENCES + ["libdeflate.txt"]])
    check(files_under(unpacked) == expected, "tarball holds %s, expected %s" % (files_under(unpacked), expected))
    check(os.access(os.path.join(unpacked, "bin/kxpack"), os.X_OK), "bin/kxpack is not executable")
    for name in SHIPPED:
        check(is_pe32(os.path.join(unpacked, "share/kxsetup", name)), name + " is not a PE32 i386 program")
    # The shipped programs pass the tree's own PE checks: imports and stripping.
    r = run(os.path.join(ROOT, "scripts/check-pe32"), os.path.join(unpacked, "share/kxsetup"))
    check(r.returncode == 0, "check-pe32 on the shipped programs: " + r.stdout.decode(errors="replace"))


def check_needed(kxpack):
    r = run("readelf", "-d", kxpack)
    needed = {line.split("[", 1)[1].rstrip("]") for line in r.stdout.decode().splitlines() if "(NEEDED)" in line}
    check(r.returncode == 0 and needed, "readelf -d bin/kxpack failed")
    check(needed <= ALLOWED_NEEDED, "bin/kxpack needs more than a stock Debian 12 has: %s" % sorted(needed - ALLOWED_NEEDED))
    r = run("objdump", "-T", kxpack)
    versions = set(re.findall(r"\(([A-Z]+)_([0-9.]+)\)", r.stdout.decode()))
    check(r.returncode == 0 and versions, "objdump -T bin/kxpack failed")
    for name, number in sorted(versions):
        newest = NEWEST_VERSIONS.get(name)
        check(newest is not None and tuple(map(int, number.split("."))) <= newest,
              "bin/kxpack needs %s_%s, newer than Debian 12 has" % (name, number))


def check_zip(zip_path, work):
    with zipfile.ZipFile(zip_path) as z:
        names = sorted(z.namelist())
        z.extractall(work)
    expected = sorted(["README.md", "kxpack.exe"] + SHIPPED + ["licences/" + name for name in LICENCES])
    check(names == expected, "zip holds %s, expected %s" % (names, expected))
    r = run(os.path.join(ROOT, "scripts/check-pe32"), work)
    check(r.returncode == 0, "check-pe32 on the zip: " + r.stdout.decode(errors="replace"))


def make_product(work):
    product = os.path.join(work, "产品")
    write_files(product, PRODUCT)
    return product


def check_installer(kxpack, setup, stub_path):
    starts_with(setup, stub_path, "kxsetup.exe")
    r = run(kxpack, "verify", setup)
    check(r.returncode == 0, "kxpack verify %s: %s" % (setup, (r.stdout + r.stderr).decode(errors="replace")))


def build_and_install(unpacked, product, work):
    kxpack = os.path.join(unpacked, "bin", "kxpack")
    programs = os.path.join(unpacked, "share/kxsetup")
    setup = os.path.join(work, "setup.exe")
    # Started from elsewhere: kxpack finds its programs from its own place, not the current folder.
    r = run(kxpack, "build", "--title", TITLE, "-o", setup, product, cwd="/")
    if not check(r.returncode == 0, "kxpack build failed: " + (r.stdout + r.stderr).decode(errors="replace")):
        return None
    check_installer(kxpack, setup, os.path.join(programs, "kxsetup.exe"))
    target = os.path.join(work, "安装 目录")
    r = run(kxpack, "install", "--no-pacing", setup, target)
    check(r.returncode == 0, "kxpack install: " + (r.stdout + r.stderr).decode(errors="replace"))
    installed = [name for name in files_under(target) if name != "installlog.txt"]
    check(installed == sorted(list(PRODUCT) + ["Uninstall.exe"]), "installed %s" % installed)
    for name, data in PRODUCT.items():
        with open(os.path.join(target, name), "rb") as f:
            check(f.read() == data, name + " differs after the installation")
    starts_with(os.path.join(target, "Uninstall.exe"), os.path.join(programs, "kxuninstall.exe"), "kxuninstall.exe")
    return target


def wine32():
    """Whether the PE32 programs can run here: 32-bit Wine on a kernel that runs 32-bit code."""
    return subprocess.run([os.path.join(ROOT, "scripts/host-ia32")]).returncode == 0 and os.path.exists("/usr/lib/wine/wine")


def windows(path):
    return "Z:" + path.replace("/", "\\")


def build_with_zip(zipdir, product, work, prefix, kxpack):
    """The zip's kxpack.exe under 32-bit Wine builds an installer that the Linux kxpack verifies."""
    setup = os.path.join(work, "setup-windows.exe")
    r = run(os.path.join(ROOT, "scripts/wine-run"), prefix, os.path.join(zipdir, "kxpack.exe"), "build",
            "--title", TITLE, "-o", windows(setup), windows(product), timeout=900)
    if check(r.returncode == 0, "kxpack.exe build under Wine: " + (r.stdout + r.stderr).decode(errors="replace")):
        check_installer(kxpack, setup, os.path.join(zipdir, "kxsetup.exe"))


def probe_program(out):
    """kxprobe.exe of the win32 tree the release came from, built there if need be."""
    tree = os.environ.get("KX_DIST_WIN32_TREE") or os.path.join(out, "tree-win32")
    r = run("cmake", "--build", tree, "-j2", "--target", "kxprobe", timeout=900)
    if not check(r.returncode == 0, "building kxprobe in %s: %s" % (tree, (r.stdout + r.stderr).decode(errors="replace")[-2000:])):
        return None
    probe = os.path.join(tree, "tests", "e2e", "kxprobe.exe")
    return probe if check(os.path.isfile(probe), "no " + probe) else None


def uninstall(target, prefix, probe):
    """The generated uninstaller, started quietly as Windows starts it, leaves only the user's files."""
    write_files(target, USER_FILES)
    command = '"%s" /S' % windows(os.path.join(target, "Uninstall.exe"))
    r = run(os.path.join(ROOT, "scripts/wine-run"), prefix, probe, "launch", command, "120", timeout=180)
    m = re.search(r"exit=(\d+)", r.stdout.decode(errors="replace"))
    if check(r.returncode == 0 and m, "kxprobe launch %s: %s" % (command, (r.stdout + r.stderr).decode(errors="replace"))):
        check(m.group(1) == "0", "the uninstaller exited with %s" % m.group(1))
    # Its copy in the temporary folder deletes Uninstall.exe once it ended.
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run(["timeout", "120", "/usr/lib/wine/wineserver", "-w"], env=env, timeout=180)
    left = files_under(target)
    check(left == sorted(USER_FILES), "after uninstalling, %s holds %s, expected only %s" % (target, left, sorted(USER_FILES)))


def main():
    out = os.path.abspath(sys.argv[1])
    r = run(os.path.join(ROOT, "scripts/dist"), out, timeout=3000)
    print(r.stdout.decode(errors="replace"), end="")
    if r.returncode != 0:
        print(r.stderr.decode(errors="replace"))
        return 1
    tarballs = glob.glob(os.path.join(out, "kxsetup-*-linux-*.tar.gz"))
    zips = glob.glob(os.path.join(out, "kxsetup-*-win32.zip"))
    if not check(len(tarballs) == 1 and len(zips) == 1, "expected one tarball and one zip in %s" % out):
        return 1
    work = tempfile.mkdtemp(prefix="kxdist-")
    try:
        unpacked = os.path.join(work, "供应商 工具")
        os.makedirs(unpacked)
        check(run("tar", "-xzf", tarballs[0], "-C", unpacked).returncode == 0, "tar -x failed")
        check_contents(unpacked)
        check_needed(os.path.join(unpacked, "bin/kxpack"))
        zipdir = os.path.join(work, "zip")
        check_zip(zips[0], zipdir)
        product = make_product(work)
        target = build_and_install(unpacked, product, work)
        if wine32():
            # The Wine prefix stays beside the release trees: made once, a minute.
            prefix = os.path.join(out, "wine")
            build_with_zip(zipdir, product, work, prefix, os.path.join(unpacked, "bin/kxpack"))
            probe = probe_program(out)
            if target and probe:
                uninstall(target, prefix, probe)
        else:
            print("dist_test: no 32-bit Wine on this host: the zip's kxpack.exe and the uninstaller not run")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("dist_test: %s" % ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
