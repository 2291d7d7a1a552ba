"""Authenticode signing for the tests, with a real signer: a throw-away
certificate from openssl, signatures from osslsigncode."""

import os
import struct
import subprocess

NAME = "kxsetup test"


def make_certificate(work):
    """A self-signed certificate and its key, made for this run only."""
    cert, key = os.path.join(work, "test-cert.pem"), os.path.join(work, "test-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + NAME,
                    "-keyout", key, "-out", cert], check=True, capture_output=True, timeout=120)
    return cert, key


def sign(cert, key, src, dst, nest=False):
    """Signs src into dst; nest adds a second signature to a signed file."""
    subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key, "-n", NAME] + (["-nest"] if nest else []) +
                   ["-in", src, "-out", dst], check=True, capture_output=True, timeout=120)


def verify(cert, path):
    """osslsigncode's verdict on the file's signatures: (accepted, output)."""
    r = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", path], capture_output=True, timeout=120)
    return r.returncode == 0, (r.stdout + r.stderr).decode("utf-8", "replace")


def security_entry_offset(data):
    """Where the PE's security directory entry (file offset, size) lies."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    return optional + (96 if magic == 0x10B else 112) + 4 * 8


def security_directory(path):
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack_from("<II", data, security_entry_offset(data))


def set_security_directory(path, offset, size):
    with open(path, "r+b") as f:
        data = f.read()
        f.seek(security_entry_offset(data))
        f.write(struct.pack("<II", offset, size))
