"""Technology mapping of the kit's factorised PLAs beside berkeley-abc's own flow (used by
pla_bench.py --genlib).

Ours: the EQN the kit wrote, read by abc and mapped as it stands (`read_eqn; map`), so the
kit's factored forms give the structure. Peer: abc's `read_pla` of the same copy, then
`strash; dch; map`. Both on the same genlib; area and delay are abc's `print_stats` of the
mapped network. Each mapped network is written back as EQN and checked against the PLA by the
check pla_bench.py uses for the kit's EQN (abc cec, or the care set of a PLA with don't-care
outputs); a mapped network that is not equivalent fails its row.
"""
import os
import re
import statistics
import subprocess

OURS = "read_library {lib}; read_eqn {src}; map; print_stats; write_eqn {out}"
PEER = "read_library {lib}; read_pla {src}; strash; dch; map; print_stats; write_eqn {out}"
STATS = re.compile(r"nd\s*=\s*(\d+).*?area\s*=\s*([\d.]+)\s+delay\s*=\s*([\d.]+)")
AREA_GOAL = 1.20


def abc_map(abc, script, source, genlib, work, tag, timeout):
    """{gates, area, delay, eqn} of one mapping run, or {error}."""
    out = os.path.join(work, "mapped_%s.eqn" % tag)
    try:
        run = subprocess.run([abc, "-c", script.format(lib=genlib, src=source, out=out)], capture_output=True,
                             text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return {"error": "abc timeout (%g s)" % timeout}
    match = STATS.search(run.stdout)
    if not match or not os.path.exists(out):
        lines = (run.stdout + run.stderr).strip().splitlines() or ["no output"]
        return {"error": "abc: " + lines[-1]}
    with open(out) as f:  # without the header comment abc writes, which pla_bench's EQN parsing does not take
        written = "".join(line for line in f if not line.startswith("#"))
    return {"gates": int(match.group(1)), "area": float(match.group(2)), "delay": float(match.group(3)),
            "eqn": written}


def map_both(reference, eqn, work, args, check, spoil):
    """The mapping columns of one PLA: our mapped network and abc's, each checked against the
    PLA. `check(written)` gives the verdict on an EQN text; `spoil(written)` breaks it for the
    self-test."""
    pla = os.path.join(work, "peer.pla")
    with open(pla, "w") as f:
        f.write(reference)
    result = {}
    for side, script, source in (("ours", OURS, eqn), ("abc", PEER, pla)):
        mapped = abc_map(args.abc, script, source, args.genlib, work, side, args.timeout)
        if "eqn" in mapped:
            written = spoil(mapped.pop("eqn")) if args.self_test else mapped.pop("eqn")
            mapped["cec"] = check(written)
        result[side] = mapped
    return result


def good(side, self_test):
    if "error" in side:
        return False
    return side["cec"] == "NOT EQUIVALENT" if self_test else side["cec"].startswith("ok")


def ratio(ours, peer, key):
    return ours[key] / peer[key] if peer.get(key) else None


def cell(value, form="%.3f"):
    return "-" if value is None else form % value


def median_line(label, values):
    if not values:
        return "- %s: no row" % label
    return "- %s: median %.3f, min %.2f, max %.2f over %d files" % (label, statistics.median(values), min(values),
                                                                  max(values), len(values))


def map_table(folder, files, results, self_test):
    """Prints the mapping table of one folder and its summary; the area ratios of its rows and
    the names of the rows that failed."""
    print("\n## %s: mapped on the genlib\n" % folder)
    print("| pla | in | out | lits | gates | area | delay | abc gates | abc area | abc delay | area ratio "
          "| delay ratio | cec | abc cec |")
    print("|" + "---|" * 14)
    areas, delays, bad = [], [], []
    for path, row in zip(files, results):
        name = os.path.basename(path)[:-4]
        if row is None:
            continue
        if "map" not in row:
            print("| %s | %d | %d | %s |%s" % (name, row["in"], row["out"], row.get("error", "not mapped"), " |" * 10))
            bad.append(name)
            continue
        ours, peer = row["map"]["ours"], row["map"]["abc"]
        if "error" in ours or "error" in peer:
            print("| %s | %d | %d | %s | %s |%s" % (name, row["in"], row["out"], ours.get("error", "ok"),
                                                   peer.get("error", "ok"), " |" * 9))
            bad.append(name)
            continue
        area, delay = ratio(ours, peer, "area"), ratio(ours, peer, "delay")
        if area is not None:
            areas.append(area)
        if delay is not None:
            delays.append(delay)
        print("| %s | %d | %d | %s | %d | %.1f | %.1f | %d | %.1f | %.1f | %s | %s | %s | %s |" % (
            name, row["in"], row["out"], cell(row.get("ours"), "%d"), ours["gates"], ours["area"], ours["delay"],
            peer["gates"], peer["area"], peer["delay"], cell(area, "%.2f"), cell(delay, "%.2f"), ours["cec"],
            peer["cec"]))
        for side, label in ((ours, name), (peer, name + " (abc)")):
            if not good(side, self_test):
                bad.append(label)
    print()
    print(median_line("area / abc area", areas))
    print(median_line("delay / abc delay", delays))
    checked = len([r for r in results if r is not None])
    print("- %s: %d of %d" % ("self-test (a mapped network with one literal flipped found different)" if self_test
                              else "both mapped networks equivalent (abc cec)", checked - len(bad), checked))
    if bad:
        print("- **FAIL**: " + ", ".join(bad))
    return areas, bad


def goal_line(areas):
    """The goal row over every folder: median area ratio at most AREA_GOAL."""
    if not areas:
        return "- goal: median area / abc area at most %.2f: no row" % AREA_GOAL
    value = statistics.median(areas)
    return "- goal: median area / abc area at most %.2f over all folders: %.3f over %d rows, %s" % (
        AREA_GOAL, value, len(areas), "met" if value <= AREA_GOAL else "**missed**")
