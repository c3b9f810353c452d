#!/usr/bin/env python3
"""Records every output file of zorn7100 on the benchmark PLAs, to compare two builds.

fit_outputs.py --zorn BUILD/root/Shared/zorn7100 --out DIR [--jobs N] [--only WORD] FOLDER...

Takes the PLAs that fit_sweep.py takes (at most 32 outputs, at most 36 inputs and outputs,
named columns and a "#$ PINS" line), fits each with "x.tt2 -drom -silent" in a scratch
folder and copies every file the run leaves there into DIR/<folder>/<file>/, with the run's
date and its duration replaced by fixed texts and its exit code in "exit". DIR/times.txt lists the seconds
per file. Two records compare with `diff -r` (times.txt aside). Never run by the tests.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fit_sweep import fitter_plas  # noqa: E402

DATE = re.compile(rb"(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}")
SECONDS = re.compile(rb"completed in \d+ seconds")


def run_one(label, text, args):
    folder = tempfile.mkdtemp(prefix="fit_outputs_")
    try:
        with open(os.path.join(folder, "x.tt2"), "w") as f:
            f.write(text)
        start = time.monotonic()
        try:
            code = subprocess.run([args.zorn, "x.tt2", "-drom", "-silent"], cwd=folder,
                                  capture_output=True, timeout=args.timeout).returncode
        except subprocess.TimeoutExpired:
            code = "timeout"
        seconds = time.monotonic() - start
        target = os.path.join(args.out, label.replace("/", "__"))
        os.makedirs(target, exist_ok=True)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                data = SECONDS.sub(b"completed in <n> seconds", DATE.sub(b"<date>", f.read()))
            with open(os.path.join(target, name), "wb") as f:
                f.write(data)
        with open(os.path.join(target, "exit"), "w") as f:
            f.write("%s\n" % code)
        return label, seconds, code
    finally:
        shutil.rmtree(folder)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zorn", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--timeout", type=float, default=300)
    p.add_argument("--only", action="append", default=[], help="only labels containing this (repeatable)")
    p.add_argument("folders", nargs="+")
    args = p.parse_args()
    args.zorn = os.path.abspath(args.zorn)
    items = [(label, text) for label, text, _ in fitter_plas(args.folders)
             if not args.only or any(w in label for w in args.only)]
    os.makedirs(args.out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda item: run_one(item[0], item[1], args), items))
    with open(os.path.join(args.out, "times.txt"), "w") as f:
        for label, seconds, code in sorted(results, key=lambda r: -r[1]):
            f.write("%8.2f %s %s\n" % (seconds, code, label))
    print("%d files, longest %.2f s, total %.2f s" % (
        len(results), max(r[1] for r in results), sum(r[1] for r in results)))


if __name__ == "__main__":
    main()
