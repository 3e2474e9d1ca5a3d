#!/usr/bin/python3
"""Checks scripts/make_code_order.py and the ordered link.

    scripts/check_make_code_order.py CXX LINK_OPTION...

The reading of nm's table and the merging of traces are checked on small listings; then a toy
program whose functions and variables are defined in another order than they run and are read
is traced under Lackey, and its order is checked and linked with the Release program's link
options (the order file's option named by the placeholder ORDER_FILE): the functions and the
variables must land in the order they ran and were first read.
"""

import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_code_order  # noqa: E402

failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}: got {got!r}, wanted {wanted!r}")


NM_LISTING = """\
0000000000401000 0000000000000010 T main
0000000000401010 0000000000000020 T _ZN1AC2Ev
0000000000401010 0000000000000020 T _ZN1AC1Ev
0000000000401030 0000000000000008 t helper
0000000000401038 0000000000000000 T zero_size
0000000000401040 0000000000000010 W inline_one
0000000000404000 0000000000000004 D data_word
0000000000401050 0000000000000010 r read_only
                 U puts
"""

ROWS = make_code_order.symbol_rows(NM_LISTING)
expect("rows of the nm listing", ROWS, [
    (0x401000, 0x401010, ["main"]),
    (0x401010, 0x401030, ["_ZN1AC1Ev", "_ZN1AC2Ev"]),
    (0x401030, 0x401038, ["helper"]),
    (0x401040, 0x401050, ["inline_one"]),
])

expect("data rows of the nm listing", make_code_order.symbol_rows(NM_LISTING, make_code_order.DATA_TYPES), [
    (0x401050, 0x401060, ["read_only"]),
    (0x404000, 0x404004, ["data_word"]),
])

# An unsized code symbol reaches to the next symbol, unless a sized one starts at its place;
# an unsized variable is no row.
expect("rows of unsized symbols", make_code_order.symbol_rows("""\
0000000000401000 0000000000000010 T main
0000000000401010 t frame_dummy
0000000000401000 t main_label
0000000000401030 0000000000000008 t helper
0000000000404000 D data_start
0000000000404008 0000000000000004 D data_word
"""), [(0x401000, 0x401010, ["main"]), (0x401010, 0x401030, ["frame_dummy"]),
       (0x401030, 0x401038, ["helper"])])

expect("stand-ins listed right after the function they stand in for, each name once",
       make_code_order.with_stand_ins(["b", "a", "wide_b", "c"], {"b": ["wide_b"], "c": ["wide_c"]}),
       ["b", "wide_b", "a", "c", "wide_c"])

# Blocks and touches of one trace: each once, first first; instructions, lines of another kind
# and accesses outside the span passed over.
expect("blocks and touches of a memory trace", make_code_order.blocks_and_touches(
    ["==1== Lackey", "SB 0x401030", "I  00401030,3", " L 00404000,4", " S 7ff000f0,8",
     " M 00404000,4", "SB 0x401000", " S 00401050,8", " L 00403fff,1", " L 00404004,4",
     "SB 0x401030", " L 00401058,8"], (0x401050, 0x404004)),
    ([0x401030, 0x401000], [0x404000, 0x401050, 0x403fff, 0x401058]))

expect("blocks of a trace", make_code_order.first_run_blocks(
    ["==1== Lackey", "SB 0x401030", "SB 0x401000", "SB 0x401030", "hello", "SB 0x401004"]),
    [0x401030, 0x401000, 0x401004])

# (what, traces, the functions listed)
ORDER_CASES = [
    ("first run order, a function once for all its blocks",
     [[0x401030, 0x401000, 0x401008, 0x401034]], ["helper", "main"]),
    ("aliases listed together",
     [[0x401020]], ["_ZN1AC1Ev", "_ZN1AC2Ev"]),
    ("blocks outside the functions passed over (loader, libraries, a gap, zero sizes)",
     [[0x400000, 0x401038, 0x401039, 0x7f0000001000, 0x401040]], ["inline_one"]),
    ("a later trace adds only what the earlier ones missed, in its own order",
     [[0x401000], [0x401040, 0x401000, 0x401030]], ["main", "inline_one", "helper"]),
    ("no blocks", [[]], []),
]
for what, traces, wanted in ORDER_CASES:
    expect(what, make_code_order.function_order(ROWS, traces), wanted)

# (what, traces, measured traces, the functions listed)
GROUPED_CASES = [
    ("what both measured runs run first, in first-run order; then the first's own, the "
     "second's own; then what only the other traces run",
     [[0x401010, 0x401040]], [[0x401030, 0x401000, 0x401040], [0x401000, 0x401030]],
     ["helper", "main", "inline_one", "_ZN1AC1Ev", "_ZN1AC2Ev"]),
    ("a measured run's functions before those of the other traces, though those ran first",
     [[0x401000, 0x401030]], [[0x401030]], ["helper", "main"]),
]
for what, traces, measured, wanted in GROUPED_CASES:
    expect(what, make_code_order.function_order(ROWS, traces, measured), wanted)


# The drawings leading the grouping: the leading ones as given, then by functions run (not
# blocks: the last trace runs two blocks of one function), most first, ties as given.
BY_CODE_CASES = [
    ("one leading", 1, [0, 2, 1, 3]),
    ("none leading", 0, [2, 1, 3, 0]),
]
for what, leading, wanted in BY_CODE_CASES:
    expect(f"drawings by code run, {what}", make_code_order.by_code_run(
        ROWS, [[0x401000], [0x401000, 0x401030], [0x401000, 0x401030, 0x401040],
               [0x401010, 0x401040, 0x401044]], leading), wanted)


def stretches(order, run):
    """The stretches of consecutive places of order that run holds."""
    return sum(1 for number, place in enumerate(order)
               if place in run and (number == 0 or order[number - 1] not in run))


# Every group of three runs (places 1 to 7, the bits of a place naming the runs holding it):
# ranked, the first run's places lie in one stretch, the second's in two, the third's in three
# (a plain binary rank would leave four).
RUNS = [{place for place in range(1, 8) if place >> bit & 1} for bit in range(3)]
RANKED = sorted(range(1, 8), key=lambda place: make_code_order.group_rank(place, RUNS))
expect("the groups of three runs ranked: the group of all first",
       [RANKED[0], [stretches(RANKED, run) for run in RUNS]], [7, [1, 2, 3]])

# Defined in another order than they run and are read; unused_d and word_unused never do.
TOY = r"""
#include <cstdio>
extern "C" {
int word_y = 2;
int word_z = 3;
int word_x = 1;
int word_unused = 7;
__attribute__((noinline)) int unused_d(int x) { return x * word_unused; }
__attribute__((noinline)) int third_b(int x) { return x + word_z; }
__attribute__((noinline)) int second_a(int x) { return x * word_y; }
__attribute__((noinline)) int first_c(int x) { return x - word_x; }
}
static int counter = first_c(5);
int main(int argc, char **) {
  int v = third_b(second_a(argc + counter));
  if (argc > 5) v = unused_d(v);
  std::printf("%d\n", v);
  return 0;
}
"""
RAN = ["first_c", "main", "second_a", "third_b"]
READ = ["word_x", "word_y", "word_z"]


def addresses(program, names, rows_of=make_code_order.text_symbols):
    rows = rows_of(program)
    return [next(row[0] for row in rows if name in row[2]) for name in names]


def data_addresses(program, names):
    return addresses(program, names, make_code_order.data_symbols)


def check_toy(cxx, link_options):
    with tempfile.TemporaryDirectory(prefix="code-order-check-") as scratch:
        folder = pathlib.Path(scratch)
        (folder / "toy.cpp").write_text(TOY)
        # Position-dependent, as the Release program is linked: the trace's addresses are nm's.
        subprocess.run([cxx, "-O1", "-fno-pie", "-ffunction-sections", "-fdata-sections", "-c",
                        "toy.cpp"], cwd=folder, check=True)
        subprocess.run([cxx, "-no-pie", "toy.o", "-o", "plain"], cwd=folder, check=True)
        data_rows = make_code_order.data_symbols(folder / "plain")
        blocks, touches = make_code_order.trace([folder / "plain"], None,
                                                make_code_order.data_span(data_rows))
        expect("a trace without data gives the same blocks",
               make_code_order.trace([folder / "plain"]), blocks)
        names = make_code_order.function_order(make_code_order.text_symbols(folder / "plain"),
                                               [blocks])
        toy_names = [name for name in names if name in RAN + ["unused_d"]]
        expect("the toy's functions in the order they ran", toy_names, RAN)
        data_names = make_code_order.function_order(data_rows, [touches])
        toy_data = [name for name in data_names if name in READ + ["word_unused"]]
        expect("the toy's variables in the order first read", toy_data, READ)
        initialiser = [name for name in names if name.startswith("_GLOBAL__sub_I")]
        expect("the static initialiser listed before main", len(initialiser) == 1 and
               names.index(initialiser[0]) < names.index("main"), True)
        plain = addresses(folder / "plain", RAN)
        expect("the plain link keeps the source order (else the check below proves nothing)",
               plain == sorted(plain), False)
        plain_data = data_addresses(folder / "plain", READ)
        expect("the plain link keeps the variables' source order", plain_data == sorted(plain_data),
               False)

        (folder / "order.txt").write_text(make_code_order.HEADER + "\n".join(names + data_names)
                                          + "\n")
        options = [part.replace("ORDER_FILE", str(folder / "order.txt")) for part in link_options]
        subprocess.run([cxx, "-no-pie", "toy.o", "-o", "ordered"] + options, cwd=folder, check=True)
        ordered = addresses(folder / "ordered", RAN)
        expect("the ordered link places the functions as they ran", ordered, sorted(ordered))
        ordered_data = data_addresses(folder / "ordered", READ)
        expect("the ordered link places the variables as first read", ordered_data,
               sorted(ordered_data))
        output = subprocess.run([folder / "ordered"], check=True, capture_output=True, text=True)
        expect("the ordered program's output", output.stdout, "13\n")


check_toy(sys.argv[1], sys.argv[2:])
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
