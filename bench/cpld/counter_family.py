#!/usr/bin/env python3
"""Counters and shift registers on the QZV7180 in PQFP160, written as a user writes them and
compiled with `drom -ju <library> qzv7180q160` (the compiler runs zorn7180): per family and
size, whether it fits, the macrocells the report gives and the seconds of the whole run.

Families (every register clocked by the global clock pin 139 and cleared by the global clear
pin 141; the first 64 registers on pins the fitter chooses, the others buried nodes):
- counter-d: q[k].d = q[k] $ (q[0] & .. & q[k-1]);
- counter-t: q[k].t = q[0] & .. & q[k-1] (q[0].t = 'b'1);
- shift: q[0].d = din, q[k].d = q[k-1].

Usage: counter_family.py [--timeout S] [--jobs N] NAME=SHARED_DIR [NAME=SHARED_DIR ...]
(SHARED_DIR holds drom and drom.dl, e.g. build-rel/root/Shared), one column group per
installation in the order given, so a before and an after build are measured in one run.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

SIZES = {"counter-d": [16, 24, 32, 40, 48, 56, 64],
         "counter-t": [16, 24, 32, 40, 48, 56, 64],
         "shift": [32, 64, 96, 128]}
HEADER = "PARTNO x; REVISION 1; DATE 2026-12-16; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;"


def and_of(names):
    return " &\n   ".join(" & ".join(names[k:k + 10]) for k in range(0, len(names), 10))


def design(family, n):
    lines = ["NAME x;", HEADER, "PIN 139 = clk;", "PIN 141 = rst;"]
    if family == "shift":
        lines.append("PIN = din;")
    q = [f"q{k}" for k in range(n)]
    for k in range(n):
        lines.append(f"PIN = {q[k]};" if k < 64 else f"NODE {q[k]};")
        if family == "counter-d":
            lines.append(f"{q[k]}.d = " + ("!q0" if k == 0 else f"{q[k]} $ ({and_of(q[:k])})") + ";")
        elif family == "counter-t":
            lines.append(f"{q[k]}.t = " + ("'b'1" if k == 0 else and_of(q[:k])) + ";")
        else:
            lines.append(f"{q[k]}.d = " + ("din" if k == 0 else q[k - 1]) + ";")
        lines += [f"{q[k]}.ck = clk;", f"{q[k]}.ar = rst;"]
    return "\n".join(lines) + "\n"


def run(shared, family, n, timeout):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "x.pld"), "w") as f:
            f.write(design(family, n))
        start = time.monotonic()
        try:
            p = subprocess.run([os.path.join(shared, "drom"), "-ju", os.path.join(shared, "drom.dl"), "qzv7180q160",
                                "x.pld"], cwd=d, capture_output=True, text=True, timeout=timeout)
            status = p.returncode
        except subprocess.TimeoutExpired:
            return ("timeout", None, timeout)
        seconds = time.monotonic() - start
        report = open(os.path.join(d, "x.fit")).read() if os.path.exists(os.path.join(d, "x.fit")) else ""
        m = re.search(r"Total Logic cells used\s+(\d+)/128", report)
        fits = status == 0 and os.path.exists(os.path.join(d, "x.jed"))
        return ("fit" if fits else "no fit", int(m.group(1)) if m and fits else None, seconds)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("builds", nargs="+")
    args = ap.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, shared in builds:
            for family, sizes in SIZES.items():
                for n in sizes:
                    jobs[(name, family, n)] = pool.submit(run, shared, family, n, args.timeout)
    print("## Counters and shift registers, QZV7180 PQFP160\n")
    print("`" + " ".join(["bench/cpld/counter_family.py"] + [f"{n}=..." for n, _ in builds]) + "`\n")
    print("| family | bits | " + " | ".join(f"{n}: result | {n}: macrocells | {n}: s" for n, _ in builds) + " |")
    print("|---|---|" + "---|---|---|" * len(builds))
    for family, sizes in SIZES.items():
        for n in sizes:
            cells = []
            for name, _ in builds:
                result, mc, s = jobs[(name, family, n)].result()
                cells += [result, "" if mc is None else str(mc), f"{s:.1f}"]
            print(f"| {family} | {n} | " + " | ".join(cells) + " |")
    print("\n| family | " + " | ".join(f"{n}: largest that fits (macrocells, s)" for n, _ in builds) + " |")
    print("|---|" + "---|" * len(builds))
    for family, sizes in SIZES.items():
        row = []
        for name, _ in builds:
            best = None
            for n in sizes:
                result, mc, s = jobs[(name, family, n)].result()
                if result == "fit":
                    best = (n, mc, s)
            row.append("none" if best is None else f"{best[0]} ({best[1]}, {best[2]:.1f} s)")
        print(f"| {family} | " + " | ".join(row) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
