"""The solid package form end to end: python3 solid_cases.py CASE BUILDDIR.
An installer packed with kxpack build --solid, installed through the dialog
and through /S, each checked as the zlib form's cases check it: files byte
for byte, shortcuts, uninstall entry and log."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_cases  # noqa: E402
import silent_cases  # noqa: E402
from e2e_cases import INSTALL  # noqa: E402
import kxe2e  # noqa: E402
from kxe2e import DIALOG, check, click, centre  # noqa: E402

# The sample's media file cut to this size: its random bytes are the
# encoder's slowest input, and both streams (each a contiguous half) still
# hold bytes of it.
MEDIA_BYTES = 2 << 20


class Case(silent_cases.Case):
    pack_options = ("--solid",)

    def copy_product(self, big_bytes=0):
        product = super().copy_product(big_bytes)
        os.truncate(os.path.join(product, "media", "intro.bin"), MEDIA_BYTES)
        return product

    def installer(self, title, big_bytes=0):
        """A solid installer of the sample, its form checked by kxpack list."""
        installer, product = super().installer(title, big_bytes)
        r = self.session.run(os.path.join(self.session.builddir, "kxpack", "kxpack.exe"), "list",
                             kxe2e.to_windows(installer))
        out = r.stdout.decode("utf-8", "replace")
        check(r.returncode == 0 and "solid: 2 LZMA streams" in out, "not the solid form: %r" % out)
        return installer, product


def case_dialog(c):
    product_name = "固实对话"
    installer, product = c.installer(product_name + ";1.0")
    s = c.start_ready(installer)
    c.press_install(s)
    final = c.wait_final()
    check(final[INSTALL]["text"] == "安 装 完 成", "not Finished: %s" % kxe2e.describe(final))
    silent_cases.check_installed(c, product_name, product, c.folder)
    click(*centre(e2e_cases.title_buttons(final["window"]["rect"])[0]))
    e2e_cases.wait_gone_or_fail(c.session, DIALOG)


def case_silent(c):
    silent_cases.silent_install(c, "固实静默", "/S /D=" + c.folder.rstrip("\\"), c.folder)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(e2e_cases.main(CASES, Case, "solid_"))
