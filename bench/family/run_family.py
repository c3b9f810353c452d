#!/usr/bin/env python3
"""Fitter capacity by design family: grows each family of gen_family.py on each QZV71xx package
and the QZV7100 until the fit fails, compiling as a user would (`drom -ju <lib> <device> x.pld`,
the compiler runs the fitter), beside two outside references on the same functions.

For each family and size n (the SIZES ladder, stopping at the first size that does not fit or
passes --timeout):
- generator check (once per family and size): the source compiled for `virtual` (`drom -bu`);
  its PLA, registers cut (a register's next state is !AR & D, or !AR & (Q $ T)), compared by
  berkeley-abc `cec` with yosys's reading of the Verilog's NAME_next module; every clock
  column must be the pin clk alone. The Verilog's ports are pin levels: an active-low
  combinational output ("y-" in the PLA) is the complement of its column; an active-low
  input's column is its pin's level already.
- bound (once per family and size): the per-output term counts of that PLA's data outputs (the
  combinational outputs and the D or T inputs) minimized one output at a time by the project's
  espresso (`espresso_run -Dso`, the ON-set and, with -epos, the OFF-set; the smaller counts,
  as a macrocell can take either polarity). The bound is the sum of max(1, ceil(terms / 5))
  macrocells; espresso's heuristic counts are an upper bound of the two-level minimum, so this
  bound is an upper bound of the two-level bound. "-" when espresso passes --timeout. A QZV71xx
  macrocell reads at most the 40 signals its block takes, so a product of L > 40 literals in those
  covers needs at least ceil((L - 40) / 39) cells more (each node of its AND replaces at most 40
  literals by one); the report names the fits that are above the bound by no more than that.
- yosys (once per family and size): `synth -flatten -top NAME; abc -sop -I 40 -P 5` on the
  Verilog; its cells in macrocell terms: each $sop cell and each flip-flop takes one, a
  flip-flop whose D is a $sop that feeds nothing else shares that $sop's macrocell, an
  inverter takes none (a macrocell takes either polarity).
- the fit: exit status and the last numbered message of drom, macrocells used and product
  terms (the fit report's "Total Logic cells used" and "Total Pts"; the QZV7100's report by
  its resource table and the fitted PLA), wall seconds and peak MB (GNU time, drom and the
  fitter together), and two checks: the ".tt2" the fitter was given against the Verilog as
  above (cec), and the programmed device read back from ".jed" and ".pin" by
  zorn71xx_fuse_decode against that ".tt2" (QZV71xx; the QZV7100 by zorn_fuse_decode on its
  ".plc" and jedutil's fuse image, against its ".tt3" with each active-low output turned into
  its pin's level). Both "ok" means the fuses implement the Verilog.

Writes to --out (default bench/family/out): results.json (every run), report.md (the tables),
failed/ (the files of every run whose check fails). Needs yosys, berkeley-abc, jedutil and
/usr/bin/time. Build the Release tree's drom, drom.dl, zorn71xx and zorn7100 programs,
zorn71xx_fuse_decode, zorn_fuse_decode and espresso_run first.
"""
import argparse
import concurrent.futures
import datetime
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "small"))
import gen_family  # noqa: E402
from fit_sweep import decoded_check, macrocells, read_pla, terms  # noqa: E402

# Device record, label, fuse decoder build and package (None: the QZV7100), macrocells.
DEVICES = [
    ("qzv7180q160", "QZV7180 PQFP160", ("7180", "PQFP160"), 128),
    ("qzv7180q100", "QZV7180 PQFP100", ("7180", "PQFP100"), 128),
    ("qzv7140c84", "QZV7140 PLCC84", ("7140", "PLCC84"), 64),
    ("qzv7120c44", "QZV7120 PLCC44", ("7120", "PLCC44"), 32),
    ("qzv7100", "QZV7100 PLCC44", None, 32),
]
SIZES = {
    "count_d": [4, 8, 16, 24, 32, 48, 64, 80, 96],
    "count_t": [4, 8, 16, 24, 32, 48, 64, 80, 96],
    "shift": [8, 16, 32, 64, 96, 128, 160],
    "parity": [4, 8, 12, 16, 20, 24, 32],
    "adder": [2, 4, 6, 8, 12, 16, 24],
    "gt": [2, 4, 6, 8, 12, 16],
    "eq": [2, 4, 6, 8, 12, 16],
    "decoder": [2, 3, 4, 5, 6, 7],
    "fsm": [2, 3, 4, 5, 6, 7, 8],
    "random": [6, 8, 12, 16, 24, 32, 48],
    "updown": [4, 8, 12, 16, 24, 32, 48, 64],
    "regfile": [1, 2, 3, 4, 6, 8],
    "debounce": [2, 4, 8, 12, 16, 24, 32, 48],
    "gray": [3, 4, 6, 8, 12, 16, 24, 32],
    "lfsr": [4, 8, 12, 16, 24, 32, 48, 64, 96, 128],
    "barrel": [2, 4, 8, 16, 32],
    "mult": [2, 3, 4, 5, 6, 8],
    "bcd": [1, 2, 3, 4, 6, 8, 12, 16, 24],
    "onehot": [3, 4, 8, 16, 24, 32, 48, 64, 96, 128],
    "prio": [4, 8, 12, 16, 24, 32, 48, 64],
}
from report import SHOWN  # noqa: E402,F401


def run(cmd, cwd, timeout, input=None):
    """(status, stdout, stderr); status "timeout" when the run passes the limit, and then the
    run's process group (the program and what it started) is ended."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdin=subprocess.PIPE if input is not None else subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace",
                            start_new_session=True)
    try:
        out, err = proc.communicate(input, timeout=timeout)
        return proc.returncode, out, err
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return "timeout", "", ""


# ---------------------------------------------------------------- the compiled design's network

def network(pla_text, meta):
    """The PLA as a BLIF network in the Verilog's terms (NAME_next's ports): combinational
    outputs by name, each register's next state as R_next = !AR & D (or !AR & (Q $ T); XOR
    halves .X1/.X2 joined), inputs the pins and the registers' present state. A string
    naming the fault when the PLA does not have that shape."""
    ins, outs, rows = read_pla(pla_text)
    phase = next((l.split()[1] for l in pla_text.splitlines() if l.split()[:1] == [".phase"]), "")
    base = lambda n: n.split(".")[0]
    ext = lambda n: n.split(".", 1)[1].lower() if "." in n else ""
    in_net = ["i_" + base(n) for n in ins]
    reg_names = [r for r, _, _ in meta["regs"]]
    declared = ["rst"] + meta["inputs"] + reg_names
    body = []
    columns = {}
    for j, o in enumerate(outs):
        cubes = [c for c, v in rows if j < len(v) and v[j] == "1"]
        net = "c%d" % j
        fanin = sorted({i for c in cubes for i, ch in enumerate(c) if ch != "-"})
        body.append(".names " + " ".join(in_net[i] for i in fanin) + (" " if fanin else "") + net)
        for c in cubes:
            body.append("".join(c[i] for i in fanin) + (" 1" if fanin else "1"))
        if phase and j < len(phase) and phase[j] == "0":
            body += [".names %s %s_p" % (net, net), "0 1"]
            net += "_p"
        # An active-low combinational pin ("y-"): the column is the signal, the pin its complement.
        if o.endswith("-"):
            o = o[:-1]
            if "." in o or o in reg_names:
                return "active-low mark on %s" % o
            body += [".names %s %s_l" % (net, net), "0 1"]
            net += "_l"
        columns.setdefault(base(o), {})[ext(o)] = (net, cubes, fanin)
    for name, cols in columns.items():
        if name in reg_names:
            ck = cols.get("ck") or cols.get("c")
            if not ck or len(ck[1]) != 1 or [ins[i] for i in ck[2]] != ["clk"] or ck[1][0][ck[2][0]] != "1":
                return "register %s not clocked by clk alone" % name
    # Buried nodes (the compiler's own, for an XOR too wide for one output): columns both
    # written and read that the Verilog does not declare; their nets feed the columns that read them.
    nodes = {base(o) for o in outs} & {base(i) for i in ins} - set(declared)
    out_nets = []
    for name, cols in columns.items():
        if not (set(cols) - {"ck", "c", "ar"}):
            continue
        if "x1" in cols and "x2" in cols:
            f = name + "_xor"
            body += [".names %s %s %s" % (cols["x1"][0], cols["x2"][0], f), "10 1", "01 1"]
        elif "d" in cols or "" in cols:
            f = (cols.get("d") or cols.get(""))[0]
        elif "t" in cols:
            f = name + "_tq"
            body += [".names %s i_%s %s" % (cols["t"][0], name, f), "10 1", "01 1"]
        else:
            return "%s has the columns %s" % (name, sorted(cols))
        if name in nodes:
            body += [".names %s i_%s" % (f, name), "1 1"]
            continue
        if name in reg_names:
            out = "o_%s_next" % name
            if "ar" in cols:
                body += [".names %s %s %s" % (cols["ar"][0], f, out), "01 1"]
            else:
                body += [".names %s %s" % (f, out), "1 1"]
        else:
            out = "o_" + name
            body += [".names %s %s" % (f, out), "1 1"]
        out_nets.append(out)
    undeclared = {n[2:] for n in in_net} - set(declared) - nodes
    if any(fan for cols in columns.values() for k, (n, c, fan) in cols.items()
           if k not in ("ck", "c") and any(ins[i] in undeclared or base(ins[i]) in undeclared for i in fan)):
        return "reads %s" % sorted(undeclared)
    lines = [".model m", ".inputs " + " ".join("i_" + n for n in declared), ".outputs " + " ".join(out_nets)]
    # Inputs the PLA has but the Verilog does not (clk) only feed the clock columns.
    lines += [".names " + n for n in sorted(set(in_net) - {"i_" + d for d in declared} - {"i_" + d for d in nodes})]
    return "\n".join(lines + body) + "\n.end\n"


def reference_blif(folder, meta, yosys):
    """yosys's reading of NAME_next as BLIF in the same net names as network(); None on failure."""
    status, out, err = run([yosys, "-q", "-p", "read_verilog x.v; hierarchy -top %s_next; proc; flatten; opt_clean; "
                            "techmap; opt_clean; write_blif y.blif" % meta["name"]], folder, 600)
    path = os.path.join(folder, "y.blif")
    if status != 0 or not os.path.exists(path):
        return None
    ports = set(["rst"] + meta["inputs"] + [r for r, _, _ in meta["regs"]])
    outs = set(meta["outputs"] + ["%s_next" % r for r, _, _ in meta["regs"]])

    def rename(word):
        return ("i_" + word) if word in ports else ("o_" + word) if word in outs else word

    text = []
    for line in open(path).read().splitlines():
        if line.startswith((".names", ".inputs", ".outputs", ".conn")):
            words = line.split()
            text.append(" ".join([words[0]] + [rename(w) for w in words[1:]]))
        else:
            text.append(line)
    return "\n".join(text) + "\n"


def cec(a, b, folder, abc, timeout=120):
    with open(os.path.join(folder, "ours.blif"), "w") as f:
        f.write(a)
    with open(os.path.join(folder, "ref.blif"), "w") as f:
        f.write(b)
    status, out, _ = run([abc, "-c", "cec ours.blif ref.blif"], folder, timeout)
    if status == "timeout":
        return "abc timeout"
    if "Networks are equivalent" in out:
        return "ok"
    return "NOT EQUIVALENT" if "NOT EQUIVALENT" in out else "abc: " + " ".join(out.split()[-8:])


def meaning_check(pla_text, meta, folder, args):
    ours = network(pla_text, meta)
    if not ours.startswith(".model"):
        return ours
    ref = reference_blif(folder, meta, args.yosys)
    return cec(ours, ref, folder, args.abc) if ref else "yosys failed"


# ---------------------------------------------------------------- the references

def espresso_terms(pla_text, meta, folder, args):
    """(per data output the smaller of espresso's ON and OFF cover sizes, the most literals of
    a product in the covers so chosen); None on a timeout."""
    ins, outs, rows = read_pla(pla_text)
    extension = lambda o: o.split(".", 1)[1].lower() if "." in o else ""
    keep = [j for j, o in enumerate(outs) if extension(o) in ("", "d", "t", "x1", "x2")]
    if not keep:
        return []
    body = [".i %d" % len(ins), ".o %d" % len(keep), ".type f"]
    for c, v in rows:
        picked = "".join(v[j] if j < len(v) and v[j] == "1" else "0" for j in keep)
        if "1" in picked:
            body.append("%s %s" % (c, picked))
    body.append(".e")
    text = "\n".join(body) + "\n"
    counts, widths = [], []
    for extra in ([], ["-epos"]):
        status, out, _ = run([args.espresso, "-Dso"] + extra, folder, args.timeout, input=text)
        if status != 0:
            return None
        got, wide = [0] * len(keep), [0] * len(keep)
        for line in out.splitlines():
            words = line.split()
            if len(words) == 2 and words[0][:1] in "01-" and not line.startswith("."):
                literals = sum(ch in "01" for ch in words[0])
                for j, ch in enumerate(words[1]):
                    if ch in "14":
                        got[j] += 1
                        wide[j] = max(wide[j], literals)
        counts.append(got)
        widths.append(wide)
    terms, widest = [], 0
    for (a, b), (wa, wb) in zip(zip(*counts), zip(*widths)):
        on = a <= b if min(a, b) > 0 else a > b
        terms.append(a if on else b)
        widest = max(widest, wa if on else wb)
    return terms, widest


def yosys_cells(folder, meta, args):
    """(sop cells, flip-flops, macrocells as described above) of yosys's synthesis."""
    status, _, _ = run([args.yosys, "-q", "-p", "read_verilog x.v; synth -flatten -top %s; abc -sop -I 40 -P 5; "
                        "opt_clean; write_json yosys.json" % meta["name"]], folder, 600)
    path = os.path.join(folder, "yosys.json")
    if status != 0 or not os.path.exists(path):
        return None
    module = json.load(open(path))["modules"][meta["name"]]
    cells = module["cells"].values()
    readers = {}
    for cell in cells:
        for port, bits in cell["connections"].items():
            if cell["port_directions"].get(port) == "input":
                for b in bits:
                    readers.setdefault(str(b), []).append((cell["type"], port))
    for port in module["ports"].values():
        if port["direction"] == "output":
            for b in port["bits"]:
                readers.setdefault(str(b), []).append(("port", ""))
    sops = [c for c in cells if c["type"] == "$sop"]
    flops = [c for c in cells if "DFF" in c["type"].upper()]
    # Inverters are left out: a macrocell takes either polarity of its sum and of its inputs.
    other = [c for c in cells if c not in sops and c not in flops and c["type"] != "$_NOT_"]
    not_out = {str(c["connections"]["A"][0]): str(c["connections"]["Y"][0]) for c in cells if c["type"] == "$_NOT_"}
    shared = 0
    for c in sops:
        bit = str(c["connections"]["Y"][0])
        r = readers.get(bit, [])
        if len(r) == 1 and r[0][0] == "$_NOT_":  # through an inverter
            r = readers.get(not_out[bit], [])
        if len(r) == 1 and "DFF" in r[0][0].upper() and r[0][1] == "D":
            shared += 1
    return len(sops), len(flops), len(sops) + len(flops) + len(other) - shared


# ---------------------------------------------------------------- the fit

def fit_figures(folder, record):
    report = read(folder, "x.fit")
    cells = re.search(r"Total Logic cells used\s+(\d+)/", report)
    pts = re.search(r"Total Pts\s+(\d+)", report)
    if cells:
        return int(cells.group(1)), int(pts.group(1)) if pts else None
    fitted = read(folder, "x.tt4") or read(folder, "x.tt3")
    return macrocells(report), sum(terms(fitted)) if fitted else None


def read(folder, name):
    path = os.path.join(folder, name)
    return open(path, encoding="latin-1").read() if os.path.exists(path) else ""


def pin_levels(pla_text):
    """The PLA with each active-low combinational output ("y-") as its pin's level: the mark
    dropped and the column's ON and OFF rows swapped (in a PLA of ON and OFF rows, type fr).
    zorn_fuse_decode reads the programmed pins, and compares them by name."""
    lines = pla_text.splitlines()
    ob = next((i for i, l in enumerate(lines) if l.split()[:1] == [".ob"]), None)
    fr = any(l.split() == [".type", "fr"] for l in lines)
    if ob is None or not fr:
        return pla_text
    names_ = lines[ob].split()[1:]
    low = [j for j, o in enumerate(names_) if o.endswith("-") and "." not in o]
    if not low:
        return pla_text
    lines[ob] = " ".join([".ob"] + [o[:-1] if j in low else o for j, o in enumerate(names_)])
    swap = {"1": "0", "0": "1"}
    for i, l in enumerate(lines):
        words = l.split()
        if len(words) == 2 and not l.startswith(".") and len(words[1]) == len(names_):
            out = list(words[1])
            for j in low:
                out[j] = swap.get(out[j], out[j])
            lines[i] = words[0] + " " + "".join(out)
    return "\n".join(lines) + "\n"


def decode(folder, device, args):
    record, _, decoder, _ = device
    if decoder is None:
        given = pin_levels(read(folder, "x.tt3") or read(folder, "x.tt2"))
        ns = argparse.Namespace(decoder=args.decoder7100, jedutil=args.jedutil, abc=args.abc)
        return decoded_check(folder, given, ns) if os.path.exists(os.path.join(folder, "x.plc")) else "no .plc"
    status, out, err = run([args.decoder71xx, decoder[0], decoder[1], "x.jed", "x.pin", "x.tt2"], folder,
                           args.timeout * 2)
    verdict = out.strip()
    if status == 0 and verdict == "equivalent":
        return "ok"
    return {"not equivalent": "NOT EQUIVALENT", "checksum": "CHECKSUM"}.get(verdict, "error %s" % status)


def fit_one(device, family, n, args):
    record = device[0]
    folder = tempfile.mkdtemp(dir=args.work)
    meta = gen_family.generate(family, n, record, folder)
    shared = args.shared
    start = time.monotonic()
    status, out, err = run(["/usr/bin/time", "-f", "%e %M", "-o", "stats", os.path.join(shared, "drom"), "-ju",
                            os.path.join(shared, "drom.dl"), record, "x.pld"], folder, args.timeout)
    seconds = time.monotonic() - start
    console = out + err
    messages = re.findall(r"\[(\d{4}[a-z]{2})\]", console)
    row = {"device": record, "family": family, "n": n, "status": status, "seconds": round(seconds, 2),
           "message": messages[-1] if messages else "", "mb": None, "cells": None, "pts": None,
           "meaning": "-", "decode": "-"}
    stats = read(folder, "stats").split()
    if status != "timeout" and len(stats) >= 2:
        row["mb"] = round(int(stats[-1]) / 1024)
    fitted = status == 0 and os.path.exists(os.path.join(folder, "x.jed"))
    row["fits"] = fitted
    if fitted:
        row["cells"], row["pts"] = fit_figures(folder, record)
        tt2 = read(folder, "x.tt2")
        row["meaning"] = meaning_check(tt2, meta, folder, args) if tt2 else "no .tt2"
        row["decode"] = decode(folder, device, args)
    if not fitted or row["meaning"] != "ok" or row["decode"] != "ok":
        row["last_lines"] = [l for l in console.splitlines() if l.strip()][-4:]
    if row["meaning"] not in ("ok", "-") or row["decode"] not in ("ok", "-"):
        kept = os.path.join(args.out, "failed", "%s-%s-%d" % (record, family, n))
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(folder, kept)
    shutil.rmtree(folder, ignore_errors=True)
    return row


# ---------------------------------------------------------------- the references, once per size

class References:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.done = {}
        self.events = {}

    def get(self, family, n):
        with self.lock:
            if (family, n) in self.done:
                return self.done[(family, n)]
            event = self.events.get((family, n))
            owner = event is None
            if owner:
                event = self.events[(family, n)] = threading.Event()
        if not owner:
            event.wait()
            return self.done[(family, n)]
        result = self.compute(family, n)
        with self.lock:
            self.done[(family, n)] = result
        event.set()
        return result

    def compute(self, family, n):
        args = self.args
        folder = tempfile.mkdtemp(dir=args.work)
        meta = gen_family.generate(family, n, "virtual", folder)
        status, out, err = run([os.path.join(args.shared, "drom"), "-bu", os.path.join(args.shared, "drom.dl"),
                                "virtual", "x.pld"], folder, args.timeout)
        pla = read(folder, "x.pla")
        messages = re.findall(r"\[(\d{4}[a-z]{2})\]", out + err)
        ref = {"family": family, "n": n, "bound": None, "yosys": None,
               "generator": "not checked: no PLA (drom %s%s)" % (status, " [%s]" % messages[-1] if messages else "")}
        if pla:
            ref["generator"] = meaning_check(pla, meta, folder, args)
            covers = espresso_terms(pla, meta, folder, args)
            if covers is not None:
                counts, ref["widest"] = covers
                ref["terms"] = sum(counts)
                ref["bound"] = sum(max(1, math.ceil(t / 5)) for t in counts)
        ref["yosys"] = yosys_cells(folder, meta, args)
        if ref["generator"] != "ok":
            kept = os.path.join(args.out, "failed", "virtual-%s-%d" % (family, n))
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(folder, kept)
        shutil.rmtree(folder, ignore_errors=True)
        return ref


def grow(device, family, args, refs, log):
    rows = []
    for n in SIZES[family]:
        if n > args.max_size:
            break
        row = fit_one(device, family, n, args)
        ref = refs.get(family, n)
        row.update({"bound": ref["bound"], "yosys": ref["yosys"], "generator": ref["generator"],
                    "terms2": ref.get("terms"), "widest": ref.get("widest")})
        rows.append(row)
        with log:
            print("%-12s %-8s %4d fits=%s cells=%s yosys=%s bound=%s %.1fs %s %s %s" % (
                device[0], family, n, row["fits"], row["cells"], ref["yosys"], ref["bound"], row["seconds"],
                row["message"], row["meaning"], row["decode"]), file=sys.stderr, flush=True)
        if not row["fits"]:
            break
    return rows


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    p.add_argument("--out", default=os.path.join(HERE, "out"))
    p.add_argument("--devices", default=",".join(d[0] for d in DEVICES))
    p.add_argument("--families", default=",".join(SIZES))
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--jobs", type=int, default=3)
    p.add_argument("--max-size", type=int, default=10 ** 6)
    p.add_argument("--abc", default="berkeley-abc")
    p.add_argument("--yosys", default="yosys")
    p.add_argument("--jedutil", default="jedutil")
    args = p.parse_args()
    args.build = os.path.abspath(args.build)
    args.shared = os.path.join(args.build, "root", "Shared")
    args.decoder71xx = os.path.join(args.build, "fitters", "cpld", "zorn71xx_fuse_decode")
    args.decoder7100 = os.path.join(args.build, "fitters", "small", "zorn_fuse_decode")
    args.espresso = os.path.join(args.build, "fitters", "minimizer", "espresso", "espresso_run")
    for tool in (os.path.join(args.shared, "drom"), args.decoder71xx, args.espresso, "/usr/bin/time"):
        if not os.path.exists(tool):
            p.error("%s not found" % tool)
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)
    args.work = tempfile.mkdtemp(prefix="family_")
    devices = [d for d in DEVICES if d[0] in args.devices.split(",")]
    families = [f for f in args.families.split(",") if f in SIZES]
    refs = References(args)
    log = threading.Lock()
    start = time.monotonic()
    rows = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = [pool.submit(grow, d, f, args, refs, log) for f in families for d in devices]
        for job in jobs:
            rows += job.result()
    elapsed = time.monotonic() - start
    shutil.rmtree(args.work, ignore_errors=True)
    command = "python3 %s --build %s --timeout %g --jobs %d" % (
        os.path.relpath(os.path.abspath(__file__), ROOT), os.path.relpath(args.build, ROOT), args.timeout, args.jobs)
    if args.devices != ",".join(d[0] for d in DEVICES):
        command += " --devices " + args.devices
    if args.families != ",".join(SIZES):
        command += " --families " + args.families
    if args.max_size < 10 ** 6:
        command += " --max-size %d" % args.max_size
    facts = {"date": datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M UTC"), "command": command,
             "commit": subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%h %s"], capture_output=True,
                                      text=True).stdout.strip(), "elapsed": round(elapsed), "nproc": os.cpu_count()}
    json.dump({"facts": facts, "rows": rows, "refs": [dict(v, family=k[0], n=k[1]) for k, v in refs.done.items()]},
              open(os.path.join(args.out, "results.json"), "w"), indent=1)
    import report  # noqa: E402
    text = report.render(facts, rows, refs.done, devices, families)
    open(os.path.join(args.out, "report.md"), "w").write(text)
    sys.stdout.write(text)
    bad = [r for r in rows if r["meaning"] not in ("ok", "-") or r["decode"] not in ("ok", "-")]
    bad += [v for v in refs.done.values() if v["generator"] != "ok" and not v["generator"].startswith("not checked")]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
