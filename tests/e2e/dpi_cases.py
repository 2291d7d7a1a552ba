"""The installer's dialog at a display scale: python3 dpi_cases.py DPI BUILDDIR.

Sets the DPI (LogPixels) in a Wine prefix of the test's own, starts a packed
installer and checks, from window rectangles, screenshot pixels and text
extents, that the dialog is whole at that scale: the banner covers the client
width at its scaled height and is the picture drawn for the scale, the title
buttons lie in the title band where they are hit, the strip sits under the
banner, and no text is cut.  A screenshot of the dialog is kept under
BUILDDIR/dpi/."""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kxe2e  # noqa: E402
from kxe2e import DIALOG, Failure, check, centre, xdo  # noqa: E402

INSTALL, RUN, FOLDER, BROWSE, FOLDER_CAPTION, DISK, STRIP = 1, 2, 1000, 1001, 1002, 1003, 1004
GROUND = (39, 119, 189)  # the banner's ground and the window frame
BACK = (241, 241, 241)
KEY_GREY = (157, 157, 157)
CLOSE_HOVER, MINIMISE_HOVER = (255, 154, 64), (0, 146, 208)
PICTURE_SUFFIX = {96: "", 120: "-125", 144: "-150", 192: "-200"}
DPI_KEYS = (r"HKCU\Control Panel\Desktop",
            r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts")


def scaled(n, dpi):
    """n pixels at 96 DPI at dpi, rounded as the installer rounds (MulDiv)."""
    return (n * dpi + 48) // 96


def set_dpi(session, dpi):
    for key in DPI_KEYS:
        r = session.run("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
        check(r.returncode == 0, "could not set LogPixels under %s" % key)
    # Programs read the DPI when they start: let this session end first.
    session.settle()


def crop(shot, rect, out):
    left, top, right, bottom = rect
    subprocess.run(["convert", shot.path, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                    "+repage", out], check=True, timeout=30)


def picture_rows(path):
    pic = kxe2e.Picture(path)
    return pic, [pic.pixels[y * pic.width * 3:(y + 1) * pic.width * 3] for y in range(pic.height)]


def check_dialog(session, dpi, shots, work):
    def s_(n):
        return scaled(n, dpi)

    state = session.dump()
    left, top, right, bottom = state["window"]["rect"]
    width = right - left
    check(width >= s_(621), "window %d pixels wide, the banner is %d" % (width, s_(621)))
    if dpi == 96:
        check(width == 621, "window %d pixels wide at 100 %%" % width)

    # The strip's place: directly under the banner, inside the frame.
    strip = state[STRIP]["rect"]
    want = (left + s_(1), top + s_(270), right - s_(1), top + s_(270) + s_(6))
    check(strip == want, "strip at %r, not under the banner at %r" % (strip, want))
    # Every control of the folder rows lies below the strip, inside the window.
    for cid in (INSTALL, FOLDER, BROWSE, FOLDER_CAPTION, DISK):
        r = state[cid]["rect"]
        check(r[1] >= want[3] and r[0] >= left and r[2] <= right and r[3] <= bottom,
              "control %d at %r, outside the area under the strip" % (cid, r))

    # No text is cut: every caption's extent fits its control.
    check(re.fullmatch(r"当前磁盘总容量：\d+ [MG]B    可用空间：\d+ [MG]B", state[DISK]["text"]),
          "disk-space line %r" % state[DISK]["text"])
    for cid, increase in ((FOLDER_CAPTION, 0), (DISK, 0), (INSTALL, s_(4)), (RUN, s_(4)), (BROWSE, 0)):
        cx, cy = session.text_size(cid, increase)
        r = state[cid]["rect"]
        check(cx <= r[2] - r[0] and cy <= r[3] - r[1],
              "text %r of control %d is %dx%d, its control %dx%d"
              % (state[cid]["text"], cid, cx, cy, r[2] - r[0], r[3] - r[1]))

    # Title band and title buttons.
    title_cx, title_cy = session.text_size(0, s_(2))
    band = (top + s_(6), top + s_(6) + title_cy + s_(4))
    close = (right - s_(3) - s_(26), top + s_(3), right - s_(3), top + s_(3) + s_(24))
    minimise = (close[0] - s_(26), close[1], close[2] - s_(26), close[3])
    check(left + s_(30) + title_cx <= minimise[0], "the title text (%d wide) runs under the buttons" % title_cx)
    check(band[0] <= centre(close)[1] <= band[1] and close[3] <= top + s_(270),
          "title buttons %r outside the title band %r" % (close, band))

    xdo("mousemove", 1, 1)
    time.sleep(0.6)
    shot = kxe2e.screenshot(os.path.join(work, "screen.png"))
    crop(shot, (left, top, right, bottom), os.path.join(shots, "dialog-%d.png" % dpi))

    # The banner covers the client width and is exactly its scaled height.
    y = top + s_(250)
    grey = [x for x in range(left, right) if shot.at(x, y) == BACK]
    check(not grey, "background shows through the banner at x %r" % grey[:5])
    check(shot.at(right - 1, y) == GROUND, "right edge of the banner %r" % (shot.at(right - 1, y),))
    check(shot.at(left + s_(20), top + s_(270) - 1) == GROUND and shot.at(left + s_(20), top + s_(270)) == BACK,
          "the banner does not end at %d pixels" % s_(270))

    # Sharp: below the title band the banner is, pixel for pixel, one of the
    # slides drawn for this scale.
    first = max(band[1], close[3]) - top + 1
    rows = [shot.pixels[((top + yy) * shot.width + left) * 3:((top + yy) * shot.width + right) * 3]
            for yy in range(first, s_(270))]
    pictures = os.path.join(session.builddir, "resources", "pictures")
    matches = []
    for n in (1, 2, 3):
        pic, pic_rows = picture_rows(os.path.join(pictures, "slide%d%s.bmp" % (n, PICTURE_SUFFIX[dpi])))
        check((pic.width, pic.height) == (s_(621), s_(270)), "slide picture %dx%d" % (pic.width, pic.height))
        matches.append(all(rows[i] == pic_rows[first + i][:width * 3] for i in range(len(rows))))
    check(any(matches), "the banner is none of the slides drawn for %d DPI" % dpi)

    # The title buttons: keyed over the banner, hovered exactly within their
    # rectangles.
    check(shot.at(close[0] + 1, close[1] + 1) not in (KEY_GREY, BACK, CLOSE_HOVER),
          "close button not keyed over the banner: %r" % (shot.at(close[0] + 1, close[1] + 1),))

    def hovered(point, button, colour):
        xdo("mousemove", *point)
        time.sleep(0.5)
        pic = kxe2e.screenshot(os.path.join(work, "hover.png"))
        corners = (pic.at(button[0], button[1]), pic.at(button[2] - 1, button[3] - 1))
        return all(c == colour for c in corners)

    for point in ((close[0], close[1]), centre(close), (close[2] - 1, close[3] - 1)):
        check(hovered(point, close, CLOSE_HOVER), "close button not hovered at %r (rect %r)" % (point, close))
    check(not hovered((close[2], close[1] + s_(5)), close, CLOSE_HOVER), "close button hovered right of it")
    check(hovered(centre(minimise), minimise, MINIMISE_HOVER), "minimise button not hovered at %r" % (minimise,))
    xdo("mousemove", *centre(close))
    time.sleep(0.3)
    xdo("click", 1)
    check(session.window_gone(DIALOG, 15), "a click on the close button did not close the dialog")


def main():
    dpi, builddir = int(sys.argv[1]), sys.argv[2]
    session = kxe2e.Session(builddir)
    work = os.path.join(session.builddir, "e2e", "dpi%d" % dpi)
    shots = os.path.join(session.builddir, "dpi")
    os.makedirs(work, exist_ok=True)
    os.makedirs(shots, exist_ok=True)
    session.settle()
    try:
        set_dpi(session, dpi)
        product = kxe2e.product_copy(session.builddir, os.path.join(work, "product"))
        installer = session.pack("缩放检查;1.0", product, os.path.join(work, "setup.exe"))
        session.start(installer)
        session.wait_window(DIALOG, 60)
        session.wait_until("Ready", lambda s: s[INSTALL]["text"] == "立 即 安 装")
        check_dialog(session, dpi, shots, work)
    except Failure as e:
        print("FAILED dpi %d: %s" % (dpi, e))
        return 1
    finally:
        session.end_started()
    shutil.rmtree(work, ignore_errors=True)
    print("passed dpi %d; screenshot %s" % (dpi, os.path.join(shots, "dialog-%d.png" % dpi)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
