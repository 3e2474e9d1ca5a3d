# Cases of draw_compare.py: two small traces and whether the comparison finds them alike.
# Each case fails when the comparer calls two different pages alike, or two traces of one page
# different. Usage: check_draw_compare.py
import os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

SQUARE = "0 0 10 0 10 10 0 10"
DOT = "20 0 22 0 22 2 20 2"
HOLE = "3 3 6 3 6 6 3 6"

CASES = [
    # (name, first trace, second trace, alike)
    ("separate pieces of one glyph drawn as one polyPolygon",
     f"polyPolygon 2 4 {SQUARE} 4 {DOT}", f"polygon {SQUARE}\npolygon {DOT}", True),
    ("a ring with its hole against the two rings filled apart",
     f"polyPolygon 2 4 {SQUARE} 4 {HOLE}", f"polygon {SQUARE}\npolygon {HOLE}", False),
    ("a ring with its hole, the hole first",
     f"polyPolygon 2 4 {HOLE} 4 {SQUARE}", f"polyPolygon 2 4 {SQUARE} 4 {HOLE}", True),
    ("a line going on from the pen after a colour change",
     "color 1\nmoveTo 0 0\nlineTo 10 0\ncolor 2\nlineTo 20 0",
     "color 1\nmoveTo 0 0\nlineTo 10 0\ncolor 2\nmoveTo 10 0\nlineTo 20 0", True),
    ("a line going on from elsewhere after a colour change",
     "color 1\nmoveTo 0 0\nlineTo 10 0\ncolor 2\nlineTo 20 0",
     "color 1\nmoveTo 0 0\nlineTo 10 0\ncolor 2\nmoveTo 15 5\nlineTo 20 0", False),
    ("a colour set again to the one in force",
     f"color 7\npolygon {SQUARE}\ncolor 7\npolygon {DOT}", f"color 7\npolygon {SQUARE}\npolygon {DOT}", True),
    ("another colour between two fills",
     f"color 7\npolygon {SQUARE}\ncolor 3\npolygon {DOT}", f"color 7\npolygon {SQUARE}\npolygon {DOT}", False),
    ("a line that never leaves its point",
     f"moveTo 5 5\nlineTo 5 5\npolygon {SQUARE}", f"polygon {SQUARE}", True),
    ("a short line",
     f"moveTo 5 5\nlineTo 9 5\npolygon {SQUARE}", f"polygon {SQUARE}", False),
]

def alike(first, second):
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for k, text in enumerate((first, second)):
            paths.append(os.path.join(work, "%d.trace" % k))
            with open(paths[-1], "w") as out:
                out.write(text + "\n")
        result = subprocess.run([sys.executable, os.path.join(HERE, "draw_compare.py"), *paths],
                                capture_output=True, text=True, check=True)
        return not any(line.startswith("<") for line in result.stdout.splitlines())

failed = [name for name, first, second, expected in CASES if alike(first, second) != expected]
for name in failed:
    print("draw_compare: wrong verdict: " + name)
print("draw_compare: %d of %d cases right" % (len(CASES) - len(failed), len(CASES)))
sys.exit(1 if failed else 0)
