#!/usr/bin/env python3
"""The Markdown report of run_family.py: one table per device, the goals, every run.

Run alone on a results.json it prints the report again: report.py OUT/results.json."""
import json
import math
import sys

SHOWN = {"count_d": 16, "count_t": 16, "shift": 32, "parity": 8, "adder": 4, "gt": 6, "eq": 6,
         "decoder": 4, "fsm": 4, "random": 8}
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


def goals(rows, families):
    out = ["## Goals", "", "| goal | measured | met |", "|---|---|---|"]
    regs = [(r, registers(r["family"], r["n"])) for r in rows if r["fits"] and r["family"] in
            ("count_d", "count_t", "shift")]
    wrong = [r for r, k in regs if r["cells"] != k]
    carry = [r for r in wrong if registers(r["family"], r["n"]) < r["cells"] <= registers(r["family"], r["n"]) +
             wide_nodes(r)]
    wrong = [r for r in wrong if r not in carry]
    out.append("| registers take n macrocells (counters, shift registers) | %s%s | %s |" % (
        ("%d of %d fits use n; others: %s" % (len(regs) - len(wrong), len(regs), ", ".join(
            "%s %s %d: %s" % (r["device"], r["family"], r["n"], r["cells"]) for r in wrong[:8])
            + (" ..." if len(wrong) > 8 else "")) if wrong else "all %d fits use n" % (len(regs) - len(carry))),
        "" if not carry else "; %d more use n and the carry nodes a toggle wider than a block's %d inputs needs: %s" % (
            len(carry), BLOCK_INPUTS, ", ".join("%s %s %d: %d" % (r["device"], r["family"], r["n"], r["cells"])
                                                for r in carry[:8]) + (" ..." if len(carry) > 8 else "")),
        "met" if regs and not wrong else "not met"))
    for family, n, text in (("count_d", 64, "D counter to 64 bits"), ("count_t", 64, "T counter to 64 bits"),
                            ("shift", 128, "shift register to 128")):
        got = largest(rows, "qzv7180q160", family)
        out.append("| %s fits the QZV7180 PQFP160 | largest %d | %s |" % (text, got, "met" if got >= n else "not met"))
    for family, n, text in (("parity", 32, "32-input parity"), ("gt", 16, "16-bit a > b"), ("eq", 16, "16-bit a == b")):
        got = [largest(rows, d, family) for d in ("qzv7180q160", "qzv7180q100")]
        out.append("| %s fits the QZV7180 | largest %d (PQFP160), %d (PQFP100) | %s |" % (
            text, got[0], got[1], "met" if max(got) >= n else "not met"))
    compared = [r for r in rows if r["fits"] and yosys_mc(r)]
    over = [r for r in compared if r["cells"] > 1.5 * yosys_mc(r)]
    out.append("| macrocells within 1.5 x yosys | %d of %d fits above%s | %s |" % (
        len(over), len(compared), "" if not over else ": " + ", ".join("%s %s %d: %d vs %d" % (
            r["device"], r["family"], r["n"], r["cells"], yosys_mc(r)) for r in over[:8])
        + (" ..." if len(over) > 8 else ""),
        "met" if compared and not over else "not met"))
    bounded = [r for r in rows if r["fits"] and r["bound"]]
    above = [r for r in bounded if r["cells"] > r["bound"]]
    wide = [r for r in above if r["cells"] <= r["bound"] + wide_nodes(r)]
    above = [r for r in above if r not in wide]
    out.append("| macrocells never above the two-level bound | %d of %d fits above%s%s | %s |" % (
        len(above), len(bounded), "" if not above else ": " + ", ".join("%s %s %d: %d vs %d" % (
            r["device"], r["family"], r["n"], r["cells"], r["bound"]) for r in above[:8])
        + (" ..." if len(above) > 8 else ""),
        "" if not wide else "; %d more above only by the nodes a product wider than a block's %d inputs needs: %s" % (
            len(wide), BLOCK_INPUTS, ", ".join("%s %s %d: %d vs %d + %d" % (
                r["device"], r["family"], r["n"], r["cells"], r["bound"], wide_nodes(r)) for r in wide[:8])
            + (" ..." if len(wide) > 8 else "")),
        "met" if bounded and not above else "not met"))
    ends = [r for r in rows if not r["fits"]]
    slow = [r for r in ends if r["status"] == "timeout" or r["seconds"] > REFUSE_SECONDS]
    out.append("| a design that cannot fit is refused in seconds (<= %d s) | %d of %d ends slower%s | %s |" % (
        REFUSE_SECONDS, len(slow), len(ends), "" if not slow else ": " + ", ".join("%s %s %d: %s" % (
            r["device"], r["family"], r["n"], "timeout" if r["status"] == "timeout" else "%.0f s" % r["seconds"])
            for r in slow[:10]) + (" ..." if len(slow) > 10 else ""), "met" if ends and not slow else "not met"))
    return out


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
           "(cec, registers cut at their next state) and the fuses decoded against the .tt2", "",
           "Generator check: " + generator_checks(refs)[0], ""]
    out += goals(rows, families) + [""]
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
