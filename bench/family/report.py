#!/usr/bin/env python3
"""The Markdown report of run_family.py: one table per device, the goals, every run.

Run alone on a results.json it prints the report again: report.py OUT/results.json."""
import json
import math
import sys

SHOWN = {"count_d": 16, "count_t": 16, "shift": 32, "parity": 8, "adder": 4, "gt": 6, "eq": 6,
         "decoder": 4, "fsm": 4, "random": 8, "updown": 8, "regfile": 2, "debounce": 8, "gray": 8, "lfsr": 16,
         "barrel": 8, "mult": 4, "bcd": 4, "onehot": 16, "prio": 16}
LABELS = {"qzv7180q160": "QZV7180 PQFP160", "qzv7180q100": "QZV7180 PQFP100", "qzv7140c84": "QZV7140 PLCC84",
          "qzv7120c44": "QZV7120 PLCC44", "qzv7100": "QZV7100 PLCC44"}
# Seconds within which a design that cannot fit should be refused.
REFUSE_SECONDS = 10
# The signals a QZV71xx block takes: no macrocell's product term reads more.
BLOCK_INPUTS = 40


def registers(family, n):
    return {"count_d": n, "count_t": n, "shift": n, "adder": n + 1, "fsm": n}.get(family)


def fmt(value, empty="-"):
    return empty if value is None else str(value)


def failure(row):
    if row["status"] == "timeout":
        return "timeout"
    return "status %s [%s]" % (row["status"], row["message"] or "-")


def yosys_mc(row):
    return row["yosys"][2] if row.get("yosys") else None


def checks(rows):
    fitted = [r for r in rows if r["fits"]]
    bad = [r for r in fitted if r["meaning"] != "ok" or r["decode"] != "ok"]
    if not fitted:
        return "-"
    if not bad:
        return "all %d ok" % len(fitted)
    return "; ".join("n=%d: %s/%s" % (r["n"], r["meaning"], r["decode"]) for r in bad)


def device_table(record, families, rows):
    out = ["## %s" % LABELS.get(record, record), "",
           "| family | largest n that fits | first n that does not | its end, s | n | macrocells | PTs | yosys "
           "| bound | ratio to yosys | s | MB | checks (cec .tt2 / decode) |",
           "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for family in families:
        mine = [r for r in rows if r["device"] == record and r["family"] == family]
        if not mine:
            continue
        fits = [r for r in mine if r["fits"]]
        fails = [r for r in mine if not r["fits"]]
        largest = max((r["n"] for r in fits), default=None)
        shown = next((r for r in fits if r["n"] == SHOWN[family]), fits[-1] if fits else None)
        end = ("%d: %s" % (fails[0]["n"], failure(fails[0]))) if fails else "(none up to %d)" % mine[-1]["n"]
        cells = [fmt(x) for x in ((shown["n"], shown["cells"], shown["pts"], yosys_mc(shown), shown["bound"])
                                  if shown else (None,) * 5)]
        ratio = ("%.2f" % (shown["cells"] / yosys_mc(shown))) if shown and yosys_mc(shown) else "-"
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            family, fmt(largest, "none"), end, ("%.1f" % fails[0]["seconds"]) if fails else "-",
            " | ".join(cells), ratio, ("%.1f" % shown["seconds"]) if shown else "-",
            fmt(shown["mb"]) if shown else "-", checks(mine)))
    return out


def largest(rows, record, family):
    return max((r["n"] for r in rows if r["device"] == record and r["family"] == family and r["fits"]), default=0)


def wide_nodes(row):
    """The cells a QZV71xx fit needs beyond the bound for its widest product: a macrocell reads
    at most its block's 40 signals, and each node of a wider AND replaces at most 40 literals by
    one. 0 for the QZV7100 (its blocks are not measured here) and when no product is wider."""
    widest = row.get("widest") or 0
    if row["device"] == "qzv7100" or widest <= BLOCK_INPUTS:
        return 0
    return math.ceil((widest - BLOCK_INPUTS) / (BLOCK_INPUTS - 1))


def listed(items, most=8):
    return ", ".join(items[:most]) + (" ..." if len(items) > most else "")


def name(r):
    return "%s %s %d" % (r["device"], r["family"], r["n"])


# The QZV71xx packages from the most room to the least: a design fitted on two of them takes no
# more macrocells on the one with more room.
ROOM = ["qzv7180q160", "qzv7180q100", "qzv7140c84", "qzv7120c44"]
# Every fit or refusal within these seconds and MB (drom with its fitter).
RUN_SECONDS = 10
RUN_MB = 500
# Every fit within these factors of the two-level bound and of yosys.
BOUND_FACTOR = 1.25
YOSYS_FACTOR = 1.5


def room_breaks(rows):
    """(pairs compared, pairs where the device with more room takes more macrocells), each
    break as (family, n, roomier row, smaller row)."""
    fits = {(r["family"], r["n"], r["device"]): r for r in rows if r["fits"]}
    compared, breaks = 0, []
    for family, n in dict.fromkeys((r["family"], r["n"]) for r in rows):
        mine = [fits.get((family, n, d)) for d in ROOM]
        for i, big in enumerate(mine):
            for small in mine[i + 1:]:
                if big and small:
                    compared += 1
                    if big["cells"] > small["cells"]:
                        breaks.append((family, n, big, small))
    return compared, breaks


def goal_list(rows):
    """Each goal as (goal, measured, met, the designs that miss it with their figures)."""
    goals = []
    regs = [(r, registers(r["family"], r["n"])) for r in rows if r["fits"] and r["family"] in
            ("count_d", "count_t", "shift")]
    wrong = [r for r, k in regs if r["cells"] != k]
    carry = [r for r in wrong if registers(r["family"], r["n"]) < r["cells"] <= registers(r["family"], r["n"]) +
             wide_nodes(r)]
    wrong = [r for r in wrong if r not in carry]
    misses = ["%s: %s" % (name(r), r["cells"]) for r in wrong]
    goals.append(("registers take n macrocells (counters, shift registers)", "%s%s" % (
        ("%d of %d fits use n; others: %s" % (len(regs) - len(wrong), len(regs), listed(misses)))
        if wrong else "all %d fits use n" % (len(regs) - len(carry)),
        "" if not carry else "; %d more use n and the carry nodes a toggle wider than a block's %d inputs needs: %s" % (
            len(carry), BLOCK_INPUTS, listed(["%s: %d" % (name(r), r["cells"]) for r in carry]))),
        bool(regs) and not wrong, misses))
    for family, n, text in (("count_d", 64, "D counter to 64 bits"), ("count_t", 64, "T counter to 64 bits"),
                            ("shift", 128, "shift register to 128")):
        got = largest(rows, "qzv7180q160", family)
        goals.append(("%s fits the QZV7180 PQFP160" % text, "largest %d" % got, got >= n,
                      ["qzv7180q160 %s: largest %d" % (family, got)]))
    for family, n, text in (("parity", 32, "32-input parity"), ("gt", 16, "16-bit a > b"), ("eq", 16, "16-bit a == b")):
        got = [largest(rows, d, family) for d in ("qzv7180q160", "qzv7180q100")]
        goals.append(("%s fits the QZV7180" % text, "largest %d (PQFP160), %d (PQFP100)" % (got[0], got[1]),
                      max(got) >= n, ["qzv7180 %s: largest %d (PQFP160), %d (PQFP100)" % (family, got[0], got[1])]))
    compared = [r for r in rows if r["fits"] and yosys_mc(r)]
    over = ["%s: %d vs %d (%.2f)" % (name(r), r["cells"], yosys_mc(r), r["cells"] / yosys_mc(r))
            for r in compared if r["cells"] > YOSYS_FACTOR * yosys_mc(r)]
    goals.append(("macrocells within %g x yosys" % YOSYS_FACTOR, "%d of %d fits above%s" % (
        len(over), len(compared), "" if not over else ": " + listed(over)), bool(compared) and not over, over))
    bounded = [r for r in rows if r["fits"] and r["bound"]]
    above = [r for r in bounded if r["cells"] > r["bound"]]
    wide = [r for r in above if r["cells"] <= r["bound"] + wide_nodes(r)]
    above = [r for r in above if r not in wide]
    misses = ["%s: %d vs %d" % (name(r), r["cells"], r["bound"]) for r in above]
    goals.append(("macrocells never above the two-level bound", "%d of %d fits above%s%s" % (
        len(above), len(bounded), "" if not above else ": " + listed(misses),
        "" if not wide else "; %d more above only by the nodes a product wider than a block's %d inputs needs: %s" % (
            len(wide), BLOCK_INPUTS, listed(["%s: %d vs %d + %d" % (name(r), r["cells"], r["bound"], wide_nodes(r))
                                             for r in wide]))),
        bool(bounded) and not above, misses))
    far = [r for r in bounded if r["cells"] > BOUND_FACTOR * r["bound"]]
    misses = ["%s: %d vs %d (%.2f)" % (name(r), r["cells"], r["bound"], r["cells"] / r["bound"]) for r in far]
    goals.append(("macrocells within %g x the two-level bound" % BOUND_FACTOR, "%d of %d fits above%s" % (
        len(far), len(bounded), "" if not far else ": " + listed(misses)), bool(bounded) and not far, misses))
    ends = [r for r in rows if not r["fits"]]
    slow = [r for r in ends if r["status"] == "timeout" or r["seconds"] > REFUSE_SECONDS]
    misses = ["%s: %s" % (name(r), "timeout" if r["status"] == "timeout" else "%.1f s" % r["seconds"]) for r in slow]
    goals.append(("a design that cannot fit is refused in seconds (<= %d s)" % REFUSE_SECONDS, "%d of %d ends slower%s" % (
        len(slow), len(ends), "" if not slow else ": " + listed(misses, 10)), bool(ends) and not slow, misses))
    heavy = [r for r in rows if r["status"] == "timeout" or r["seconds"] > RUN_SECONDS or (r["mb"] or 0) > RUN_MB]
    misses = ["%s (%s): %s, %s MB" % (name(r), "fit" if r["fits"] else "refused",
                                     "timeout" if r["status"] == "timeout" else "%.1f s" % r["seconds"], fmt(r["mb"]))
              for r in heavy]
    goals.append(("every fit or refusal within %d s and %d MB" % (RUN_SECONDS, RUN_MB), "%d of %d runs beyond%s" % (
        len(heavy), len(rows), "" if not heavy else ": " + listed(misses)), bool(rows) and not heavy, misses))
    compared, breaks = room_breaks(rows)
    misses = ["%s %d: %s %d > %s %d" % (f, n, big["device"], big["cells"], small["device"], small["cells"])
              for f, n, big, small in breaks]
    goals.append(("never more macrocells on a QZV71xx with more room (%s)" % " > ".join(ROOM),
                  "%d of %d pairs (same family and size, both fit) break it%s" % (
                      len(breaks), compared, "" if not breaks else ": " + listed(misses)),
                  (not breaks) if compared else None, misses))
    return goals


def goals(rows, families):
    out = ["## Goals", "", "| goal | measured | met |", "|---|---|---|"]
    out += ["| %s | %s | %s |" % (goal, measured, "-" if met is None else "met" if met else "not met")
            for goal, measured, met, _ in goal_list(rows)]
    return out


def missed(rows):
    """Every design that misses a goal, goal by goal, with its figures."""
    out = ["## Designs that miss a goal", ""]
    for goal, _, met, misses in goal_list(rows):
        if met is False:
            out.append("- %s (%d): %s" % (goal, len(misses), "; ".join(misses) or "-"))
    return out if len(out) > 2 else out + ["Every goal met."]


def all_runs(rows):
    out = ["## Every run", "",
           "| device | family | n | fits | status [message] | macrocells | PTs | yosys sop/ff/mc | bound (terms) "
           "| s | MB | cec .tt2 | decode |",
           "|---|---|---:|---|---|---:|---:|---|---|---:|---:|---|---|"]
    for r in rows:
        y = r.get("yosys")
        out.append("| %s | %s | %d | %s | %s | %s | %s | %s | %s | %.1f | %s | %s | %s |" % (
            r["device"], r["family"], r["n"], "yes" if r["fits"] else "no", failure(r), fmt(r["cells"]),
            fmt(r["pts"]), "/".join(map(str, y)) if y else "-",
            "%s (%s)" % (fmt(r["bound"]), fmt(r.get("terms2"))), r["seconds"], fmt(r["mb"]), r["meaning"], r["decode"]))
    return out


def generator_checks(refs):
    bad = [v for v in refs.values() if v["generator"] != "ok"]
    if all(v["generator"].startswith("not checked") for v in bad):
        return ["%d family sizes compiled for `virtual`, every PLA equivalent to the Verilog (berkeley-abc cec); "
                "no PLA to check (drom refused the design for `virtual`): %s" % (len(refs), ", ".join(
                    "%s %d: %s" % (v["family"], v["n"], v["generator"][len("not checked: "):]) for v in bad) or "none")]
    text = "%d family sizes compiled for `virtual`, " % len(refs)
    if not bad:
        return [text + "every PLA equivalent to the Verilog (berkeley-abc cec)."]
    return [text + "not equivalent or not checked: " + ", ".join(
        "%s %d: %s" % (v["family"], v["n"], v["generator"]) for v in bad)]


def render(facts, rows, refs, devices, families):
    out = ["# Fitter capacity by design family", "",
           "- date: %s; commit %s; %d s on %d cores" % (
               facts["date"], facts["commit"], facts["elapsed"], facts["nproc"]),
           "- command, from the repository's root: `%s`" % facts["command"],
           "- each family grows through its sizes until a size does not fit (or passes the time limit); "
           "macrocells and PTs from the fit report; yosys: `synth -flatten; abc -sop -I 40 -P 5` cells in "
           "macrocells (a $sop cell or a flip-flop each, a flip-flop sharing the $sop that only feeds it, inverters "
           "none); "
           "bound: sum over the data outputs of max(1, ceil(terms / 5)), terms the smaller of the project "
           "espresso's ON and OFF covers one output at a time (heuristic, so an upper bound of the two-level "
           "minimum; a QZV71xx fit above it by no more than ceil((L - 40) / 39) cells, L the most literals of a product "
           "in those covers, is named apart: a macrocell reads at most its block's 40 signals and each node of a "
           "wider AND replaces at most 40 literals by one); s and MB: drom with its fitter (GNU time); checks: the .tt2 against the Verilog "
           "(cec, registers cut at their next state) and the fuses decoded against the .tt2",
           "- goals on every run: the seconds and MB above for each fit and each refusal; the macrocells of one "
           "family and size on each two of the QZV71xx packages that both fit it, the package with more room (%s) "
           "taking no more; the macrocells of each fit against %g x the bound and %g x yosys; the list after the "
           "goal table names every design that misses a goal, with its figures" % (" > ".join(ROOM), BOUND_FACTOR,
                                                                                   YOSYS_FACTOR), "",
           "Generator check: " + generator_checks(refs)[0], ""]
    out += goals(rows, families) + [""] + missed(rows) + [""]
    for d in devices:
        out += device_table(d[0], families, rows) + [""]
    out += all_runs(rows)
    return "\n".join(out) + "\n"


def main():
    data = json.load(open(sys.argv[1]))
    refs = {(v["family"], v["n"]): v for v in data["refs"]}
    devices = [(d,) for d in LABELS if any(r["device"] == d for r in data["rows"])]
    families = list(dict.fromkeys(r["family"] for r in data["rows"]))
    sys.stdout.write(render(data["facts"], data["rows"], refs, devices, families))


if __name__ == "__main__":
    main()
