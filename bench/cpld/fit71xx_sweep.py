#!/usr/bin/env python3
"""Fits benchmark PLAs with the fitter libraries of the QZV71xx builds (fit71xx_check) and
checks every fit three ways.

Runs: the QZV7180 in PQFP160 and PQFP100, the QZV7140 in PLCC84 and the QZV7120 in PLCC44
(--build and --package choose among them). Each PLA of the given folders that a package's
I/O can take (inputs and outputs at most the package's usable pins less the four JTAG pins)
is named as in pla_sweep.py (columns i0.., o0.., a "#$ PINS" line) and fitted in two forms:
combinational as it is, and registered (each output through a D flip-flop clocked by one
more input, "clk", on a global clock). fit71xx_check fits it in process as the fit command
does, runs the placement checker after the pass that fits and writes every output of the
fit. Checks of a fit:
- tt3: the fitted ".tt3" against the PLA it was given, berkeley-abc `cec` (fit_sweep.py's
  networks: node columns composed, registers cut);
- decode: the ".jed" and ".pin" read back by zorn71xx_fuse_decode (the tests' fuse decoder,
  written apart from the fitter) and compared with the ".tt2" by `cec`; the tool also checks
  the file's fuse checksum and its transmission checksum (unless 0000) against its text;
- jedutil: `jedutil -convert` accepts the ".jed" (it checks the fuse checksum); jedutil
  reads at most 65536 fuses, so the QZV7180's files (74136) are left to the decode tool's
  checksum check ("n/a").

Recorded per run: fit or the error code, passes, macrocells used, pins, product terms of
the fitted PLA (per output the smaller of its ON and OFF rows), UIM lines, time (the whole
process), the checks. The bound is the one the minimum cover gives: the larger of the output
count and ceil(exact / 5), "exact" the minimum multi-output cube count of the folder
parent's RESULTS.md (the file's cube count where it has none). A design is "within the
limits" of a device when it fits the package's I/O, needs at most 2.5 cubes a macrocell of
the build (320 cubes on the QZV7180's 128 macrocells, 160 on 64, 80 on 32) and no output
reads more than 40 inputs; those that do not fit are listed with their last error code.
With --keep DIR the files of every run whose check fails are copied to DIR/<n>/.
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "small"))
from fit_sweep import cec, fitted_blif, fitter_plas, given_blif, read_pla, terms  # noqa: E402

# Per build its macrocells and its packages: the package name, the device word of the
# ".tt2" and the usable I/O (the package tables' budgets) less the four JTAG pins.
BUILDS = {
    "7180": (128, [("PQFP160", "P7180Q160", 100 - 4), ("PQFP100", "P7180Q100", 84 - 4)]),
    "7140": (64, [("PLCC84", "P7140C84", 68 - 4)]),
    "7120": (32, [("PLCC44", "P7120C44", 36 - 4)]),
}
# jedutil's fuse limit: larger images are left to the decode tool's checksum check.
JEDUTIL_FUSES = 65536
# The form the kit's PLA reader takes (as bench/kit's sweeps copy the files).
KIT_FORM = dict(drop_bars=True, two_as_dash=True, add_end=True, drop_comments=True, drop_title=True)
CUBES_PER_MACROCELL = 2.5
INPUTS_PER_OUTPUT = 40


def registered(text):
    """The PLA with each output through a D flip-flop on the clock input "clk": the outputs
    become "oJ.D" (the same rows) and "oJ.C" (clk), the PINS line gains clk."""
    ins, outs, rows = read_pla(text)
    lines = []
    for line in text.splitlines():
        words = line.split()
        first = words[0] if words else ""
        if first == "#$" and len(words) > 1 and words[1] == "PINS":
            lines.append("#$ PINS %d clk %s" % (int(words[2]) + 1, " ".join(words[3:])))
        elif first == ".i":
            lines.append(".i %d" % (len(ins) + 1))
        elif first == ".o":
            lines.append(".o %d" % (2 * len(outs)))
        elif first == ".ilb":
            lines.append(".ilb clk " + " ".join(ins))
        elif first == ".ob":
            lines.append(".ob " + " ".join("%s.D %s.C" % (o, o) for o in outs))
        elif first == ".p" or (first and first[0] in "01-~2"):
            continue
        elif first in (".e", ".end"):
            continue
        else:
            lines.append(line)
    body = []
    for cube, values in rows:
        # The clock column has no meaning in the data rows: '~', since under .type fr a '0'
        # would put the row in the clock's OFF-set against its ON row below.
        body.append("-" + cube + " " + "".join(v + "~" for v in values))
    body.append("1" + "-" * len(ins) + " " + "~1" * len(outs))
    return "\n".join(lines + [".p %d" % len(body)] + body + [".e"]) + "\n"


def with_device(text, code):
    return "#$ DEVICE  %s\n%s" % (code, text)


def exact_cubes(results_path):
    """The exact column of the reference table, by file name (section/stem)."""
    table = {}
    section = ""
    if not os.path.exists(results_path):
        return table
    for line in open(results_path):
        if line.startswith("## "):
            section = line[3:].strip().rstrip("/")
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 6 and cells[0] not in ("pla", "---") and re.fullmatch(r"\d+", cells[4] or ""):
            table[section + "/" + cells[0]] = int(cells[4])
    return table


def inputs_per_output(text):
    """The most inputs one output reads."""
    _, outs, rows = read_pla(text)
    most = 0
    for j in range(len(outs)):
        read = set()
        for cube, values in rows:
            if j < len(values) and values[j] in "10":
                read.update(i for i, ch in enumerate(cube) if ch != "-")
        most = max(most, len(read))
    return most


def fuse_count(jed):
    found = re.search(r"\*\s*QF(\d+)", jed)
    return int(found.group(1)) if found else 0


def jedutil_check(folder, jed, args):
    """Whether `jedutil -convert` takes the JEDEC file (its fuse checksum included)."""
    if fuse_count(jed) > JEDUTIL_FUSES:
        return "n/a"
    run = subprocess.run([args.jedutil, "-convert", "x.jed", "x.bin"], cwd=folder, capture_output=True, text=True)
    refused = run.returncode != 0 or not os.path.exists(os.path.join(folder, "x.bin"))
    return "refused: " + " ".join((run.stdout + run.stderr).split())[:100] if refused else "ok"


def decode_check(folder, build, package, args):
    """The fitted device read back from x.jed and x.pin and compared with x.tt2."""
    try:
        run = subprocess.run([args.decode, build, package, "x.jed", "x.pin", "x.tt2"], cwd=folder,
                             capture_output=True, text=True, timeout=args.timeout * 5)
    except subprocess.TimeoutExpired:
        return "decode timeout"
    verdict = run.stdout.strip()
    if run.returncode == 0 and verdict == "equivalent":
        return "ok"
    with open(os.path.join(folder, "decode.log"), "w") as f:
        f.write(run.stdout + run.stderr)
    return {"not equivalent": "NOT EQUIVALENT", "checksum": "CHECKSUM"}.get(verdict, "error %d" % run.returncode)


def fit_one(label, text, build, package, args, work):
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, "x.tt2"), "w") as f:
        f.write(text)
    start = time.monotonic()
    figures = {}
    try:
        run = subprocess.run([args.tool, build, "x.tt2", "x"], cwd=folder, capture_output=True, text=True,
                             timeout=args.timeout)
        words = run.stdout.split()
        figures = dict(zip(words[0::2], words[1::2]))
        code = int(figures["code"]) if "code" in figures else "crash %d" % run.returncode
        violations = run.stderr.strip().splitlines() if run.returncode != 0 else []
    except subprocess.TimeoutExpired:
        code, violations = "timeout", []
    seconds = time.monotonic() - start
    tt3 = os.path.join(folder, "x.tt3")
    fitted = open(tt3, encoding="latin-1").read() if code == 0 and os.path.exists(tt3) else ""
    row = {"label": label, "code": code, "seconds": seconds, "violations": violations}
    for key in ("passes", "cells", "pins", "lines"):
        row[key] = int(figures[key]) if key in figures and code == 0 else None
    row["passes"] = int(figures["passes"]) if "passes" in figures else None
    row["terms"] = sum(terms(fitted)) if fitted else None
    row["check"] = cec(given_blif(text), fitted_blif(fitted, text), folder, args.abc) if fitted else "-"
    row["decode"] = row["jedutil"] = "-"
    if code == 0:
        jed_path = os.path.join(folder, "x.jed")
        if not os.path.exists(jed_path) or not os.path.exists(os.path.join(folder, "x.pin")):
            row["decode"] = "no .jed or .pin"
        else:
            row["decode"] = decode_check(folder, build, package, args)
            row["jedutil"] = jedutil_check(folder, open(jed_path, encoding="latin-1").read(), args)
    if args.keep and (row["check"] not in ("ok", "-") or row["decode"] not in ("ok", "-")
                      or row["jedutil"] not in ("ok", "n/a", "-")):
        kept = os.path.join(args.keep, os.path.basename(folder))
        shutil.copytree(folder, kept)
        row["kept"] = kept
    shutil.rmtree(folder)
    return row


def summary(rows):
    """The goals' figures of a set of runs, as one line."""
    fits = [r for r in rows if r["code"] == 0]
    within = [r for r in rows if r["within"]]
    times = sorted(r["seconds"] for r in rows)
    ratios = sorted(r["cells"] / r["bound"] for r in fits if r["cells"] and r["bound"])
    crashes = [r for r in rows if not isinstance(r["code"], int)]
    within_fit = sum(1 for r in within if r["code"] == 0)
    return ("%d runs, %d fit, %d equivalent by the .tt3, %d decoded equivalent, %d taken by jedutil (%d past its "
            "fuse limit), %d with checker violations, %d crashed or timed out; within the limits %d, of which %d "
            "fit (%.0f %%); median %.2f s, longest %.2f s; median macrocells / bound %.2f" % (
                len(rows), len(fits), sum(1 for r in fits if r["check"] == "ok"),
                sum(1 for r in fits if r["decode"] == "ok"), sum(1 for r in fits if r["jedutil"] == "ok"),
                sum(1 for r in fits if r["jedutil"] == "n/a"), sum(1 for r in rows if r["violations"]),
                len(crashes), len(within), within_fit, 100.0 * within_fit / len(within) if within else 0,
                times[len(times) // 2] if times else 0, times[-1] if times else 0,
                ratios[len(ratios) // 2] if ratios else 0))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tool", required=True, help="fit71xx_check of a Release build")
    p.add_argument("--decode", required=True, help="zorn71xx_fuse_decode of the same build")
    p.add_argument("--timeout", type=float, default=120)
    p.add_argument("--abc", default=shutil.which("berkeley-abc") or "berkeley-abc")
    p.add_argument("--jedutil", default=shutil.which("jedutil") or "jedutil")
    p.add_argument("--build", dest="builds", action="append", default=[], help="7180, 7140 or 7120")
    p.add_argument("--package", dest="packages", action="append", default=[],
                   help="PQFP160, PQFP100 (7180), PLCC84 (7140), PLCC44 (7120)")
    p.add_argument("--jobs", type=int, default=1, help="fits run at once (one a core)")
    p.add_argument("--keep", help="folder that takes the files of every run whose check fails")
    p.add_argument("folders", nargs="+")
    args = p.parse_args()
    args.tool = os.path.abspath(args.tool)
    args.decode = os.path.abspath(args.decode)
    if args.keep:
        args.keep = os.path.abspath(args.keep)
        os.makedirs(args.keep, exist_ok=True)
    devices = [(build, package, word, io, cells) for build, (cells, packages) in BUILDS.items()
               if not args.builds or build in args.builds
               for package, word, io in packages if not args.packages or package in args.packages]
    work = tempfile.mkdtemp(prefix="fit71xx_sweep_")
    widest = max(io for _, _, _, io, _ in devices)
    exact = {}
    for folder in args.folders:
        exact.update(exact_cubes(os.path.join(os.path.dirname(folder.rstrip("/")), "RESULTS.md")))
    runs = []
    for label, text, _ in fitter_plas(args.folders, max_outputs=widest, max_pins=widest, **KIT_FORM):
        ins, outs, cubes = read_pla(text)
        key = os.path.splitext(label)[0]
        minimum = exact.get(key, len(cubes))
        bound = max(len(outs), math.ceil(minimum / 5))
        wide = inputs_per_output(text)
        for build, package, word, io, cells in devices:
            for form in ("comb", "reg"):
                design = text if form == "comb" else registered(text)
                pins = len(ins) + len(outs) + (1 if form == "reg" else 0)
                if pins > io:
                    continue
                runs.append((label, with_device(design, word),
                             dict(build=build, form=form, package=package, bound=bound,
                                  within=minimum <= CUBES_PER_MACROCELL * cells and wide <= INPUTS_PER_OUTPUT)))

    def run(job):
        label, design, extra = job
        row = fit_one(label, design, extra["build"], extra["package"], args, work)
        row.update(extra)
        print("%s %s %s %s %.2fs %s %s %s" % (label, row["form"], row["package"], row["code"], row["seconds"],
                                              row["check"], row["decode"], row["jedutil"]),
              file=sys.stderr, flush=True)
        return row

    # Each run is its own process: --jobs runs that many at once, the table keeps the order
    # of the builds, then of the files.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(run, runs))
    shutil.rmtree(work)

    crashes = [r for r in rows if not isinstance(r["code"], int)]
    print("All: " + summary(rows) + "\n")
    for build, package, _, _, _ in devices:
        print("- QZV%s %s: %s" % (build, package, summary(
            [r for r in rows if r["build"] == build and r["package"] == package])))
    print("\n| build | file | form | package | fits | passes | macrocells | bound | pins | product terms "
          "| UIM lines | seconds | .tt3 check | decoded | jedutil |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    show = lambda v: "-" if v is None else str(v)
    for r in rows:
        fit = "yes" if r["code"] == 0 else "no (%s)" % r["code"]
        print("| %s | %s | %s | %s | %s | %s | %s | %d | %s | %s | %s | %.2f | %s | %s | %s |" % (
            r["build"], r["label"], r["form"], r["package"], fit, show(r["passes"]), show(r["cells"]),
            r["bound"], show(r["pins"]), show(r["terms"]), show(r["lines"]), r["seconds"], r["check"],
            r["decode"], r["jedutil"]))
    listed = [r for r in rows if r["within"] and r["code"] != 0]
    print("\nWithin the limits yet no fit: %d\n" % len(listed))
    for r in listed:
        print("- QZV%s %s %s %s: error %s" % (r["build"], r["label"], r["form"], r["package"], r["code"]))
    failed = [r for r in rows if r["check"] not in ("ok", "-") or r["decode"] not in ("ok", "-")
              or r["jedutil"] not in ("ok", "n/a", "-")]
    if failed:
        print("\nFailed checks:\n")
        for r in failed:
            print("- QZV%s %s %s %s: .tt3 %s, decoded %s, jedutil %s%s" % (
                r["build"], r["label"], r["form"], r["package"], r["check"], r["decode"], r["jedutil"],
                " (kept in %s)" % r["kept"] if "kept" in r else ""))
    bad = [r for r in rows if r["violations"]]
    if bad:
        print("\nChecker violations:\n")
        for r in bad:
            print("- QZV%s %s %s %s: %s" % (r["build"], r["label"], r["form"], r["package"],
                                           "; ".join(r["violations"][:3])))
    return 1 if bad or crashes or failed else 0


if __name__ == "__main__":
    sys.exit(main())
