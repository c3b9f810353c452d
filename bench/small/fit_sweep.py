#!/usr/bin/env python3
"""Fits benchmark PLAs and DROM designs with zorn7100 and checks every fit with berkeley-abc.

Benchmark PLAs: every PLA of the given folders with at most 32 outputs and at most 36
inputs and outputs together, given column names and a "#$ PINS" line as in pla_sweep.py,
fitted with "x.tt2 -drom" (minimized in process into ".tt3", fitted into ".tt4").
DROM designs (--design, repeatable): each ".pld" compiled by `drom -bu <lib> qzv7100` into its
fitter-form PLA, which is fitted the same way.

For each: whether it fits, the macrocells used (a logic signal at the pin, a feedback
node, a foldback expander or a cascade-out, from the report's resource table), the product
terms of the fitted PLA (per output the smaller of its ON and OFF rows, the set a macrocell
can implement), terms per macrocell, the run time, the check: the fitted PLA's ON
network (node columns composed into their users, XOR halves joined, a T register compared
as Q XOR T against its D function, registers cut) against the minimized ".tt3" that the
fitter was given, with berkeley-abc `cec` (the minimizer's own result is checked by
pla_sweep.py and the tests), and with --decoder the decoded check: the JEDEC file's fuse
image by `jedutil -convert` and the placement file read back by zorn_fuse_decode (the
tests' fuse decoder) and compared with the same PLA by `cec`. The bound is the sum over the outputs of the
".tt3" of ceil(terms / 5), terms being the smaller of its ON and OFF rows (a PLA of type fr
is not minimized: the fitter reads it as it is and writes ".tt3"); a file whose
bound is at most 32 and that does not fit is listed with its no-fit summary.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pla_sweep import cec as pla_cec, named  # noqa: E402
import families  # noqa: E402


def read_pla(text):
    """(inputs, outputs, rows) of a PLA text; name lists may go on over indented lines."""
    lines = []
    declared = {".ilb": 0, ".ob": 0}  # the .i and .o counts, once read
    for line in text.splitlines():
        words = line.split()
        if words[:1] in ([".i"], [".o"]) and len(words) > 1 and words[1].isdigit():
            declared[".ilb" if words[0] == ".i" else ".ob"] = int(words[1])
        head = lines[-1].split() if lines else []
        # An indented line goes on a name list until the list holds the declared count (rows
        # may be indented too).
        if (line[:1] in (" ", "\t") and head[:1] in ([".ilb"], [".ob"])
                and (declared[head[0]] == 0 or len(head) - 1 < declared[head[0]])):
            lines[-1] += " " + line
        else:
            lines.append(line)
    ins, outs, rows = [], [], []
    ni = no = 0
    pending = ""  # a row's characters, which may be spread over words and lines
    for line in lines:
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == ".i":
            ni = int(words[1])
        elif words[0] == ".o":
            no = int(words[1])
        elif words[0] == ".ilb":
            ins = words[1:]
        elif words[0] == ".ob":
            outs = words[1:]
        elif not words[0].startswith("."):
            pending += "".join(c for c in line.split("#", 1)[0] if c not in " \t|\r")
            if len(pending) >= ni + no:
                rows.append((pending[:ni], pending[ni:ni + no]))
                pending = ""
    return ins, outs, rows


def net_name(prefix, name):
    return prefix + re.sub(r"[^A-Za-z0-9_]", "_", name.upper())


def is_fr(text):
    return any(l.split()[:2] == [".type", "fr"] for l in text.splitlines())


def dont_cares(text):
    """Per output name the don't-care cubes ('-' in its column) of a PLA of the default type
    fd, each as (input name, value) pairs; none for a PLA of type fr or f."""
    if any(l.split()[:1] == [".type"] for l in text.splitlines()):
        return {}
    ins, outs, rows = read_pla(text)
    covers = {}
    for j, o in enumerate(outs):
        cubes = [[(ins[i], ch) for i, ch in enumerate(c) if ch != "-"] for c, v in rows if j < len(v) and v[j] == "-"]
        if cubes:
            covers[o.upper()] = cubes
    return covers


def composed_blif(text, value, masks=None):
    """The covers of `value` rows, node columns (inputs named like outputs) composed. In a PLA
    of type fr a column with '0' rows and no '1' row is the complement of its '0' rows (the
    fitted PLA marks an output it implements inverted so). masks: per output name cubes of
    don't-cares (dont_cares()): the output is compared outside them only."""
    ins, outs, rows = read_pla(text)
    fr = is_fr(text)
    keys_out = [o.upper() for o in outs]
    internal = {i for i, n in enumerate(ins) if n.upper() in keys_out}
    in_nets = [net_name("i_", n) for n in ins]
    lines = [".model m",
             ".inputs " + " ".join(in_nets[i] for i in range(len(ins)) if i not in internal)]
    out_nets = []
    body = []
    for j, o in enumerate(outs):
        node = [i for i in internal if ins[i].upper() == o.upper()]
        net = in_nets[node[0]] if node else net_name("o_", o)
        mask = (masks or {}).get(o.upper()) if not node else None
        if not node:
            out_nets.append(net)
        wanted = "1" if node else value
        cubes = [r for r, v in rows if j < len(v) and v[j] == wanted]
        phase = "1"
        if fr and not cubes:
            cubes = [r for r, v in rows if j < len(v) and v[j] == "0"]
            phase = "0" if cubes else "1"
        cover = net + "_UNMASKED" if mask else net
        fanin = sorted({i for c in cubes for i, ch in enumerate(c) if ch != "-"})
        if not cubes:
            body.append(".names " + cover)
        else:
            body.append(".names " + " ".join(in_nets[i] for i in fanin) + (" " if fanin else "") + cover)
            for c in cubes:
                body.append("".join(c[i] for i in fanin) + (" " + phase if fanin else phase))
        if mask:
            names = sorted({n for cube in mask for n, _ in cube})
            body.append(".names " + " ".join(net_name("i_", n) for n in names) + " " + net + "_DC")
            for cube in mask:
                at = dict(cube)
                body.append("".join(at.get(n, "-") for n in names) + " 1")
            body += [".names %s_UNMASKED %s_DC %s" % (net, net, net), "10 1"]
    lines.append(".outputs " + " ".join(out_nets))
    return lines, body, out_nets, in_nets


def fitted_blif(fitted, given):
    lines, body, outs, ins = composed_blif(fitted, "1", dont_cares(given))
    given_lines, _, given_outs, _ = composed_blif(given, "1")
    # A given input that no output reads gets no pin in the fitted PLA: declare it all the
    # same, so that both networks have the same inputs.
    declared = set(lines[1].split()[1:])
    lines[1] = " ".join([lines[1]] + [n for n in given_lines[1].split()[1:] if n not in declared])
    for o in list(outs):
        if "_X1" in o:
            other = o.replace("_X1", "_X2", 1)
            if other in outs:
                joined = o.replace("_X1", "", 1)
                outs.remove(o)
                outs.remove(other)
                outs.append(joined)
                body += [".names %s %s %s" % (o, other, joined), "10 1", "01 1"]
                continue
        inverted = o.endswith("_")
        base = o[:-1] if inverted else o
        if not base.endswith("_T"):
            continue
        stem = base[:-2]
        d_name = stem + "_D" + ("_" if inverted else "")
        q = next((c for c in ("i_" + stem[2:] + "_Q", "i_" + stem[2:] + "_FB", "i_" + stem[2:]) if c in ins), None)
        if d_name not in given_outs or q is None:
            continue
        outs.remove(o)
        outs.append(d_name)
        body += [".names %s %s %s" % (o, q, d_name)] + (["00 1", "11 1"] if inverted else ["10 1", "01 1"])
    lines[-1] = ".outputs " + " ".join(outs)
    return "\n".join(lines + body) + "\n.end\n"


def given_blif(text):
    lines, body, _, _ = composed_blif(text, "1", dont_cares(text))
    return "\n".join(lines + body) + "\n.end\n"


def cec(a, b, work, abc):
    return pla_cec(a, b, ".blif", work, abc, timeout=300)


def fitter_plas(folders, max_outputs=32, max_pins=36, **form):
    """The benchmark PLAs of the folders a fitter takes (by default zorn7100's: at most 32
    outputs and 36 pins): (label, text, reference) each, the label the path below the
    folder's parent. form: named()'s options for a reader that takes only the fitter's form."""
    for folder in folders:
        for root, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                if not name.endswith(".pla"):
                    continue
                path = os.path.join(root, name)
                got = named(path, **form)
                if got is None:
                    continue
                text, reference, ni, no, _ = got
                if no > max_outputs or ni + no > max_pins:
                    continue
                yield os.path.relpath(path, os.path.dirname(folder.rstrip("/"))), text, reference


def decoded_check(folder, given, args):
    """The device the run programmed, read back: jedutil's fuse image of x.jed (jedutil
    checks the fuse checksum) and the placement file x.plc through the tests' fuse decoder
    (zorn_fuse_decode), compared by berkeley-abc with the PLA the fitter was given."""
    if not args.decoder:
        return "-"
    path = lambda name: os.path.join(folder, name)
    with open(path("given.pla"), "w") as f:
        f.write(given)
    run = subprocess.run([args.jedutil, "-convert", path("x.jed"), path("x.bin")], capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(path("x.bin")):
        return "jedutil refused"
    placement = open(path("x.plc"), encoding="latin-1").read() if os.path.exists(path("x.plc")) else ""
    package = "tqfp" if re.search(r"^; DEVICE P7100T", placement, re.M) else "plcc"
    run = subprocess.run([args.decoder, path("given.pla"), path("x.bin"), path("x.plc"), package,
                          path("reference.blif"), path("decoded.blif")], capture_output=True, text=True)
    if run.returncode != 0:
        return "not decoded: " + " ".join(run.stderr.split())[:120]
    return cec(open(path("reference.blif")).read(), open(path("decoded.blif")).read(), folder, args.abc)


def terms(text):
    """Per output the smaller nonzero count of its ON and OFF rows."""
    _, outs, rows = read_pla(text)
    counts = []
    for j in range(len(outs)):
        on = sum(1 for _, v in rows if j < len(v) and v[j] == "1")
        off = sum(1 for _, v in rows if j < len(v) and v[j] == "0")
        counts.append(min(x for x in (on, off) if x > 0) if on or off else 0)
    return counts


def no_fit_summary(report):
    """The last pass's error lines and the last no-fit summary of the run."""
    last = report.rfind(" Fitter_Pass ")
    tail = report[last:] if last >= 0 else report
    errors = [l.strip() for l in tail.splitlines() if "ERROR" in l or l.startswith("Unable")]
    # A pass that ends in the logic steps has no summary: the last one of an earlier pass.
    at = report.rfind("No-Fit Summary:")
    listed = report[at:].split("\n\n", 1)[0].splitlines()[3:] if at >= 0 else []
    text = "; ".join(errors[:3])
    if listed:
        where = "" if at > last else " (an earlier pass)"
        text += " -- not fitted%s: %s" % (where, "; ".join(l.strip() for l in listed))
    return text or "(no message)"


def macrocells(report):
    """Macrocells the resource table shows in use: a logic signal at the pin, a feedback,
    a foldback expander or a cascade-out."""
    used = 0
    for line in report.splitlines():
        words = line.split()
        if len(words) < 7 or not re.fullmatch(r"MC\d+", words[0]) or words[0] == "MC0":
            continue
        if any(w != "--" for w in (words[3], words[4], words[5], words[6])):
            used += 1
    return used


def fit_one(label, tt2_text, reference, args, work):
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, "x.tt2"), "w") as f:
        f.write(tt2_text)
    start = time.monotonic()
    try:
        run = subprocess.run([args.zorn, "x.tt2", "-drom", "-silent"], cwd=folder, capture_output=True,
                             text=True, timeout=args.timeout)
        code = run.returncode
    except subprocess.TimeoutExpired:
        code = "timeout"
    seconds = time.monotonic() - start
    read = lambda name: open(os.path.join(folder, name), encoding="latin-1").read() \
        if os.path.exists(os.path.join(folder, name)) else ""
    # A PLA of type fr is not minimized: the fitter reads ".tt2" and writes ".tt3".
    minimized = os.path.exists(os.path.join(folder, "x.tt4"))
    given = read("x.tt3") if minimized else reference
    fitted = read("x.tt4") if minimized else read("x.tt3")
    report = read("x.fit")
    row = {"label": label, "code": code, "seconds": seconds}
    row["bound"] = sum((t + 4) // 5 for t in terms(given)) if given else 0
    row["cells"] = macrocells(report) if code == 0 else None
    row["terms"] = sum(terms(fitted)) if code == 0 and fitted else None
    row["check"] = cec(given_blif(given), fitted_blif(fitted, given), folder, args.abc) if code == 0 else "-"
    row["decoded"] = decoded_check(folder, given, args) if code == 0 else "-"
    row["summary"] = no_fit_summary(report) if code != 0 else ""
    shutil.rmtree(folder)
    return row


def compiled(source, name, args, work):
    """The fitter-form PLA `drom -bu <lib> qzv7100` writes for the source; None when none."""
    folder = tempfile.mkdtemp(dir=work)
    with open(os.path.join(folder, name + ".pld"), "w") as f:
        f.write(source)
    subprocess.run([args.drom, "-bu", args.library, "qzv7100", name + ".pld"], cwd=folder, capture_output=True)
    pla = os.path.join(folder, name + ".pla")
    text = open(pla, encoding="latin-1").read() if os.path.exists(pla) else None
    shutil.rmtree(folder)
    if text is None:
        print("%s: the compiler wrote no PLA" % name, file=sys.stderr)
    return text


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--zorn", required=True)
    p.add_argument("--drom", help="the compiler, for --designs")
    p.add_argument("--library", help="the compiler's device library, for --designs")
    p.add_argument("--design", dest="designs", action="append", default=[], help="a DROM design (repeatable)")
    p.add_argument("--timeout", type=float, default=120)
    p.add_argument("--abc", default=shutil.which("berkeley-abc") or "berkeley-abc")
    p.add_argument("--decoder", help="zorn_fuse_decode, to read every fitted device back")
    p.add_argument("--jedutil", default=shutil.which("jedutil") or "jedutil")
    p.add_argument("--family", dest="families", action="append", default=[],
                   help="adder or counter (families.py): members n = 2, 3, ... until one does not fit")
    p.add_argument("folders", nargs="*")
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="fit_sweep_")
    items = list(fitter_plas(args.folders))
    for design in args.designs:
        folder = tempfile.mkdtemp(dir=work)
        shutil.copy(design, folder)
        name = os.path.basename(design)
        subprocess.run([args.drom, "-bu", args.library, "qzv7100", name], cwd=folder, capture_output=True)
        pla = os.path.join(folder, name[:-4] + ".pla")
        if os.path.exists(pla):
            text = open(pla, encoding="latin-1").read()
            items.append((name, text, text))
        else:
            print("%s: the compiler wrote no PLA" % name, file=sys.stderr)
        shutil.rmtree(folder)
    rows = []
    for family in args.families:
        for n in range(2, families.LARGEST[family] + 1):
            name = "%s%d" % (family, n)
            text = compiled(families.FAMILIES[family](n), name, args, work)
            if text is None:
                break
            row = fit_one(name, text, text, args, work)
            rows.append(row)
            print("%s %s %.2fs %s %s" % (name, row["code"], row["seconds"], row["check"], row["decoded"]),
                  file=sys.stderr)
            if row["code"] != 0:
                break
    for label, text, reference in items:
        row = fit_one(label, text, reference, args, work)
        rows.append(row)
        print("%s %s %.2fs %s %s" % (label, row["code"], row["seconds"], row["check"], row["decoded"]),
              file=sys.stderr)
    shutil.rmtree(work)

    fits = [r for r in rows if r["code"] == 0]
    times = sorted(r["seconds"] for r in rows)
    median = times[len(times) // 2] if times else 0
    print("%d files, %d fit, %d equivalent, %d decoded equivalent; median %.2f s, longest %.2f s\n" % (
        len(rows), len(fits), sum(1 for r in fits if r["check"] == "ok"),
        sum(1 for r in fits if r["decoded"] == "ok"), median, times[-1] if times else 0))
    print("| file | fits | macrocells | product terms | terms per macrocell | bound | seconds | check | decoded |")
    print("|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        fit = "yes" if r["code"] == 0 else "no (%s)" % r["code"]
        cells = r["cells"] if r["cells"] is not None else "-"
        pts = r["terms"] if r["terms"] is not None else "-"
        per = "%.2f" % (r["terms"] / r["cells"]) if r["cells"] and r["terms"] is not None else "-"
        print("| %s | %s | %s | %s | %s | %d | %.2f | %s | %s |" % (r["label"], fit, cells, pts, per, r["bound"],
                                                                r["seconds"], r["check"], r["decoded"]))
    listed = [r for r in rows if r["code"] != 0 and r["bound"] <= 32]
    print("\nBound at most 32 yet no fit: %d\n" % len(listed))
    for r in listed:
        print("- %s (bound %d): %s" % (r["label"], r["bound"], r["summary"]))


if __name__ == "__main__":
    main()
