#!/usr/bin/env python3
"""Times the synthesis kit's flow on every benchmark PLA and checks its results.

Each PLA is copied in the form the kit's PLA reader takes (named() of bench/small/pla_sweep.py
with the reader's rewrites, as tt2_sweep.py does) and run through `kit_bench --steps`, which
times each kit_run command on its own:
  read (format TT), simplify, minimize_local, xor_detect, factor 10 1 (literals, area),
  xor_fold (the XOR boxes back as equations), equiv against the system as read (EquivFct),
  write_eqn.
The EQN written is checked with berkeley-abc `cec` against abc's `read_pla` of the copy, and its
literals (every signal occurrence on a right-hand side; XOR is written as x * !y + !x * y, so
each operand counts twice, as in abc's factored forms) are set beside abc's
`read_pla; fx; print_stats -f` (lit(fac)). With --self-test one literal of every result is
flipped before the check, which must then fail. Prints a Markdown table per folder and the
goals; exit status 1 when a result fails its check (or, with --self-test, passes it).

With --genlib the EQN is also mapped on that genlib by berkeley-abc beside abc's own
`strash; dch; map` of the PLA (map_pla.py), and a mapping table follows per folder; with
--map-only only the mapping tables are printed (the kit flow still runs to make the EQN, but
EquivFct, abc's literal count and the EQN's own check are skipped).
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "small"))
from pla_sweep import named  # noqa: E402
from tt2_sweep import abc_cec, cec_pair  # noqa: E402
import map_pla  # noqa: E402

STEPS = ["read", "simplify", "minimize_local", "xor_detect", "factor", "equiv"]
FLOW = STEPS[:-1]  # the synthesis flow; equiv is the check
SCRIPT = ("read {src} -ifmt TT -d source; read {src} -ifmt TT; simplify; minimize_local; xor_detect; "
          "factor 10 1; xor_fold; equiv source; write_eqn {eqn}")
# The mapping alone needs only the EQN: its mapped networks are checked by abc.
MAP_SCRIPT = SCRIPT.replace("equiv source; ", "")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_.\[\]]*")


def equations(text):
    """(outputs, [(lhs, rhs)]) of an EQN text written by the kit."""
    outputs, eqs = [], []
    for statement in text.split(";"):
        if "=" not in statement:
            continue
        lhs, rhs = (part.strip() for part in statement.split("=", 1))
        if lhs == "OUTORDER":
            outputs = rhs.split()
        elif lhs != "INORDER":
            eqs.append((lhs, rhs))
    return outputs, eqs


def eqn_literals(text):
    return sum(len(IDENT.findall(rhs)) for _, rhs in equations(text)[1])


def flip_one_literal(text):
    """The EQN with the first literal of the first output that has one negated (or a constant
    output inverted when no output has a literal)."""
    outputs, eqs = equations(text)
    defined = dict(eqs)
    for name in outputs:
        rhs = defined.get(name, "")
        match = IDENT.search(rhs)
        if match:
            start = match.start()
            if start > 0 and rhs[start - 1] == "!":
                flipped = rhs[:start - 1] + rhs[start:]
            else:
                flipped = rhs[:start] + "!" + rhs[start:]
            break
    else:
        name = outputs[0]
        flipped = "1" if defined.get(name, "0").strip() == "0" else "0"
    pattern = re.compile(r"(^|;)(\s*)%s\s*=[^;]*;" % re.escape(name))
    return pattern.sub(lambda m: "%s%s%s = %s;" % (m.group(1), m.group(2), name, flipped), text, count=1)


def sop(cubes):
    terms = [" * ".join(("!" if c == "0" else "") + "i%d" % k for k, c in enumerate(cube) if c in "01") or "1"
             for cube in cubes]
    return " + ".join(terms) or "0"


def care_check(reference, written, work, abc):
    """For a PLA of type fd whose outputs have don't-cares ('-'): abc cec of result AND NOT DC
    against ON AND NOT DC, per output (any result between ON and ON + DC is right); None for
    every other PLA (plain cec)."""
    ni, no, rows, kind = 0, 0, [], "fd"
    for line in reference.splitlines():
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == ".i":
            ni = int(words[1])
        elif words[0] == ".o":
            no = int(words[1])
        elif words[0] == ".type":
            kind = words[1].lower()
        elif not words[0].startswith(".") and len(words) >= 2:
            rows.append((words[0], words[1]))
    if kind != "fd" or not any("-" in out for _, out in rows):
        return None
    inputs = ["i%d" % k for k in range(ni)]
    outputs = ["o%d" % j for j in range(no)]
    head = "INORDER = %s;\nOUTORDER = %s;\n" % (" ".join(inputs), " ".join(outputs))
    dc = "".join("dc_%d = %s;\n" % (j, sop(c for c, o in rows if o[j] == "-")) for j in range(no))
    ref = head + dc + "".join("on_%d = %s;\no%d = on_%d * !dc_%d;\n" % (j, sop(c for c, o in rows if o[j] == "1"), j, j, j)
                              for j in range(no))
    keep = set(inputs)
    ours = head + dc
    for lhs, rhs in equations(written)[1]:
        ours += "r_%s = %s;\n" % (lhs, IDENT.sub(lambda m: m.group(0) if m.group(0) in keep else "r_" + m.group(0), rhs))
    ours += "".join("o%d = r_o%d * !dc_%d;\n" % (j, j, j) for j in range(no))
    pa, pb = os.path.join(work, "care_a.eqn"), os.path.join(work, "care_b.eqn")
    for path, text in ((pa, ref), (pb, ours)):
        with open(path, "w") as f:
            f.write(text)
    verdict = abc_cec(pa, pb, abc)
    return "ok (care set)" if verdict == "ok" else verdict


def check_eqn(reference, written, work, abc):
    """abc's verdict on an EQN text against the PLA: on its care set when it has don't-care
    outputs, else plain cec."""
    return care_check(reference, written, work, abc) or cec_pair(reference, written, work, abc)


def abc_literals(reference, work, abc):
    path = os.path.join(work, "fx.pla")
    with open(path, "w") as f:
        f.write(reference)
    out = subprocess.run([abc, "-c", "read_pla %s; fx; print_stats -f" % path], capture_output=True,
                         text=True, timeout=600).stdout
    match = re.search(r"lit\(fac\)\s*=\s*(\d+)", out)
    return int(match.group(1)) if match else None


def run_steps(kit_bench, script, timeout):
    """{step: seconds}, {step: literals}, stderr, exit status; None on a timeout."""
    try:
        run = subprocess.run([kit_bench, "--steps", script], capture_output=True, text=True, timeout=timeout)
        stdout, stderr, status = run.stdout, run.stderr, run.returncode
    except subprocess.TimeoutExpired as stop:
        stdout = stop.stdout.decode() if isinstance(stop.stdout, bytes) else (stop.stdout or "")
        stderr, status = "", None
    seconds, literals, seen = {}, {}, set()
    for line in stdout.splitlines():
        fields = line.split("\t")
        if len(fields) != 5 or fields[0] != "step":
            continue
        word = fields[1]
        if word == "read" and word not in seen:  # the first read is the reference copy
            seen.add(word)
            continue
        seconds[word] = float(fields[3])
        literals[word] = None if fields[4] == "-" else int(fields[4])
        if fields[2] != "1":
            seconds.setdefault("failed", word)
    return seconds, literals, stderr, status


def bench(path, args):
    prepared = named(path, drop_bars=True, two_as_dash=True, add_end=True, drop_comments=True,
                     drop_title=True)
    if prepared is None:
        return None
    text, reference, ni, no, rows = prepared
    row = {"in": ni, "out": no, "rows": rows}
    with tempfile.TemporaryDirectory(prefix="kit_pla_bench_") as work:
        source, eqn = os.path.join(work, "in.tt2"), os.path.join(work, "out.eqn")
        with open(source, "w") as f:
            f.write(text)
        runs = []
        for _ in range(args.repeat):
            script = MAP_SCRIPT if args.map_only else SCRIPT
            result = run_steps(args.kit_bench, script.format(src=source, eqn=eqn), args.timeout)
            runs.append(result)
            if result[3] != 0:
                break
        seconds, literals, stderr, status = runs[-1]
        for step in STEPS:
            times = [r[0][step] for r in runs if step in r[0]]
            row[step] = statistics.median(times) if times else None
        row["unchecked"] = stderr.count("Can't verify functions")
        row["kit_equiv"] = "ok" if status == 0 else "failed"
        if status is None:
            row["error"] = "timeout (%g s) after %s" % (args.timeout, ", ".join(
                "%s %.3f" % (step, seconds[step]) for step in STEPS if step in seconds))
            return row
        if status != 0:
            lines = stderr.strip().splitlines() or [""]
            first_error = next((line for line in lines if line.startswith("Error")), lines[-1])
            row["error"] = "step %s failed: %s" % (seconds.get("failed", "?"), first_error)
            return row
        row["before_factor"] = literals.get("xor_detect")
        row["after_factor"] = literals.get("factor")
        with open(eqn) as f:
            written = f.read()
        row["ours"] = eqn_literals(written)
        if args.genlib:
            row["map"] = map_pla.map_both(reference, eqn, work, args,
                                          lambda text: check_eqn(reference, text, work, args.abc), flip_one_literal)
        if args.map_only:
            return row
        row["abc"] = abc_literals(reference, work, args.abc)
        if args.self_test:
            written = flip_one_literal(written)
        row["cec"] = check_eqn(reference, written, work, args.abc)
    return row


cell = map_pla.cell
good = map_pla.good


def table(folder, files, results, self_test):
    print("\n## %s\n" % folder)
    print("| pla | in | out | rows | read | simplify | min. local | XorDetect | factor | EquivFct | flow (s) "
          "| lits before factor | lits | abc fx lit(fac) | ratio | abc cec | EquivFct |")
    print("|" + "---|" * 17)
    totals, ratios, bad, unchecked = [], [], [], 0
    for path, row in zip(files, results):
        name = os.path.basename(path)[:-4]
        if row is None:
            print("| %s | .mv (skipped) |%s" % (name, " |" * 15))
            continue
        if "error" in row:
            print("| %s | %d | %d | %d | %s |%s" % (name, row["in"], row["out"], row["rows"], row["error"], " |" * 12))
            bad.append(name)
            continue
        total = sum(row[s] for s in FLOW)
        totals.append((total, name))
        ratio = row["ours"] / row["abc"] if row["abc"] else None
        if ratio is not None:
            ratios.append(ratio)
        unchecked += row["unchecked"]
        equiv = row["kit_equiv"] + (" (%d unchecked)" % row["unchecked"] if row["unchecked"] else "")
        print("| %s | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %d | %s | %s | %s | %s |" % (
            name, row["in"], row["out"], row["rows"], cell(row["read"]), cell(row["simplify"]),
            cell(row["minimize_local"]), cell(row["xor_detect"]), cell(row["factor"]), cell(row["equiv"]),
            cell(total), cell(row["before_factor"], "%d"), row["ours"], cell(row["abc"], "%d"),
            cell(ratio, "%.2f"), row["cec"], equiv))
        if not good(row, self_test):
            bad.append(name)
        if row["after_factor"] is not None and row["before_factor"] is not None \
                and row["after_factor"] > row["before_factor"]:
            bad.append(name + " (factor added literals)")
    print()
    if totals:
        slowest = max(totals)
        print("- flow time (read to factor): median %.3f s, slowest %.3f s (%s)"
              % (statistics.median(t for t, _ in totals), slowest[0], slowest[1]))
    if ratios:
        print("- literals / abc fx lit(fac): median %.3f, min %.2f, max %.2f over %d files"
              % (statistics.median(ratios), min(ratios), max(ratios), len(ratios)))
    print("- %s: %d of %d; EquivFct outputs not checkable: %d"
          % ("self-test (flipped literal found different)" if self_test else "equivalent (abc cec)",
             len([r for r in results if r is not None]) - len(bad), len([r for r in results if r is not None]),
             unchecked))
    if bad:
        print("- **FAIL**: " + ", ".join(bad))
        print("FAIL %s: %s" % (folder, ", ".join(bad)), file=sys.stderr)
    return not bad


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kit-bench", required=True)
    parser.add_argument("--abc", default="berkeley-abc")
    parser.add_argument("--timeout", type=float, default=300.0)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--genlib", help="also map each result on this genlib beside abc's strash; dch; map")
    parser.add_argument("--map-only", action="store_true", help="print only the mapping tables (needs --genlib)")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    if args.map_only and not args.genlib:
        parser.error("--map-only needs --genlib")
    if args.genlib and not os.path.isfile(args.genlib):
        parser.error("no genlib at %s" % args.genlib)
    title = "technology mapping of the benchmark PLAs" if args.map_only else "on the benchmark PLAs"
    print("# Synthesis kit %s%s\n" % (title, " (self-test)" if args.self_test else ""))
    if not args.map_only:
        print("Times in seconds, median of %d run(s) per step." % args.repeat)
    ok, areas = True, []
    groups = [(os.path.basename(os.path.normpath(f)),
               sorted(os.path.join(f, n) for n in os.listdir(f) if n.endswith(".pla")))
              for f in args.folders if not f.endswith(".pla")]
    singles = [f for f in args.folders if f.endswith(".pla")]
    if singles:
        groups.append(("files", singles))
    for folder, files in groups:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda p: bench(p, args), files))
        if not args.map_only:
            ok = table(folder, files, results, args.self_test) and ok
        if args.genlib:
            folder_areas, bad = map_pla.map_table(folder, files, results, args.self_test)
            areas += folder_areas
            if bad:
                print("FAIL %s (mapping): %s" % (folder, ", ".join(bad)), file=sys.stderr)
                ok = False
    if args.genlib:
        print("\n" + map_pla.goal_line(areas))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
