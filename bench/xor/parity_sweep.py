#!/usr/bin/env python3
"""The parity of n inputs (gen_family.py's "parity", p = x0 $ ... $ x(n-1), one expression)
compiled as a user does (`drom -ju <lib> <device> x.pld`, the compiler runs the fitter) for
every n of a range on one device, with the checks of run_family.py: the ".tt2" given to the
fitter against yosys's reading of the Verilog (berkeley-abc cec, XOR halves .X1/.X2 joined)
and the programmed device read back from ".jed" and ".pin" by zorn71xx_fuse_decode against
that ".tt2". One markdown row per n: exit status and last numbered message, the ".tt2"'s
output columns and ".p", macrocells and product terms of the fit report, wall seconds.

  python3 bench/xor/parity_sweep.py --build build-rel --device qzv7180q160 --sizes 16-32
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "bench", "family"))
sys.path.insert(0, os.path.join(ROOT, "bench", "small"))
import gen_family  # noqa: E402
import run_family  # noqa: E402


def sizes(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def one(n, args):
    device = next(d for d in run_family.DEVICES if d[0] == args.device)
    folder = tempfile.mkdtemp(dir=args.work)
    meta = gen_family.generate("parity", n, args.device, folder)
    start = time.monotonic()
    status, out, err = run_family.run([os.path.join(args.shared, "drom"), "-ju", os.path.join(args.shared, "drom.dl"),
                                       args.device, "x.pld"], folder, args.timeout)
    seconds = time.monotonic() - start
    messages = re.findall(r"\[(\d{4}[a-z]{2})\]", out + err)
    tt2 = run_family.read(folder, "x.tt2")
    ob = next((l.split()[1:] for l in tt2.splitlines() if l.split()[:1] == [".ob"]), [])
    p = next((l.split()[1] for l in tt2.splitlines() if l.split()[:1] == [".p"]), "-")
    cells = pts = meaning = decoded = "-"
    if status == 0 and os.path.exists(os.path.join(folder, "x.jed")):
        cells, pts = run_family.fit_figures(folder, args.device)
        meaning = run_family.meaning_check(tt2, meta, folder, args)
        decoded = run_family.decode(folder, device, args)
    shutil.rmtree(folder, ignore_errors=True)
    return "| %d | %s | %s | %s | %s | %s | %s | %.2f | %s / %s |" % (
        n, status, messages[-1] if messages else "-", " ".join(ob) or "-", p, cells, pts, seconds, meaning, decoded)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    p.add_argument("--device", default="qzv7180q160")
    p.add_argument("--sizes", default="16-32")
    p.add_argument("--timeout", type=float, default=120)
    p.add_argument("--abc", default="berkeley-abc")
    p.add_argument("--yosys", default="yosys")
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    args.shared = os.path.join(args.build, "root", "Shared")
    args.decoder71xx = os.path.join(args.build, "fitters", "cpld", "zorn71xx_fuse_decode")
    args.work = tempfile.mkdtemp(prefix="parity_")
    print("| n | exit | message | .ob | .p | macrocells | pts | seconds | tt2 / fuses |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in sizes(args.sizes):
        print(one(n, args), flush=True)
    shutil.rmtree(args.work, ignore_errors=True)


if __name__ == "__main__":
    main()
