#!/usr/bin/env python3
"""Reads every benchmark PLA of a folder as the QZV7100 fitter does (zorn_pla_echo) and checks
with berkeley-abc that it comes back equivalent: the text read, written back, has the
function of the input, and the fitter's "fr" view has the input's ON rows and, per output,
OFF rows that are exactly their complement (for an input of type fr or fdr: the OFF rows
read). Prints a Markdown table and a summary.

Each PLA is first given what the compiler's PLAs have: column names i0.., o0.. (its own
names may hold characters of the fitter's name syntax) and a "#$ PINS" line. Its rows are
kept as they are for the fitter; berkeley-abc gets them one per line.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def named(path, drop_bars=False, two_as_dash=False, add_end=False, drop_comments=False, drop_title=False):
    """(text for the fitter, reference for abc, inputs, outputs, rows); None for .mv files.

    The options rewrite the copy for a reader that takes only the fitter's form: rows without
    the '|' between their parts, '2' (don't care) as '-', a closing ".e", and no "#" comments
    (neither lines nor the ends of rows: the reader takes comments only in the header), and no
    bare title line ahead of the first directive (some files begin with their name)."""
    ni = no = 0
    body, ref, pending, rows = [], [], "", 0
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines):
        words = line.split()
        first = words[0] if words else ""
        if drop_title and number == 0 and len(words) == 1 and first[0] not in ".#01-~2":
            continue
        if first == ".mv":
            return None
        if first in (".ilb", ".ob", ".phase"):
            continue
        if add_end and first in (".e", ".end"):
            continue
        if drop_comments and first.startswith("#") and not first.startswith("#$"):
            continue
        if first and first[0] in "01-~2" and drop_comments:
            line = line.split("#", 1)[0]
        if first and first[0] in "01-~2":
            if drop_bars:
                line = line.replace("|", " ")
            if two_as_dash:
                line = line.replace("2", "-")
        if first == ".i":
            ni = int(words[1])
        if first == ".o":
            no = int(words[1])
        body.append(line)
        if first and first[0] in "01-~2":
            pending += "".join(c for c in line.split("#", 1)[0] if c not in " \t|\r")
            if len(pending) >= ni + no:
                ref.append(pending[:ni] + " " + pending[ni:ni + no])
                pending = ""
                rows += 1
        else:
            ref.append(line)
        if first == ".o":
            labels = [".ilb " + " ".join("i%d" % i for i in range(ni)),
                      ".ob " + " ".join("o%d" % j for j in range(no))]
            body += labels
            ref += labels
    if add_end:
        body.append(".e")
    names = ["i%d" % i for i in range(ni)] + ["o%d" % j for j in range(no)]
    head = "#$ PINS %d %s" % (len(names), " ".join(names))
    return head + "\n" + "\n".join(body) + "\n", "\n".join(ref) + "\n", ni, no, rows


def has_off_rows(text):
    for line in text.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == ".type":
            return words[1].lower() in ("fr", "fdr")
    return False


def positional(text):
    out, ni, no, skip = [], 0, 0, 0
    for line in text.splitlines():
        words = line.split()
        first = words[0] if words else ""
        if skip and first and first[0] not in ".#":
            skip = max(0, skip - len(words))
            continue
        skip = 0
        if first == ".i":
            ni = int(words[1])
        if first == ".o":
            no = int(words[1])
        if first in (".ilb", ".ob"):
            n = ni if first == ".ilb" else no
            skip = max(0, n - (len(words) - 1))
            out.append(first + "".join((" c%d" if first == ".ilb" else " y%d") % k for k in range(n)))
            continue
        if first.startswith(".phase") or first.startswith("#.phase"):
            continue
        out.append(line)
    return "\n".join(out) + "\n"


def cover_blif(text, value, invert):
    ni = no = 0
    rows = []
    for line in positional(text).splitlines():
        words = line.split()
        if not words or words[0][0] == "#":
            continue
        if words[0] == ".i":
            ni = int(words[1])
        elif words[0] == ".o":
            no = int(words[1])
        elif words[0][0] != "." and len(words) >= 2:
            rows.append((words[0], words[1]))
    ins = ["c%d" % i for i in range(ni)]
    lines = [".model m", ".inputs " + " ".join(ins), ".outputs " + " ".join("y%d" % j for j in range(no))]
    for j in range(no):
        net = "y%d_cover" % j if invert else "y%d" % j
        cubes = [i for i, o in rows if j < len(o) and o[j] == value]
        if cubes:
            lines.append(".names " + " ".join(ins) + " " + net)
            lines += [c + " 1" for c in cubes]
        else:
            lines.append(".names " + net)
        if invert:
            lines += [".names %s y%d" % (net, j), "0 1"]
    return "\n".join(lines) + "\n.end\n"


def cec(a, b, suffix, work, abc, timeout=600):
    pa, pb = os.path.join(work, "a" + suffix), os.path.join(work, "b" + suffix)
    with open(pa, "w") as f:
        f.write(a)
    with open(pb, "w") as f:
        f.write(b)
    try:
        out = subprocess.run([abc, "-c", "cec %s %s" % (pa, pb)], capture_output=True, text=True,
                             timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return "abc timeout"
    if "Networks are equivalent" in out:
        return "ok"
    return "NOT EQUIVALENT" if "NOT EQUIVALENT" in out else "abc could not decide"


def check(path, program, abc, timeout):
    prepared = named(path)
    if prepared is None:
        return None
    text, reference, ni, no, rows = prepared
    with tempfile.TemporaryDirectory(prefix="pla_sweep_") as work:
        source = os.path.join(work, "in.pla")
        with open(source, "w") as f:
            f.write(text)
        start = time.monotonic()
        try:
            run = subprocess.run([program, source, os.path.join(work, "out")], capture_output=True, text=True,
                                 timeout=timeout)
        except subprocess.TimeoutExpired:
            return ni, no, rows, "-", "timeout", "-", "-"
        seconds = time.monotonic() - start
        if run.returncode != 0:
            return ni, no, rows, "%.2f" % seconds, "read error: " + run.stderr.strip().splitlines()[0], "-", "-"
        with open(os.path.join(work, "out.base.pla")) as f:
            base = f.read()
        with open(os.path.join(work, "out.view.pla")) as f:
            view = f.read()
        back = cec(positional(reference), positional(base), ".pla", work, abc)
        on = cec(positional(reference), positional(view), ".pla", work, abc)
        if has_off_rows(text):  # type fr or fdr: the OFF rows read, not a complement
            off = cec(cover_blif(view, "0", False), cover_blif(reference, "0", False), ".blif", work, abc)
        else:
            off = cec(cover_blif(view, "0", False), cover_blif(view, "1", True), ".blif", work, abc)
        return ni, no, rows, "%.2f" % seconds, back, on, off


def pla_files(folders):
    """The ".pla" files below the folders, each folder's names in sorted order."""
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in sorted(names) if n.endswith(".pla")]
    return files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--abc", default="berkeley-abc")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    files = pla_files(args.folders)
    print("| pla | in | out | rows | seconds | written back | view ON | view OFF = NOT ON |")
    print("|---|---|---|---|---|---|---|---|")
    good = bad = skipped = 0
    for path in sorted(files):
        result = check(path, args.program, args.abc, args.timeout)
        name = os.path.relpath(path, os.path.commonpath(args.folders) if len(args.folders) > 1 else args.folders[0])
        if result is None:
            skipped += 1
            print("| %s | | | | | .mv (not a fitter PLA) | | |" % name)
            continue
        print("| %s | %s | %s | %s | %s | %s | %s | %s |" % ((name,) + result))
        sys.stdout.flush()
        if result[4:] == ("ok", "ok", "ok"):
            good += 1
        else:
            bad += 1
    print("\n%d passed, %d failed, %d skipped" % (good, bad, skipped))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
