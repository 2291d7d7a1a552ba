"""python3 signing.py WORK KXPACK [--wine PREFIX] [--pe-stub]

An installer packed by KXPACK (under Wine in PREFIX for kxpack.exe), signed
by a real signer once and with a nested second signature: list, verify and
install read it as the unsigned one, and the signer still accepts it after
they have read it. kxpack.exe packs its own installer program; a Linux
kxpack packs behind a small PE image made here (--pe-stub). A security directory pointing past the file's end is
ignored, and build refuses a signed stub."""

import argparse
import filecmp
import hashlib
import os
import shutil
import struct
import sys
import tempfile
import subprocess

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kxsign  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FILES = {"scrvelmo.exe": os.urandom(50000), "Uninstall.exe": os.urandom(3000),
         os.path.join("language", "zh.dll"): b"kxsetup " * 25000}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Kxpack:
    def __init__(self, exe, prefix):
        self.command = [os.path.join(REPO, "scripts", "wine-run"), prefix, exe] if prefix else [exe]
        self.wine = bool(prefix)

    def path(self, p):
        """A path as the program sees it: Wine's Z: drive for kxpack.exe."""
        return "Z:" + os.path.abspath(p).replace("/", "\\") if self.wine else p

    def __call__(self, *args):
        # Through files, not pipes: Wine's service processes would keep a pipe open.
        with tempfile.TemporaryFile() as out:
            r = subprocess.run(self.command + list(args), stdout=out, stderr=subprocess.STDOUT, timeout=300)
            out.seek(0)
            return r.returncode, out.read().decode("utf-8", "replace").replace("\r\n", "\n")


def write_pe_stub(path):
    """The least a signer takes for a program: a PE32 header and one section."""
    head = bytearray(0x200)
    head[0:2] = b"MZ"
    struct.pack_into("<I", head, 0x3C, 0x40)
    struct.pack_into("<4sHHIIIHH", head, 0x40, b"PE\0\0", 0x14C, 1, 0, 0, 0, 224, 0x0102)
    opt = 0x58
    struct.pack_into("<H", head, opt, 0x10B)
    struct.pack_into("<I", head, opt + 16, 0x1000)              # entry point
    struct.pack_into("<III", head, opt + 28, 0x400000, 0x1000, 0x200)  # base, alignments
    struct.pack_into("<HH", head, opt + 40, 4, 0)
    struct.pack_into("<HH", head, opt + 48, 4, 0)
    struct.pack_into("<II", head, opt + 56, 0x2000, 0x200)     # image size, header size
    struct.pack_into("<H", head, opt + 68, 2)
    struct.pack_into("<I", head, opt + 92, 16)
    struct.pack_into("<8sIIII", head, opt + 224, b".text", 0x200, 0x1000, 0x200, 0x200)
    struct.pack_into("<I", head, opt + 224 + 36, 0x60000020)
    with open(path, "wb") as f:
        f.write(bytes(head) + b"\xc3" + bytes(0x1FF))


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("work")
    ap.add_argument("kxpack")
    ap.add_argument("--wine")
    ap.add_argument("--pe-stub", action="store_true")
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    kxpack = Kxpack(a.kxpack, a.wine)
    src = os.path.join(a.work, "src")
    for name, data in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(src, name)), exist_ok=True)
        with open(os.path.join(src, name), "wb") as f:
            f.write(data)
    cert, key = kxsign.make_certificate(a.work)

    plain = os.path.join(a.work, "setup.exe")
    stub = []
    if a.pe_stub:
        stub = ["--stub", kxpack.path(os.path.join(a.work, "stub.exe"))]
        write_pe_stub(os.path.join(a.work, "stub.exe"))
    rc, out = kxpack("build", *stub, "--title", "签名产品;1.0", "-o", kxpack.path(plain), kxpack.path(src))
    check(rc == 0, "build: %s" % out)
    rc, listing = kxpack("list", kxpack.path(plain))
    check(rc == 0 and "title: 签名产品;1.0" in listing, "list of the unsigned installer: %s" % listing)

    signed = os.path.join(a.work, "signed.exe")
    nested = os.path.join(a.work, "nested.exe")
    kxsign.sign(cert, key, plain, signed)
    kxsign.sign(cert, key, signed, nested, nest=True)
    for installer in (signed, nested):
        name = os.path.basename(installer)
        before = digest(installer)
        rc, out = kxpack("list", kxpack.path(installer))
        check(rc == 0 and out == listing, "list of %s differs from the unsigned one:\n%s" % (name, out))
        rc, out = kxpack("verify", kxpack.path(installer))
        check(rc == 0, "verify %s: %s" % (name, out))
        target = os.path.join(a.work, "installed-" + name)
        rc, out = kxpack("install", kxpack.path(installer), kxpack.path(target))
        check(rc == 0, "install %s: %s" % (name, out))
        for f in FILES:
            check(filecmp.cmp(os.path.join(src, f), os.path.join(target, f), shallow=False),
                  "%s: %s installed wrong" % (name, f))
        check(digest(installer) == before, "%s changed by reading it" % name)
        accepted, out = kxsign.verify(cert, installer)
        check(accepted, "the signer no longer accepts %s:\n%s" % (name, out))
        count = 2 if installer == nested else 1
        check("Number of verified signatures: %d" % count in out, "not %d signatures in %s:\n%s" % (count, name, out))

    # A directory past the file's end names no table: the package is read
    # from the file's end, where it is not, and the failure is clean.
    broken = os.path.join(a.work, "past-end.exe")
    shutil.copy(signed, broken)
    offset, size = kxsign.security_directory(broken)
    kxsign.set_security_directory(broken, offset, size + 8)
    rc, out = kxpack("verify", kxpack.path(broken))
    check(rc == 1 and "past-end.exe" in out, "verify of a directory past the end: %s" % out)
    rc, out = kxpack("install", "--reports", kxpack.path(broken), kxpack.path(os.path.join(a.work, "past-end")))
    check(rc == 1 and out.rstrip("\n").endswith("60052 fileinfo.ini"), "install past the end: %s" % out)

    rc, out = kxpack("build", "--stub", kxpack.path(signed), "--title", "x", "-o",
                     kxpack.path(os.path.join(a.work, "twice.exe")), kxpack.path(src))
    check(rc == 1 and "signing comes last, on the finished installer" in out, "build on a signed stub: %s" % out)
    check(not os.path.exists(os.path.join(a.work, "twice.exe")), "build on a signed stub left a file")
    shutil.rmtree(a.work, ignore_errors=True)
    print("signed installers: unsigned, signed, nested and past-the-end cases pass")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
