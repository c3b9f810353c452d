#!/usr/bin/env python3
"""Runs the espresso_run driver (heuristic mode) over benchmark PLA files, checks every result
with berkeley-abc and prints a Markdown table: file, cubes in, ours, exact, isop, time, check,
prime.

A result is correct when it covers every care minterm of the ON-set and meets no minterm of
the OFF-set: with D the input's explicit DC-set and R its explicit OFF-set (types with r),
  F_res + D + F_in == F_res + D                      (the care ON-set is covered)
  F_res & !R == F_res          (types with r)        (the OFF-set is untouched)
  F_res + F_in + D == F_in + D (other types)
Both are asked of abc's cec as one pair of BLIF networks.

Files of up to 20 inputs are also checked minterm by minterm (each cover a bit mask over the
2^n input points): the same two conditions, and every result cube prime: dropping any one of
its input literals makes it meet the OFF-set of one of its outputs.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def parse_pla(path):
    """(inputs, outputs, type, cubes) with cubes as (input text, output text); None for
    files this check does not read (.mv). A cube may span several lines; '#' starts a
    comment anywhere."""
    ni = no = None
    kind = "fd"
    cubes = []
    pending = ""
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("."):
                words = line.split()
                key = words[0]
                if key == ".i":
                    ni = int(words[1])
                elif key == ".o":
                    no = int(words[1])
                elif key == ".type":
                    kind = words[1]
                elif key == ".mv":
                    return None
                elif key in (".e", ".end"):
                    break
                continue
            if ni is None or no is None:
                continue
            pending += re.sub(r"[ \t|]", "", line)
            while len(pending) >= ni + no:
                cubes.append((pending[:ni], pending[ni:ni + no]))
                pending = pending[ni + no:]
    if ni is None or no is None:
        return None
    return ni, no, kind, cubes


def cover(cubes, output, chars):
    rows = []
    for inp, out in cubes:
        if out[output] in chars and not any(c in "~?" for c in inp):
            rows.append(inp.replace("2", "-"))
    return rows


def blif_networks(inp, res):
    """Two BLIF texts whose equivalence means the result is correct."""
    ni, no, kind, in_cubes = inp
    _, _, _, res_cubes = res
    has_d = "d" in kind
    has_r = "r" in kind
    names = " ".join(f"x{i}" for i in range(ni))
    head = f".model check\n.inputs {names}\n.outputs " + " ".join(f"z{j}" for j in range(2 * no)) + "\n"
    nodes = []
    for j in range(no):
        covers = {
            "f": cover(in_cubes, j, "14"),
            "d": cover(in_cubes, j, "-2") if has_d else [],
            "r": cover(in_cubes, j, "03") if has_r else [],
            "g": cover(res_cubes, j, "14"),
        }
        for key, rows in covers.items():
            # An empty cover is the constant 0: a node without inputs and rows.
            text = f".names {names} {key}{j}\n" if ni and rows else f".names {key}{j}\n"
            text += "".join(f"{row} 1\n" for row in rows)
            nodes.append(text)
    def gate(out, ins, rows):
        return f".names {' '.join(ins)} {out}\n" + "".join(f"{r} 1\n" for r in rows)
    left = []
    right = []
    for j in range(no):
        f, d, r, g = f"f{j}", f"d{j}", f"r{j}", f"g{j}"
        # z_j: the care ON-set is covered.
        left.append(gate(f"z{j}", [g, d, f], ["1--", "-1-", "--1"]))
        right.append(gate(f"z{j}", [g, d], ["1-", "-1"]))
        k = no + j
        if has_r:
            left.append(gate(f"z{k}", [g, r], ["10"]))
            right.append(gate(f"z{k}", [g], ["1"]))
        else:
            left.append(gate(f"z{k}", [g, f, d], ["1--", "-1-", "--1"]))
            right.append(gate(f"z{k}", [f, d], ["1-", "-1"]))
    body = "".join(nodes)
    return head + body + "".join(left) + ".end\n", head + body + "".join(right) + ".end\n"


def abc_check(abc, inp, res, scratch):
    a, b = blif_networks(inp, res)
    pa = os.path.join(scratch, "a.blif")
    pb = os.path.join(scratch, "b.blif")
    with open(pa, "w") as f:
        f.write(a)
    with open(pb, "w") as f:
        f.write(b)
    out = subprocess.run([abc, "-c", f"cec {pa} {pb}"], capture_output=True, text=True).stdout
    if "Networks are equivalent" in out:
        return "ok"
    if "NOT EQUIVALENT" in out:
        return "FAIL"
    return "abc?"


def point_masks(ni):
    """Per input, the mask of the points where it is 1, and the mask of all points."""
    full = (1 << (1 << ni)) - 1
    ones = []
    for i in range(ni):
        block = (1 << (1 << i)) - 1           # 2^i points with input i at 0 ...
        pattern = block << (1 << i)             # ... then 2^i points with it at 1
        period = 1 << (i + 1)
        # The period repeated by doubling.
        mask = pattern
        width = period
        while width < (1 << ni):
            mask |= mask << width
            width *= 2
        ones.append(mask & full)
    return ones, full


def cube_mask(text, ones, full):
    m = full
    for i, c in enumerate(text):
        if c == "1":
            m &= ones[i]
        elif c == "0":
            m &= ~ones[i] & full
    return m


def exhaustive_check(inp, res):
    """'ok', or what is wrong: a care ON point left out, an OFF point met, a cube not prime."""
    ni, no, kind, in_cubes = inp
    ones, full = point_masks(ni)
    def cover_mask(cubes, j, chars):
        m = 0
        for text in cover(cubes, j, chars):
            m |= cube_mask(text, ones, full)
        return m
    off = []
    for j in range(no):
        f = cover_mask(in_cubes, j, "14")
        d = cover_mask(in_cubes, j, "-2") if "d" in kind else 0
        r = cover_mask(in_cubes, j, "03") if "r" in kind else (full & ~(f | d))
        g = cover_mask(res[3], j, "14")
        if f & ~d & ~g & ~r:
            return f"output {j}: an ON point left out"
        if g & r:
            return f"output {j}: an OFF point met"
        off.append(r)
    for k, (text, outs) in enumerate(res[3]):
        mine = [j for j in range(no) if outs[j] in "14"]
        if not mine:
            continue
        for i, c in enumerate(text):
            if c not in "01":
                continue
            raised = cube_mask(text[:i] + "-" + text[i + 1:], ones, full)
            if not any(raised & off[j] for j in mine):
                return f"cube {k + 1} not prime in input {i}"
    return "ok"


def to_bits(text):
    """A cube's inputs as (care, value) bit masks; bit i is input i."""
    care = value = 0
    for i, c in enumerate(text):
        if c in "01":
            care |= 1 << i
            if c == "1":
                value |= 1 << i
    return care, value


def is_tautology(cubes):
    """Whether the cubes, each (care, value), cover every point: unate leaves, else a split
    on the variable that appears most often in both polarities."""
    if not cubes:
        return False
    if any(care == 0 for care, _ in cubes):
        return True
    ones = {}
    zeros = {}
    for care, value in cubes:
        c = care
        while c:
            b = c & -c
            c ^= b
            if value & b:
                ones[b] = ones.get(b, 0) + 1
            else:
                zeros[b] = zeros.get(b, 0) + 1
    binate = [b for b in ones if b in zeros]
    if not binate:
        return False  # a unate cover without the universal cube
    b = max(binate, key=lambda x: ones[x] + zeros[x])
    for side in (0, b):
        half = [(care & ~b, value & ~b) for care, value in cubes if not care & b or (value & b) == side]
        if not is_tautology(half):
            return False
    return True


def meets_off(raised, on_dc, off):
    """Whether the cube (care, value) meets the OFF-set: the explicit OFF cubes when given,
    else the points outside the ON- and DC-set cubes."""
    rc, rv = raised
    if off is not None:
        return any(((rv ^ v) & rc & c) == 0 for c, v in off)
    inside = []
    for c, v in on_dc:
        if ((rv ^ v) & rc & c) == 0:
            inside.append((c & ~rc, v & ~rc))
    return not is_tautology(inside)


def prime_check(inp, res):
    """'ok', or the first cube that stays inside its outputs' ON- and DC-sets when one of its
    input literals is dropped (a tautology check of the cofactors, for any input count)."""
    ni, no, kind, in_cubes = inp
    on_dc = []
    off = []
    for j in range(no):
        on_dc.append([to_bits(t) for t in cover(in_cubes, j, "14-2" if "d" in kind else "14")])
        off.append([to_bits(t) for t in cover(in_cubes, j, "03")] if "r" in kind else None)
    for k, (text, outs) in enumerate(res[3]):
        mine = [j for j in range(no) if outs[j] in "14"]
        care, value = to_bits(text)
        c = care
        while c:
            b = c & -c
            c ^= b
            raised = (care & ~b, value & ~b)
            if not any(meets_off(raised, on_dc[j], off[j]) for j in mine):
                return f"cube {k + 1} not prime in input {b.bit_length() - 1}"
    return "ok"


def read_reference(path):
    """{(section, name): (exact, isop)} from the RESULTS.md tables."""
    table = {}
    section = ""
    columns = []
    if not os.path.exists(path):
        return table
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                section = line[3:].split()[0].rstrip("/")
                columns = []
                continue
            if not line.startswith("|"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells and cells[0] == "pla":
                columns = cells
                continue
            if not columns or cells[0].startswith("-"):
                continue
            row = dict(zip(columns, cells))
            table[(section, row.get("pla", ""))] = (row.get("exact", ""), row.get("isop", ""))
    return table


def run_one(args, path, root):
    rel = os.path.relpath(path, root)
    scratch = tempfile.mkdtemp(prefix="espresso_bench_")
    try:
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copyfile(path, copy)
        result_path = copy[:-1] + chr(ord(copy[-1]) + 1)
        inp = parse_pla(copy)
        cubes_in = len(inp[3]) if inp else 0
        start = time.perf_counter()
        try:
            words = [args.program] + (["-Dexact"] if args.exact else []) + [copy]
            proc = subprocess.run(words, capture_output=True, text=True, timeout=args.timeout)
            status = proc.returncode
            message = (proc.stderr or "").strip().splitlines()[-1:] if status else []
        except subprocess.TimeoutExpired:
            return {"file": rel, "in": cubes_in, "ours": None, "time": args.timeout, "check": "timeout", "prime": "-"}
        elapsed = time.perf_counter() - start
        if status != 0 or not os.path.exists(result_path):
            return {"file": rel, "in": cubes_in, "ours": None, "time": elapsed,
                    "check": f"exit {status} {' '.join(message)}", "prime": "-"}
        res = parse_pla(result_path)
        if args.self_test:
            # One ON-set cube less: every check must now fail.
            on = [i for i, (_, o) in enumerate(res[3]) if any(c in "14" for c in o)]
            if on:
                del res[3][on[0]]
        ours = sum(1 for _, o in res[3] if any(c in "14" for c in o))
        check = "skipped" if inp is None else (abc_check(args.abc, inp, res, scratch) if args.abc else "no abc")
        prime = "-"
        if inp is not None and inp[0] <= args.exhaustive:
            prime = exhaustive_check(inp, res)
            if prime != "ok" and check == "ok":
                check = "FAIL"
            prime = "yes" if prime == "ok" else prime
        elif inp is not None and not args.no_primes:
            prime = prime_check(inp, res)
            if prime != "ok" and check == "ok":
                check = "FAIL"
            prime = "yes" if prime == "ok" else prime
        return {"file": rel, "in": cubes_in, "ours": ours, "time": elapsed, "check": check, "prime": prime}
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the espresso_run driver (Release build)")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--plas", default=os.path.normpath(os.path.join(here, "../../../shared/bench/pla")),
                        help="folder of the benchmark PLAs (default: the shared folder beside the project)")
    parser.add_argument("--exact", action="store_true", help="the exact mode (-Dexact) instead of the heuristic")
    parser.add_argument("--no-primes", action="store_true", help="no prime check above the exhaustive size")
    parser.add_argument("--exhaustive", type=int, default=20,
                        help="largest input count checked point by point, primes included")
    parser.add_argument("--timeout", type=float, default=600.0, help="seconds per file")
    parser.add_argument("--jobs", type=int, default=1, help="files run at once")
    parser.add_argument("--abc", default=shutil.which("berkeley-abc"), help="berkeley-abc for the check")
    parser.add_argument("--self-test", action="store_true",
                        help="drop one ON-set cube of every result before the check (which must then fail)")
    parser.add_argument("files", nargs="*", help="PLA files or folders (default: lgsynth91 berkeley hard)")
    args = parser.parse_args()

    reference = read_reference(os.path.join(args.plas, "RESULTS.md"))
    targets = args.files or [os.path.join(args.plas, d) for d in ("lgsynth91", "berkeley", "hard")]
    paths = []
    for t in targets:
        if os.path.isdir(t):
            for dirpath, _, names in sorted(os.walk(t)):
                paths += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(".pla")]
        else:
            paths.append(t)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        def one(p):
            row = run_one(args, p, args.plas)
            print(f"{row['file']}: {row['check']} {row['time']:.2f} s", file=sys.stderr, flush=True)
            return row
        rows = list(pool.map(one, paths))

    print("| file | cubes in | ours | exact | isop | time (s) | check | prime |")
    print("|---|---|---|---|---|---|---|---|")
    failures = 0
    within = with_exact = below_isop = with_isop = 0
    for r in rows:
        section = r["file"].split(os.sep)[0]
        name = os.path.splitext(os.path.basename(r["file"]))[0]
        # Only the file's own row: a file of another folder may share its name, not its function.
        exact, isop = reference.get((section, name), ("", ""))
        ours = "" if r["ours"] is None else str(r["ours"])
        if r["check"] != "ok":
            failures += 1
        if r["ours"] is not None and exact and exact.isdigit():
            with_exact += 1
            within += r["ours"] <= int(exact) * 1.03
        if r["ours"] is not None and isop and isop.isdigit():
            with_isop += 1
            below_isop += r["ours"] < int(isop)
        print(f"| {r['file']} | {r['in']} | {ours} | {exact} | {isop} | {r['time']:.2f} | {r['check']} | {r['prime']} |")
    times = [r["time"] for r in rows]
    print()
    if rows:
        slowest = max(rows, key=lambda r: r["time"])
        print(f"{len(rows)} files; median time {statistics.median(times):.2f} s; slowest {slowest['file']} "
              f"{slowest['time']:.2f} s; total {sum(times):.1f} s")
    print(f"within 3% of exact: {within} of {with_exact}; below isop: "
          f"{below_isop} of {with_isop}; files not ok: {failures}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
