# Compares the pages of two PDF files by their ink: each page rasterised in grey (pdftoppm),
# a pixel darker than 250 of 255 being ink. One line per page of the first file:
#   page N: ink A B, differing D (P %), IoU I
# A and B are the ink pixels of the first and the second file's page, D the pixels inked on one
# side only, P that count as a share of the first file's ink (of the second's when the first
# has none), I the ink both share over the ink either has (1 for two blank pages). A page the
# second file lacks is "page N: missing". The last line is "pages A B".
# With --limit PERCENT the exit status is 1 when a page differs by more than PERCENT or is
# missing, or the page counts differ; with --ink-where-inked the exit status is 1 when a page
# the first file inks has no ink in the second. With --fewer-pages a second file of fewer
# pages fails neither check by its missing pages (an R12 copy holds one paper layout). Otherwise
# 0 (2 when a file cannot be read).
# Usage: ink_compare.py [--dpi N] [--limit PERCENT] [--ink-where-inked] [--fewer-pages] FIRST.pdf SECOND.pdf
import os
import subprocess
import sys
import tempfile

INK_BELOW = 250


def pages(pdf, dpi, folder, prefix):
    """The pages of pdf as (width, height, bytes) grey pictures, in order."""
    root = os.path.join(folder, prefix)
    subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", pdf, root], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    names = sorted((n for n in os.listdir(folder) if n.startswith(prefix + "-")),
                   key=lambda n: int(n[len(prefix) + 1:].split(".")[0]))
    return [read_pgm(os.path.join(folder, n)) for n in names]


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P5" or int(fields[3]) != 255:
        raise ValueError(path + ": not an 8-bit grey picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height]


def ink_set(picture):
    width, height, pixels = picture
    return width, height, {i for i, value in enumerate(pixels) if value < INK_BELOW}


def main(argv):
    dpi, limit, inked, fewer = 50, None, False, False
    args = argv[1:]
    while args and args[0].startswith("--"):
        if args[0] == "--dpi":
            dpi, args = int(args[1]), args[2:]
        elif args[0] == "--limit":
            limit, args = float(args[1]), args[2:]
        elif args[0] == "--ink-where-inked":
            inked, args = True, args[1:]
        elif args[0] == "--fewer-pages":
            fewer, args = True, args[1:]
        else:
            print("ink_compare.py: unknown option " + args[0], file=sys.stderr)
            return 2
    if len(args) != 2:
        print("usage: ink_compare.py [--dpi N] [--limit PERCENT] [--ink-where-inked] [--fewer-pages] FIRST.pdf SECOND.pdf",
              file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as folder:
        try:
            first, second = pages(args[0], dpi, folder, "a"), pages(args[1], dpi, folder, "b")
        except (subprocess.CalledProcessError, ValueError, OSError) as error:
            print("ink_compare.py: " + str(error), file=sys.stderr)
            return 2
    failed = len(first) != len(second) and not (fewer and len(second) < len(first))
    for n, page in enumerate(first, 1):
        if n > len(second):
            print("page %d: missing" % n)
            failed = failed or not fewer
            continue
        wa, ha, a = ink_set(page)
        wb, hb, b = ink_set(second[n - 1])
        if (wa, ha) != (wb, hb):
            print("page %d: sizes %dx%d and %dx%d" % (n, wa, ha, wb, hb))
            failed = True
            continue
        differing = len(a ^ b)
        union = len(a | b)
        share = 100.0 * differing / max(len(a) or len(b), 1)
        iou = len(a & b) / union if union else 1.0
        print("page %d: ink %d %d, differing %d (%.2f %%), IoU %.4f" % (n, len(a), len(b), differing, share, iou))
        if limit is not None and share > limit:
            failed = True
        if inked and a and not b:
            failed = True
    print("pages %d %d" % (len(first), len(second)))
    return 1 if failed and (limit is not None or inked) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
