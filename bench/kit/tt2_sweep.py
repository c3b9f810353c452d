#!/usr/bin/env python3
"""Reads every benchmark PLA of a folder with the synthesis kit's PLA reader (kit_run:
read -ifmt TT, write_eqn) and checks with berkeley-abc that the EQN written is equivalent to
abc's own reading of the same copy. The copy is made as zorn7100's sweeps make it (named() of
bench/small/pla_sweep.py), with the rewrites the reader's form needs. Prints a Markdown table
and a summary; exit status 1 when a PLA is not read or not equivalent.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "small"))
from pla_sweep import named, pla_files  # noqa: E402


def check(path, kit_run, abc, timeout):
    prepared = named(path, drop_bars=True, two_as_dash=True, add_end=True, drop_comments=True,
                     drop_title=True)
    if prepared is None:
        return None
    text, reference, ni, no, rows = prepared
    with tempfile.TemporaryDirectory(prefix="tt2_sweep_") as work:
        source, eqn = os.path.join(work, "in.tt2"), os.path.join(work, "out.eqn")
        with open(source, "w") as f:
            f.write(text)
        start = time.monotonic()
        try:
            run = subprocess.run([kit_run, "-c", "read %s -ifmt TT; write_eqn %s" % (source, eqn)],
                                 capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return ni, no, rows, "-", "timeout"
        seconds = time.monotonic() - start
        if run.returncode != 0:
            return ni, no, rows, "%.2f" % seconds, "read error: " + (run.stdout + run.stderr).strip().splitlines()[0]
        with open(eqn) as f:
            written = f.read()
        return ni, no, rows, "%.2f" % seconds, cec_pair(reference, written, work, abc)


def cec_pair(reference, written, work, abc):
    pa, pb = os.path.join(work, "a.pla"), os.path.join(work, "b.eqn")
    with open(pa, "w") as f:
        f.write(reference)
    with open(pb, "w") as f:
        f.write(written)
    return abc_cec(pa, pb, abc)


def abc_cec(pa, pb, abc):
    """berkeley-abc's verdict on two files: ok, NOT EQUIVALENT or abc could not decide."""
    out = subprocess.run([abc, "-c", "cec %s %s" % (pa, pb)], capture_output=True, text=True, timeout=600).stdout
    if "Networks are equivalent" in out:
        return "ok"
    return "NOT EQUIVALENT" if "NOT EQUIVALENT" in out else "abc could not decide"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kit-run", required=True)
    parser.add_argument("--abc", default="berkeley-abc")
    parser.add_argument("--timeout", type=float, default=300.0)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    files = pla_files(args.folders)
    print("| pla | in | out | rows | seconds | EQN against abc |")
    print("|---|---|---|---|---|---|")
    good = bad = skipped = 0
    for path in sorted(files):
        result = check(path, args.kit_run, args.abc, args.timeout)
        name = os.path.relpath(path, args.folders[0])
        if result is None:
            skipped += 1
            continue
        print("| %s | %s | %s | %s | %s | %s |" % ((name,) + result))
        sys.stdout.flush()
        if result[4] == "ok":
            good += 1
        else:
            bad += 1
    print("\n%d passed, %d failed, %d skipped (.mv)" % (good, bad, skipped))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
