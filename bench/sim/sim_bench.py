#!/usr/bin/env python3
"""sim_bench.py BUILD_DIR [VECTORS] [--memory] [--design=NAME ...]

The simulator bench (never run by the tests; see bench/README.md). For each design (all,
or those --design names):
  counter  examples/counter.pld on p22v10, simulated by engine A;
  gal      bench/sim/gal22v10.pld on p22v10 (an 8-bit counter with enable, the global reset
           and preset of node 25, a combinational output behind an enable term) on random
           inputs, simulated by engine A (without Verilator);
  vbench   a 16-bit loadable up/down counter, a 16-bit shift register and four benchmark
           PLAs on `virtual` (bench/sim/vbench_design.py), simulated by engine V;
it simulates the same pseudo-random vectors with `tvax -l` (listing and waveform file
written), with iverilog + vvp on an equivalent Verilog model, and with Verilator (a C++
model driven by sim/verilator_main.cpp; its C++ build is timed apart), checks that all of
them agree on every output of every vector, and prints the times and vectors per second
with the goals' ratios. With --memory it also measures the peak resident size of `tvax -l`
on 10,000 and on 1,000,000 vectors of each design.
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run(cmd, cwd, env=None, quiet=True):
    """Wall time of a command (seconds) and the peak resident size of its process (kB)."""
    start = time.perf_counter()
    p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL if quiet else None,
                       stderr=subprocess.PIPE, shell=isinstance(cmd, str))
    elapsed = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (p.returncode, cmd, p.stderr.decode(errors="replace")))
    return elapsed


def peak_kb(cmd, cwd, env):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        sys.exit("failed: %s\n%s" % (cmd, out.stderr))
    return int(out.stderr.strip().splitlines()[-1])


def ensure_verilator():
    if shutil.which("verilator") is None:
        print("installing verilator (Debian package)", file=sys.stderr)
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", "verilator"], check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


# ---- the designs ------------------------------------------------------------------------

def counter_design(work, count):
    """Engine A's design: the shipped 22V10 counter; returns (design dict)."""
    import random
    rnd = random.Random(1)
    rows = ["11000"] + ["101%d0" % rnd.getrandbits(1) for _ in range(count)]
    open(os.path.join(work, "vectors.txt"), "w").write("\n".join(rows) + "\n")
    shutil.copy(os.path.join(ROOT, "examples/counter.pld"), work)
    head = []
    for line in open(os.path.join(ROOT, "examples/counter.si")):
        head.append(line.rstrip("\n"))
        if line.startswith("LOCATION"):
            break
    si = head + ["ORDER: clk, clear, en, up, reset, q0, q1, q2, q3, carry;", "VECTORS:"]
    si += [("C" if r[0] == "1" else "0") + " " + " ".join(r[1:]) + " *****" for r in rows]
    open(os.path.join(work, "counter.si"), "w").write("\n".join(si) + "\n")
    shutil.copy(os.path.join(HERE, "counter.v"), work)
    return {"name": "counter", "engine": "A", "base": "counter", "module": "counter", "verilog": "counter.v",
            "inputs": ["clk", "clear", "en", "up", "reset"],
            "outputs": ["q[0]", "q[1]", "q[2]", "q[3]", "carry"], "vectors": len(rows),
            "drom": ["-a", "counter.pld"]}


def gal_design(work, count):
    """Engine A's second design: bench/sim/gal22v10.pld, an 8-bit counter with enable, the
    global reset and preset of node 25 and a combinational output behind an enable term,
    driven by random inputs (Verilator is not run: the output's Z is iverilog's alone)."""
    import random
    rnd = random.Random(2)
    inputs = ["clk", "en", "reset", "preset", "oe", "a", "b", "c", "d"]
    rows = ["101000000"]  # a reset vector first
    for _ in range(count):
        bits = [1 if rnd.random() < 0.9 else 0, 1 if rnd.random() < 0.8 else 0,
                1 if rnd.random() < 0.01 else 0, 1 if rnd.random() < 0.02 else 0]
        bits += [rnd.getrandbits(1) for _ in range(5)]
        rows.append("".join(map(str, bits)))
    open(os.path.join(work, "vectors.txt"), "w").write("\n".join(rows) + "\n")
    shutil.copy(os.path.join(HERE, "gal22v10.pld"), work)
    shutil.copy(os.path.join(HERE, "gal22v10.v"), work)
    outputs = ["q%d" % i for i in range(8)] + ["y", "carry"]
    si = ["NAME gal22v10; PARTNO B22; REVISION 1; DATE 2026-12-14; DESIGNER Bench; COMPANY Drom;",
          "ASSEMBLY none; LOCATION none;", "ORDER: %s, %s;" % (", ".join(inputs), ", ".join(outputs)), "VECTORS:"]
    si += [("C" if r[0] == "1" else "0") + " " + r[1:] + " " + "*" * len(outputs) for r in rows]
    open(os.path.join(work, "gal22v10.si"), "w").write("\n".join(si) + "\n")
    return {"name": "gal22v10", "engine": "A", "base": "gal22v10", "module": "gal22v10", "verilog": "gal22v10.v",
            "inputs": inputs, "outputs": ["q[%d]" % i for i in range(8)] + ["y", "carry"],
            "vectors": len(rows), "drom": ["-a", "gal22v10.pld"], "verilator": False}


def vbench_design(work, count):
    pla = os.environ.get("DROM_BENCH_PLA_DIR", os.path.join(ROOT, "tests/fixtures/pla"))
    subprocess.run([sys.executable, os.path.join(HERE, "vbench_design.py"), pla, work, str(count)], check=True)
    names = open(os.path.join(work, "outputs.txt")).read().split()
    outputs = []
    for n in names:
        if n[0] in "qs":
            outputs.append("%s[%s]" % (n[0], n[1:]))
    outputs += ["f[%d]" % k for k in range(len(names) - len(outputs))]
    inputs = ["clk", "rst", "ld", "en", "up", "sh"] + ["x[%d]" % i for i in range(16)]
    return {"name": "vbench", "engine": "V", "base": "vbench", "module": "vbench", "verilog": "vbench.v",
            "inputs": inputs, "outputs": outputs, "vectors": count + 1, "drom": ["-a", "vbench.pld"]}


# ---- the Verilog side -----------------------------------------------------------------------

def port_names(signals):
    """The module's ports from the signal list ("x[3]" -> "x") in first-seen order."""
    seen = []
    for s in signals:
        p = s.split("[")[0]
        if p not in seen:
            seen.append(p)
    return seen


def write_testbench(work, d):
    """An iverilog test bench that reads vectors.txt and writes one line of 0/1 per vector."""
    n = len(d["inputs"])
    v = ["`timescale 1ns/1ns", "module tb;", "  reg [%d:0] vec;" % (n - 1), "  integer fd, out, r;"]
    widths = {}
    for s in d["inputs"] + d["outputs"]:
        p = s.split("[")[0]
        widths[p] = max(widths.get(p, 0), int(s.split("[")[1][:-1]) + 1 if "[" in s else 0)
    for kind, signals in (("reg", d["inputs"]), ("wire", d["outputs"])):
        for p in port_names(signals):
            v.append("  %s %s%s;" % (kind, "[%d:0] " % (widths[p] - 1) if widths[p] else "", p))
    ports = port_names(d["inputs"]) + port_names(d["outputs"])
    v.append("  %s dut(%s);" % (d["module"], ", ".join(".%s(%s)" % (p, p) for p in ports)))
    v.append("  initial begin")
    v.append('    fd = $fopen("vectors.txt", "r"); out = $fopen("iverilog.txt", "w");')
    v.append("    clk = 0;")
    v.append("    while (!$feof(fd)) begin")
    v.append('      r = $fscanf(fd, "%b\\n", vec);')
    v.append("      if (r == 1) begin")
    for i, s in enumerate(d["inputs"][1:], start=1):
        v.append("        %s = vec[%d];" % (s, n - 1 - i))
    v.append("        #1;")
    v.append("        if (vec[%d]) begin clk = 1; #1; clk = 0; #1; end" % (n - 1))
    v.append('        $fwrite(out, "%s\\n", %s);' % ("%b" * len(d["outputs"]), ", ".join(d["outputs"])))
    v.append("      end")
    v.append("    end")
    v.append("    $fclose(out);")
    v.append("    $finish;")
    v.append("  end")
    v.append("endmodule")
    open(os.path.join(work, "tb.v"), "w").write("\n".join(v) + "\n")


def write_verilator_main(work, d):
    """The C++ driver of the Verilator model: the same vectors, the same output lines."""
    n = len(d["inputs"])
    lines = ['#include "V%s.h"' % d["module"], "#include <cstdio>", "#include <cstring>",
             "int main() {", "  V%s m;" % d["module"], '  std::FILE* in = std::fopen("vectors.txt", "r");',
             '  std::FILE* out = std::fopen("verilator.txt", "w");', "  char v[256];", "  char o[256];",
             "  m.clk = 0;", "  m.eval();", "  while (std::fgets(v, sizeof v, in) != nullptr) {",
             "    if (std::strlen(v) < %d) continue;" % n]
    for i, s in enumerate(d["inputs"][1:], start=1):
        if "[" in s:
            p, b = s.split("[")
            lines.append("    m.%s = (m.%s & ~(1u << %s)) | ((v[%d] == '1' ? 1u : 0u) << %s);" % (p, p, b[:-1], i, b[:-1]))
        else:
            lines.append("    m.%s = v[%d] == '1';" % (s, i))
    lines.append("    m.eval();")
    lines.append("    if (v[0] == '1') { m.clk = 1; m.eval(); m.clk = 0; m.eval(); }")
    for k, s in enumerate(d["outputs"]):
        if "[" in s:
            p, b = s.split("[")
            lines.append("    o[%d] = '0' + ((m.%s >> %s) & 1);" % (k, p, b[:-1]))
        else:
            lines.append("    o[%d] = '0' + (m.%s & 1);" % (k, s))
    lines.append("    o[%d] = '\\n';" % len(d["outputs"]))
    lines.append("    std::fwrite(o, 1, %d, out);" % (len(d["outputs"]) + 1))
    lines += ["  }", "  std::fclose(out);", "  std::fclose(in);", "  return 0;", "}"]
    open(os.path.join(work, "verilator_main.cpp"), "w").write("\n".join(lines) + "\n")


def our_outputs(work, d):
    """The .wo letters of the outputs (the last columns), as 0/1 lines."""
    rows = []
    k = len(d["outputs"])
    for line in open(os.path.join(work, d["base"] + ".wo")):
        if line.startswith("#V "):
            rows.append(line.split()[2][-k:].translate(str.maketrans("LHZ", "01z")))
    return rows


def bench(design, build, count, memory):
    shared = os.path.join(os.path.abspath(build), "root", "Shared")
    env = dict(os.environ, LIBDROM=os.path.join(shared, "drom.dl"))
    work = tempfile.mkdtemp(prefix="simbench-")
    try:
        d = design(work, count)
        run([os.path.join(shared, "drom")] + d["drom"], work, env)
        tvax = [os.path.join(shared, "tvax"), "-l", d["base"]]
        ours = run(tvax, work, env)
        write_testbench(work, d)
        iv = run("iverilog -o tb.vvp tb.v %s && vvp -n tb.vvp" % d["verilog"], work)
        verilator = d.get("verilator", True)
        if verilator:
            write_verilator_main(work, d)
            vbuild = run("verilator --cc --exe --build -O3 -j 4 --Mdir obj %s verilator_main.cpp"
                         " -CFLAGS -O2 -o vsim > build.log 2>&1" % d["verilog"], work)
            vrun = run(["obj/vsim"], work)
        mine = our_outputs(work, d)
        theirs = open(os.path.join(work, "iverilog.txt")).read().split()
        verilated = open(os.path.join(work, "verilator.txt")).read().split() if verilator else theirs
        agree = mine == theirs == verilated and len(mine) == d["vectors"]
        if not agree:
            for i, (a, b, c) in enumerate(zip(mine, theirs, verilated)):
                if not a == b == c:
                    print("vector %d: ours %s iverilog %s verilator %s" % (i + 1, a, b, c), file=sys.stderr)
                    break
            print("counts: ours %d iverilog %d verilator %d of %d" % (len(mine), len(theirs), len(verilated),
                                                                     d["vectors"]), file=sys.stderr)
        n = d["vectors"]
        print("\n%s (engine %s, %d columns, %d vectors)" % (d["name"], d["engine"], len(d["inputs"]) +
                                                          len(d["outputs"]), n))
        print("| simulator | time (s) | vectors per second |")
        print("|---|---|---|")
        print("| engine %s (`tvax -l`, load + vectors) | %.3f | %.0f |" % (d["engine"], ours, n / ours))
        print("| iverilog + vvp (compile + run) | %.3f | %.0f |" % (iv, n / iv))
        if verilator:
            print("| Verilator run | %.3f | %.0f |" % (vrun, n / vrun))
            print("| Verilator C++ build | %.1f | |" % vbuild)
        print("- ours / iverilog vectors per second: %.2f (goal >= 5)" % (iv / ours))
        if verilator:
            print("- ours end to end / Verilator build + run: %.3f (goal < 1)" % (ours / (vbuild + vrun)))
            print("- ours end to end / Verilator run alone: %.2f (goal <= 3)" % (ours / vrun))
        print("- the simulators agree on every output of every vector: %s" % ("yes" if agree else "NO"))
        if memory:
            peaks = []
            for m in (10000, 1000000):
                mwork = tempfile.mkdtemp(prefix="simbench-mem-")
                try:
                    dm = design(mwork, m - 1)
                    run([os.path.join(shared, "drom")] + dm["drom"], mwork, env)
                    peaks.append(peak_kb(tvax, mwork, env))
                finally:
                    shutil.rmtree(mwork)
            print("- peak resident size, 10,000 vectors: %d kB; 1,000,000 vectors: %d kB (%+.1f%%, goal within 10%%)"
                  % (peaks[0], peaks[1], 100.0 * (peaks[1] - peaks[0]) / peaks[0]))
        return agree
    finally:
        shutil.rmtree(work)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args:
        sys.exit(__doc__)
    count = int(args[1]) if len(args) > 1 else 100000
    only = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--design=")]
    designs = [d for d in (counter_design, gal_design, vbench_design)
               if not only or d.__name__[:-len("_design")] in only]
    ensure_verilator()
    ok = True
    for design in designs:
        ok = bench(design, args[0], count, "--memory" in sys.argv) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
