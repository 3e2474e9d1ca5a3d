#!/usr/bin/python3
"""Makes the Release program's code and data order (cmake/code-order.txt) from runs over shared drawings.

    scripts/make_code_order.py [--program build/release/bin/mireval] [--drawings DIR]
                               [--out cmake/code-order.txt] [DRAWING...]

The program must be a Release build with the ordered layout (one function a section); any
earlier order file serves, the list names functions, not places. Each drawing (by default the
small drawings of the folder, then the large ones of each road) is converted twice under
Valgrind's Lackey, first in a fresh home (the font catalogue is made) and then warm in the same
one. Lackey names every block of code as it first runs; each block is mapped to the function
holding it (the program's symbol table). The functions the warm runs of the small drawings run
come first, grouped by the set of those drawings that run them: a drawing's peak memory is
mostly the blocks of code it runs, so each drawing's functions should lie in few runs, not
scattered among other drawings' functions. The groups follow the reflected Gray code over the
drawings (see group_rank), the kit's road first, then those running the most functions (the
drawings named on the command line in their order): the group every small drawing runs first,
the first drawing's functions in one run, the second's in two, the third's in three, the
n-th's in at most 2^(n-2) + 1 (most groups are empty); within a group, functions keep the
order they first ran. The functions only other runs reach (a fresh home's catalogue, the large
drawings) follow in the order they first ran. The warm run of each small drawing (and of every
drawing named on the command line) also traces the program's data: the variables, tables and
virtual tables it reads or writes are listed after the functions, grouped and ordered the same
way, so that the link places them side by side at the front of their sections too (the kernel
maps data, like code, a block around each page first touched).
"""

import argparse
import bisect
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import tempfile

SOURCE_DIR = pathlib.Path(__file__).resolve().parent.parent

# The drawings whose peak memory is watched (bench/small_drawing_memory.sh): the shared ones
# under this size. Their warm runs make the order of the front of the code and data.
SMALL_SIZE = 300 * 1024
# The small drawings of the kit's road (its copy of a DWG 2004-2010 and of a DXF with newer
# solids), relative to the drawings folder: they run the most code, and lead the order of the
# small drawings, so that their code lies in the fewest runs. The folder's other small
# drawings follow, those whose warm run runs the most functions first (by_code_run).
KIT_DRAWINGS = [
    "dwg/r2010-text.dwg",
    "dwg/r2007-arc.dwg",
    "dwg/r2004-line.dwg",
    "dxf/3dsolids.dxf",
]
# Large drawings of each road, whose own code (the toolkit's reading of large drawings) the
# small drawings do not run: placed after theirs.
LARGE_DRAWINGS = [
    "dxf/sample_AC1015_ascii.dxf",
    "dwg/r2000-sample.dwg",
    "dwg/r2004-sample.dwg",
    "dwg/r2010-sample.dwg",
]

# Functions a conversion runs in place of a traced one where the processor has what Valgrind's
# lacks (512-bit carry-less products): listed right after the function they stand in for.
STAND_INS = {
    "_ZN12_GLOBAL__N_116foldCarrylessAvxERKNS_18CarrylessConstantsEjPKhm":
        ["_ZN12_GLOBAL__N_117foldCarrylessWideERKNS_18CarrylessConstantsEjPKhm"],
    "_ZN12_GLOBAL__N_113foldReflectedEmPKhm": ["_ZN12_GLOBAL__N_117foldReflectedWideEmPKhm"],
}

HEADER = """\
# The functions the small drawings' conversions run, grouped by the drawings that run them,
# then those only other conversions run, in the order they first run; then the data the small
# drawings' conversions touch, grouped the same way: the Release link places them side by side
# at the front of the program's code and data. Made by scripts/make_code_order.py (see its
# header); names missing from the program are passed over.
"""

CODE_TYPES = set("tTwWiu")
DATA_TYPES = set("bBdDrRvVgGsS")
# The runs traced at once (each drawing's fresh and warm runs one after the other).
PARALLEL_RUNS = 4


def text_symbols(program):
    """The program's functions as sorted (start, end, names) rows, from nm's table."""
    listing = subprocess.run(["nm", "--defined-only", "--no-demangle", "-S", str(program)],
                             check=True, capture_output=True, text=True).stdout
    return symbol_rows(listing)


def data_symbols(program):
    """The program's variables and tables as sorted (start, end, names) rows, from nm's table;
    the thread-local ones (whose values are offsets, not addresses) are left out."""
    listing = subprocess.run(["nm", "--defined-only", "--no-demangle", "-S", str(program)],
                             check=True, capture_output=True, text=True).stdout
    start = loaded_start(program)
    return [row for row in symbol_rows(listing, DATA_TYPES) if row[0] >= start]


def loaded_start(program):
    """The lowest address of the program's loaded segments (readelf's program headers)."""
    headers = subprocess.run(["readelf", "-lW", str(program)], check=True, capture_output=True,
                             text=True).stdout
    return min(int(line.split()[2], 16) for line in headers.splitlines()
               if line.split()[:1] == ["LOAD"])


def symbol_rows(listing, types=CODE_TYPES):
    """Rows (start, end, names) of the sized symbols of an nm -S listing whose type is one of
    types (by default the code's); names of one place (aliases such as a constructor's
    complete and base forms) share a row. A code symbol nm gives no size (the C runtime's
    start-up functions, which every run runs) reaches to the next symbol of the listing, unless
    a sized symbol starts at its place."""
    places = {}
    unsized = []
    starts = set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) in (3, 4):
            starts.add(int(fields[0], 16))
        if len(fields) == 3 and fields[1] in types & CODE_TYPES:
            unsized.append((int(fields[0], 16), fields[2]))
        if len(fields) != 4 or fields[2] not in types:
            continue
        start, size = int(fields[0], 16), int(fields[1], 16)
        if size > 0:
            places.setdefault((start, start + size), set()).add(fields[3])
    sized = {start for start, _ in places}
    following = sorted(starts)
    for start, name in unsized:
        place = bisect.bisect_right(following, start)
        if start not in sized and place < len(following):
            places.setdefault((start, following[place]), set()).add(name)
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


def blocks_and_touches(lines, span):
    """The blocks (as first_run_blocks gives them) of a Lackey trace and the addresses within
    span (start, end) of its loads, stores and changes (" L 0...,size" lines and the like),
    each once, first touched first: both in one pass."""
    seen_blocks, blocks = set(), []
    seen_touches, touches = set(), []
    start, end = span
    for line in lines:
        if line.startswith("SB "):
            address, seen, order = int(line[3:].strip(), 16), seen_blocks, blocks
        elif line[:2] in (" L", " S", " M"):
            address, seen, order = int(line[3:line.index(",")], 16), seen_touches, touches
            if not start <= address < end:
                continue
        else:
            continue
        if address not in seen:
            seen.add(address)
            order.append(address)
    return blocks, touches


def trace(command, env=None, data_span=None):
    """Runs command under Lackey and gives the first-run addresses of its blocks; with a
    data_span (start, end), gives them and the first-touched addresses of the data in it."""
    read_end, write_end = os.pipe()
    # Without chasing, a block never runs on into a called function's code: each function's
    # first block is named on its own.
    valgrind = ["valgrind", "--tool=lackey", "--basic-counts=no", "--trace-superblocks=yes",
                "--vex-guest-chase=no", f"--log-fd={write_end}"]
    if data_span is not None:
        valgrind.append("--trace-mem=yes")
    with subprocess.Popen(valgrind + [str(part) for part in command], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          pass_fds=[write_end]) as child:
        os.close(write_end)
        if data_span is None:
            with os.fdopen(read_end) as log:
                blocks = first_run_blocks(log)
        else:
            blocks, touches = kept_log(read_end, data_span)
    if child.returncode != 0:
        raise RuntimeError(f"{command[0]} exited with {child.returncode} under Lackey")
    return blocks if data_span is None else (blocks, touches)


def kept_log(log_fd, span):
    """The blocks and the touches within span of the Lackey log read from log_fd. The log holds
    a line for every instruction and access: grep keeps the blocks and the accesses below
    2^28 (where a position-dependent program lies), the rest is read here."""
    if span[1] > 1 << 28:
        raise RuntimeError("the program's data lies above 2^28: a position-independent program?")
    keep = subprocess.Popen(["grep", "-E", "^(SB | [LSM] 0[0-9a-f]{7},)"], stdin=log_fd,
                            stdout=subprocess.PIPE, text=True)
    os.close(log_fd)
    with keep:
        return blocks_and_touches(keep.stdout, span)


def row_places(rows, blocks):
    """The places (indexes into rows) of the rows holding the blocks, each once, in the order of
    their first block. Blocks outside every row (shared libraries, the loader) are passed over."""
    starts = [row[0] for row in rows]
    seen = {}
    for address in blocks:
        place = bisect.bisect_right(starts, address) - 1
        if place >= 0 and address < rows[place][1]:
            seen.setdefault(place, None)
    return list(seen)


def group_rank(place, runs):
    """The rank of the group of the row at place: the set of runs (sets of places) holding it, as
    a word of one bit per run (first run first, a bit set where the run lacks the row), read as
    a reflected Gray code. Ranked so, the rows every run holds come first and each run's rows
    lie in few stretches: the first run's in one, the second's in two, the n-th's in at most
    2^(n-2) + 1 (a plain binary rank would leave 2^(n-1))."""
    rank = bit = 0
    for run in runs:
        bit ^= place not in run
        rank = rank * 2 + bit
    return rank


def function_order(rows, traces, measured=()):
    """The names of the functions holding the blocks of the traces and of the measured traces,
    each once. The measured traces' functions come first, grouped by the set of measured traces
    running them (group_rank), each group in the order the measured traces first ran them (the
    first one's order, then what each later one adds); the functions only the other traces run
    follow in the same first-run order. Without measured traces, that is plain first-run order."""
    measured_runs = [row_places(rows, blocks) for blocks in measured]
    first = {}
    for run in measured_runs:
        for place in run:
            first.setdefault(place, len(first))
    sets = [set(run) for run in measured_runs]
    order = sorted(first, key=lambda place: (group_rank(place, sets), first[place]))
    listed = set(order)
    for blocks in traces:
        for place in row_places(rows, blocks):
            if place not in listed:
                listed.add(place)
                order.append(place)
    return [name for place in order for name in rows[place][2]]


def with_stand_ins(names, stand_ins=STAND_INS):
    """names, each followed by the functions standing in for it (stand_ins), each name once, at
    its first place."""
    seen = set()
    order = []
    for name in names:
        for listed in [name] + stand_ins.get(name, []):
            if listed not in seen:
                seen.add(listed)
                order.append(listed)
    return order


def data_span(rows):
    """The span (start, end) of the data rows, or None when there are none."""
    return (rows[0][0], max(row[1] for row in rows)) if rows else None


def drawing_runs(program, drawing, folder, span):
    """The code traces of a fresh-home run and a warm run of drawing (in folder, a home of its
    own), and the data trace of the warm run when span is given (else None)."""
    home = folder / "home"
    home.mkdir(parents=True)
    env = dict(os.environ, HOME=str(home), XDG_CACHE_HOME=str(home / ".cache"))
    command = [program, "/InFile", drawing, "/OutFile", folder / "out.pdf", "/Hide"]
    print(f"fresh: {drawing}", file=sys.stderr)
    fresh = trace(command, env)
    print(f"warm: {drawing}", file=sys.stderr)
    if span is None:
        return fresh, trace(command, env), None
    warm, touches = trace(command, env, span)
    return fresh, warm, touches


def drawing_traces(program, drawings, span, measured):
    """The runs (drawing_runs) of each drawing, in the list's order; the warm runs of the
    measured drawings trace the data within span."""
    with tempfile.TemporaryDirectory(prefix="code-order-") as scratch:
        with concurrent.futures.ThreadPoolExecutor(PARALLEL_RUNS) as pool:
            runs = [pool.submit(drawing_runs, program, drawing,
                                pathlib.Path(scratch) / f"run-{number}",
                                span if drawing in measured else None)
                    for number, drawing in enumerate(drawings)]
            return [run.result() for run in runs]


def by_code_run(rows, warm_runs, leading):
    """The indexes of warm_runs (code traces) in the order their drawings lead the grouping: the
    first `leading` as given, then the others by the number of functions (rows) they run, most
    first (a drawing running more code is nearer its memory goal), ties as given."""
    counts = [len(row_places(rows, blocks)) for blocks in warm_runs]
    return list(range(leading)) + sorted(range(leading, len(warm_runs)), key=lambda n: -counts[n])


def small_drawings(folder):
    """The small drawings of the folder: the kit's (KIT_DRAWINGS), then the other files of its
    dwg/ and dxf/ folders under SMALL_SIZE, by name."""
    kit = [folder / name for name in KIT_DRAWINGS]
    others = sorted(path for sub in ("dwg", "dxf") for path in (folder / sub).iterdir()
                    if path.is_file() and path.stat().st_size < SMALL_SIZE and path not in kit)
    return kit + others


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=SOURCE_DIR / "build/release/bin/mireval")
    parser.add_argument("--drawings", default=SOURCE_DIR.parent / "shared/drawings")
    parser.add_argument("--out", default=SOURCE_DIR / "cmake/code-order.txt")
    parser.add_argument("drawing", nargs="*", help="drawings to run (default: the list above)")
    args = parser.parse_args()
    folder = pathlib.Path(args.drawings)
    measured = [pathlib.Path(name) for name in args.drawing] or small_drawings(folder)
    drawings = measured + ([] if args.drawing else [folder / name for name in LARGE_DRAWINGS])
    data_rows = data_symbols(args.program)
    runs = drawing_traces(args.program, drawings, data_span(data_rows), measured)
    code_rows = text_symbols(args.program)
    measured_runs = [(warm, touches) for _, warm, touches in runs if touches is not None]
    leading = len(args.drawing) or len(KIT_DRAWINGS)
    ranked = [measured_runs[n] for n in by_code_run(code_rows, [warm for warm, _ in measured_runs],
                                                     leading)]
    names = with_stand_ins(function_order(code_rows,
                                          [code for fresh, warm, _ in runs for code in (fresh, warm)],
                                          [warm for warm, _ in ranked]))
    if not names:
        sys.exit(f"no function of {args.program} ran: a position-independent program? (the "
                 "trace's addresses must be the symbol table's)")
    data_names = function_order(data_rows, [], [touches for _, touches in ranked])
    pathlib.Path(args.out).write_text(HEADER + "".join(name + "\n" for name in names + data_names))
    print(f"{len(names)} functions and {len(data_names)} data into {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
