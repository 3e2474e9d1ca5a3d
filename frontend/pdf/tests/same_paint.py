#!/usr/bin/python3
# same_paint.py OLD.pdf NEW.pdf: checks that the writer's operators of NEW are those of OLD less
# some (page by page, and form by form when the forms differ) and that both paint the same:
# every painting operator with the path it paints (moves alone and, in fills, lines to the
# current point left out), the colours it paints with, the line width, cap and matrix. Prints
# "same-paint", the operator bytes of the pages and the operators left out, or "DIFFER"
# (exit 1). Streams are decoded by qpdf. For comparing the PDFs of two builds of the writer.
import json, subprocess, sys, base64, collections
def load(p):
    j = json.loads(subprocess.run(["qpdf", "--json=2", "--json-stream-data=inline", "--decode-level=generalized", p], capture_output=True, check=True).stdout)
    objs = j["qpdf"][1]
    data = lambda r: base64.b64decode(objs["obj:" + r]["stream"]["data"]).decode("latin1")
    pages = ["".join(data(r) for r in pg["contents"]) for pg in j["pages"]]
    used = set(r for pg in j["pages"] for r in pg["contents"])
    forms = {}
    for k, o in objs.items():
        if isinstance(o, dict) and "stream" in o and k[4:] not in used:
            forms[k] = base64.b64decode(o["stream"]["data"]).decode("latin1")
    return pages, forms
def ops(text):
    out, args = [], []
    for t in text.split():
        if t[0] in "-.0123456789/": args.append(t)
        else: out.append((t, tuple(args))); args = []
    return out
def paints(oplist):
    st = {"rg": ("0", "0", "0"), "RG": ("0", "0", "0"), "w": ("1",), "J": ("0",), "cm": ()}; stack = []; path = []; cur = None; res = []
    for op, a in oplist:
        if op in ("rg", "RG", "w", "J"): st[op] = a
        elif op == "cm": st["cm"] = st["cm"] + (a,)
        elif op == "q": stack.append(dict(st))
        elif op == "Q": st = stack.pop()
        elif op == "m": path.append([a]); cur = a
        elif op == "l": path[-1].append(a); cur = a
        elif op == "re": path.append(["re", a])
        elif op in ("f", "S", "B"):
            fillonly = op == "f"
            geo = []
            for sp in path:
                if sp[0] == "re": geo.append(tuple(sp)); continue
                pts = [sp[0]] + [p for i, p in enumerate(sp[1:]) if not (fillonly and p == sp[i])]
                if len(pts) > 1: geo.append(tuple(pts))
            path = []
            if not geo: continue
            cols = (st["rg"] if op != "S" else None, st["RG"] if op != "f" else None)
            res.append((op, cols, st["w"] if op != "f" else None, st["J"] if op != "f" else None, st["cm"], tuple(geo)))
        elif op == "Do": res.append(("Do", st["rg"], st["cm"], a))
    return res
def subseq(old, new):
    i = 0; dropped = collections.Counter()
    for o in old:
        if i < len(new) and new[i] == o: i += 1
        else: dropped[o[0]] += 1
    return i == len(new), dropped
a, b = load(sys.argv[1]), load(sys.argv[2])
ok = len(a[0]) == len(b[0])
allDropped = collections.Counter()
for pa, pb in zip(a[0], b[0]):
    oa, ob = ops(pa), ops(pb)
    s, d = subseq(oa, ob); ok &= s; allDropped += d
    ok &= paints(oa) == paints(ob)
fa = sorted(a[1].values()); fb = sorted(b[1].values())
formsSame = fa == fb
if not formsSame:
    for x, y in zip(fa, fb):
        s, d = subseq(ops(x), ops(y)); ok &= s; allDropped += d
        ok &= paints(ops(x)) == paints(ops(y))
    ok &= len(fa) == len(fb)
print("same-paint" if ok else "DIFFER", "bytes", sum(map(len, a[0])), "->", sum(map(len, b[0])), "forms", "same" if formsSame else "changed", "dropped", dict(allDropped))
sys.exit(0 if ok else 1)
