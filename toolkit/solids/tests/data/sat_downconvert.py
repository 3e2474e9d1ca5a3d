#!/usr/bin/python3
"""Turns a SAT text of version 700 into version 400 or 600: the header's version and "@"
string counts, and per record the history integer, the pattern pointer of topology and
geometry records, and (for 400) the edges' vertex parameters and convexity text.

    sat_downconvert.py VERSION < IN.sat > OUT.sat
"""
import re
import sys

# Records whose third field is a pattern pointer.
PATTERNED = {"body", "lump", "shell", "subshell", "wire", "face", "loop", "coedge", "edge",
             "vertex", "point", "transform"}


def is_patterned(word):
    return word in PATTERNED or word.endswith("-curve") or word.endswith("-surface")


def drop_at_counts(text):
    return re.sub(r"@(\d+) ", r"\1 ", text)


def convert_record(line, version):
    tokens = drop_at_counts(line).split(" ")
    word = tokens[0]
    rest = tokens[1:]
    if len(rest) >= 2 and rest[0].startswith("$") and re.fullmatch(r"-?\d+", rest[1]):
        del rest[1]  # history integer
        if is_patterned(word) and len(rest) >= 2 and rest[1].startswith("$"):
            del rest[1]  # pattern pointer
    if word == "edge" and version < 500:
        # attribute, start, t0, end, t1, coedge, curve, sense, n, convexity..., "#"
        rest = rest[0:2] + rest[3:4] + rest[5:8] + ["#"]
    return " ".join([word] + rest)


def convert(text, version):
    lines = text.splitlines()
    header = lines[0].split()
    out = [" ".join([str(version)] + header[1:]) + " ", drop_at_counts(lines[1]), lines[2]]
    records = "\n".join(lines[3:])
    for record in records.split("#"):
        record = " ".join(record.split())
        if not record:
            continue
        if record.startswith("End-of-ACIS-data") or record.startswith("End-of-ASM-data"):
            out.append("End-of-ACIS-data ")
            continue
        out.append(convert_record(record + " #", version))
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.stdout.write(convert(sys.stdin.read(), int(sys.argv[1])))
