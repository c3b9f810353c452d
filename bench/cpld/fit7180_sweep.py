#!/usr/bin/env python3
"""Fits benchmark PLAs with the QZV7180 fitter library (fit7180_check) and checks every fit.

Each PLA of the given folders that a package's I/O can take (inputs and outputs at most
the package's usable pins less the four JTAG pins) is named as in pla_sweep.py (columns
i0.., o0.., a "#$ PINS" line) and fitted in two forms and two packages (PQFP160 and
PQFP100): combinational as it is, and registered (each output through a D flip-flop
clocked by one more input, "clk", on a global clock). fit7180_check fits it in process,
runs the placement checker after the pass that fits and writes the fitted ".tt3"; this
script checks that ".tt3" against the PLA it was given with berkeley-abc `cec` (fit_sweep.py's
networks: node columns composed, registers cut).

Recorded per run: fit or the error code, passes, macrocells used, pins, product terms of
the fitted PLA (per output the smaller of its ON and OFF rows), UIM lines, time (the whole
process), the check. The bound is the one the minimum cover gives: the larger of the output
count and ceil(exact / 5), "exact" the minimum multi-output cube count of the folder
parent's RESULTS.md (the file's cube count where it has none). A design is "within the
limits" when it fits the package's I/O, needs at most 2.5 cubes a macrocell (at most 320
cubes on the 128 macrocells) and no output reads more than 40 inputs; those that do not fit
are listed with their last error code.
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

# Usable I/O of the packages (the package tables' budgets) less the four JTAG pins.
PACKAGES = {"PQFP160": ("P7180Q160", 100 - 4), "PQFP100": ("P7180Q100", 84 - 4)}
# The form the kit's PLA reader takes (as bench/kit's sweeps copy the files).
KIT_FORM = dict(drop_bars=True, two_as_dash=True, add_end=True, drop_comments=True, drop_title=True)
MACROCELLS = 128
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


def fit_one(label, text, args, work):
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, "x.tt2"), "w") as f:
        f.write(text)
    start = time.monotonic()
    figures = {}
    try:
        run = subprocess.run([args.tool, "x.tt2", "x"], cwd=folder, capture_output=True, text=True,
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
    shutil.rmtree(folder)
    return row


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--tool", required=True, help="fit7180_check of a Release build")
    p.add_argument("--timeout", type=float, default=120)
    p.add_argument("--abc", default=shutil.which("berkeley-abc") or "berkeley-abc")
    p.add_argument("--package", dest="packages", action="append", default=[], help="PQFP160 or PQFP100")
    p.add_argument("--jobs", type=int, default=1, help="fits run at once (one a core)")
    p.add_argument("folders", nargs="+")
    args = p.parse_args()
    args.tool = os.path.abspath(args.tool)
    packages = args.packages or list(PACKAGES)
    work = tempfile.mkdtemp(prefix="fit7180_sweep_")
    widest = max(PACKAGES[k][1] for k in packages)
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
        for form in ("comb", "reg"):
            design = text if form == "comb" else registered(text)
            pins = len(ins) + len(outs) + (1 if form == "reg" else 0)
            for package in packages:
                code_word, io = PACKAGES[package]
                if pins > io:
                    continue
                runs.append((label, with_device(design, code_word),
                             dict(form=form, package=package, bound=bound,
                                  within=minimum <= CUBES_PER_MACROCELL * MACROCELLS and wide <= INPUTS_PER_OUTPUT)))

    def run(job):
        label, design, extra = job
        row = fit_one(label, design, args, work)
        row.update(extra)
        print("%s %s %s %s %.2fs %s" % (label, row["form"], row["package"], row["code"], row["seconds"],
                                        row["check"]), file=sys.stderr, flush=True)
        return row

    # Each run is its own process: --jobs runs that many at once, the table keeps the files' order.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        rows = list(pool.map(run, runs))
    shutil.rmtree(work)

    fits = [r for r in rows if r["code"] == 0]
    within = [r for r in rows if r["within"]]
    times = sorted(r["seconds"] for r in rows)
    median = times[len(times) // 2] if times else 0
    ratios = sorted(r["cells"] / r["bound"] for r in fits if r["cells"] and r["bound"])
    crashes = [r for r in rows if not isinstance(r["code"], int)]
    print("%d runs, %d fit, %d equivalent, %d with checker violations, %d crashed or timed out; "
          "within the limits %d, of which %d fit (%.0f %%); median %.2f s, longest %.2f s; "
          "median macrocells / bound %.2f\n" % (
              len(rows), len(fits), sum(1 for r in fits if r["check"] == "ok"),
              sum(1 for r in rows if r["violations"]), len(crashes), len(within),
              sum(1 for r in within if r["code"] == 0),
              100.0 * sum(1 for r in within if r["code"] == 0) / len(within) if within else 0,
              median, times[-1] if times else 0, ratios[len(ratios) // 2] if ratios else 0))
    print("| file | form | package | fits | passes | macrocells | bound | pins | product terms | UIM lines "
          "| seconds | check |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    show = lambda v: "-" if v is None else str(v)
    for r in rows:
        fit = "yes" if r["code"] == 0 else "no (%s)" % r["code"]
        print("| %s | %s | %s | %s | %s | %s | %d | %s | %s | %s | %.2f | %s |" % (
            r["label"], r["form"], r["package"], fit, show(r["passes"]), show(r["cells"]), r["bound"],
            show(r["pins"]), show(r["terms"]), show(r["lines"]), r["seconds"], r["check"]))
    listed = [r for r in rows if r["within"] and r["code"] != 0]
    print("\nWithin the limits yet no fit: %d\n" % len(listed))
    for r in listed:
        print("- %s %s %s: error %s" % (r["label"], r["form"], r["package"], r["code"]))
    bad = [r for r in rows if r["violations"]]
    if bad:
        print("\nChecker violations:\n")
        for r in bad:
            print("- %s %s %s: %s" % (r["label"], r["form"], r["package"], "; ".join(r["violations"][:3])))
    return 1 if bad or crashes or any(r["check"] not in ("ok", "-") for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
