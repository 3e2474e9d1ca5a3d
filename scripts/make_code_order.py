#!/usr/bin/python3
"""Makes the Release program's code order (cmake/code-order.txt) from runs over shared drawings.

    scripts/make_code_order.py [--program build/release/bin/mireval] [--drawings DIR]
                               [--out cmake/code-order.txt] [DRAWING...]

The program must be a Release build with the ordered layout (one function a section); any
earlier order file serves, the list names functions, not places. Each drawing (by default the
list below, every road a conversion takes: DXF and R2000 DWG, text and no text, the kit's copy
of a DWG 2004-2010 and of a DXF with newer solids) is converted twice under Valgrind's Lackey,
first in a fresh home (the font catalogue is made) and then warm in the same one. Lackey names
every block of code as it first runs; each block is mapped to the function holding it (the
program's symbol table) and the functions are listed in the order they first ran, the first
run's before those only a later run reaches. Start-up and the static initialisers run first
and so come first.
"""

import argparse
import bisect
import os
import pathlib
import subprocess
import sys
import tempfile

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent

# Shared drawings (relative to the drawings folder) whose conversions make the order. A
# drawing's code lies side by side only where the drawings before it did not run other code in
# between: the small drawings, whose peak memory is mostly the code they run, come first, the
# small ones of the kit's road (3dsolids.dxf, then a small DWG of each newer version) before
# the large ones, whose own code (the toolkit's reading of large drawings) they do not run.
DRAWINGS = [
    "dxf/text_in_viewports.dxf",
    "dxf/mtext_complex_inline_codes.dxf",
    "dxf/text_alignments.dxf",
    "dxf/hatches_1.dxf",
    "dxf/3dface.dxf",
    "dxf/ASCII_R12.dxf",
    "dxf/3dsolids.dxf",
    "dwg/r2004-line.dwg",
    "dwg/r2007-arc.dwg",
    "dwg/r2010-text.dwg",
    "dxf/sample_AC1015_ascii.dxf",
    "dwg/r2000-sample.dwg",
    "dwg/r2004-sample.dwg",
    "dwg/r2010-sample.dwg",
]

HEADER = """\
# The functions a conversion runs, in the order they first run: the Release link places
# them side by side at the front of the program's code. Made by scripts/make_code_order.py
# (see its header); names missing from the program are passed over.
"""

CODE_TYPES = set("tTwWiu")


def text_symbols(program):
    """The program's functions as sorted (start, end, names) rows, from nm's table."""
    listing = subprocess.run(["nm", "--defined-only", "--no-demangle", "-S", str(program)],
                             check=True, capture_output=True, text=True).stdout
    return symbol_rows(listing)


def symbol_rows(listing):
    """Rows (start, end, names) of the sized code symbols of an nm -S listing; names of one
    place (aliases such as a constructor's complete and base forms) share a row."""
    places = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) != 4 or fields[2] not in CODE_TYPES:
            continue
        start, size = int(fields[0], 16), int(fields[1], 16)
        if size > 0:
            places.setdefault((start, start + size), set()).add(fields[3])
    return [(start, end, sorted(names)) for (start, end), names in sorted(places.items())]


def first_run_blocks(lines):
    """Addresses of the blocks of a Lackey trace ("SB 0x..." lines), each once, first run first."""
    seen = set()
    order = []
    for line in lines:
        if not line.startswith("SB "):
            continue
        address = int(line[3:].strip(), 16)
        if address not in seen:
            seen.add(address)
            order.append(address)
    return order


def trace(command, env=None):
    """Runs command under Lackey and gives the first-run addresses of its blocks."""
    read_end, write_end = os.pipe()
    # Without chasing, a block never runs on into a called function's code: each function's
    # first block is named on its own.
    valgrind = ["valgrind", "--tool=lackey", "--basic-counts=no", "--trace-superblocks=yes",
                "--vex-guest-chase=no", f"--log-fd={write_end}"]
    with subprocess.Popen(valgrind + [str(part) for part in command], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          pass_fds=[write_end]) as child:
        os.close(write_end)
        with os.fdopen(read_end) as log:
            blocks = first_run_blocks(log)
    if child.returncode != 0:
        raise RuntimeError(f"{command[0]} exited with {child.returncode} under Lackey")
    return blocks


def function_order(rows, traces):
    """The names of the functions holding the traces' blocks, each once: the first trace's in
    the order they first ran, then what each later trace adds. Blocks outside every row (shared
    libraries, the loader) are passed over."""
    starts = [row[0] for row in rows]
    listed = set()
    names = []
    for blocks in traces:
        for address in blocks:
            place = bisect.bisect_right(starts, address) - 1
            if place < 0 or address >= rows[place][1] or place in listed:
                continue
            listed.add(place)
            names.extend(rows[place][2])
    return names


def drawing_traces(program, drawings):
    """Traces of a fresh-home run and a warm run of each drawing, in the list's order."""
    traces = []
    with tempfile.TemporaryDirectory(prefix="code-order-") as scratch:
        for number, drawing in enumerate(drawings):
            home = pathlib.Path(scratch) / f"home-{number}"
            home.mkdir()
            env = dict(os.environ, HOME=str(home), XDG_CACHE_HOME=str(home / ".cache"))
            command = [program, "/InFile", drawing, "/OutFile", pathlib.Path(scratch) / "out.pdf",
                       "/Hide"]
            for run in ("fresh", "warm"):
                print(f"{run}: {drawing}", file=sys.stderr)
                traces.append(trace(command, env))
    return traces


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=SOURCE_DIR / "build/release/bin/mireval")
    parser.add_argument("--drawings", default=SOURCE_DIR.parent / "shared/drawings")
    parser.add_argument("--out", default=SOURCE_DIR / "cmake/code-order.txt")
    parser.add_argument("drawing", nargs="*", help="drawings to run (default: the list above)")
    args = parser.parse_args()
    drawings = args.drawing or [pathlib.Path(args.drawings) / name for name in DRAWINGS]
    names = function_order(text_symbols(args.program), drawing_traces(args.program, drawings))
    if not names:
        sys.exit(f"no function of {args.program} ran: a position-independent program? (the "
                 "trace's addresses must be the symbol table's)")
    pathlib.Path(args.out).write_text(HEADER + "".join(name + "\n" for name in names))
    print(f"{len(names)} functions into {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
