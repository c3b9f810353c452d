#!/usr/bin/env python3
"""vbench_design.py PLA_DIR OUT_DIR VECTORS

Writes the design of the engine V bench and everything that drives it, into OUT_DIR:
  vbench.pld    a design for the device-independent target `virtual`: a 16-bit loadable
                up/down counter with count enable and asynchronous reset, a 16-bit shift
                register, and the outputs of four benchmark PLAs (8 to 12 inputs each)
                written as sums of their cubes;
  vbench.v      the same design as a Verilog module (for iverilog and Verilator);
  vbench.si     the simulation input: a reset vector, then VECTORS pseudo-random vectors;
  vectors.txt   the same vectors, one line of 0/1 input bits each (the test benches read it);
  outputs.txt   the names of the compared outputs, in the order every simulator writes them.
The PLAs are read from PLA_DIR (berkeley/ and lgsynth91/ as in tests/fixtures/pla).
"""
import os
import random
import sys

PLAS = [("berkeley/alu1.pla", "a"), ("berkeley/dk27.pla", "k"), ("lgsynth91/misex1.pla", "m"),
        ("lgsynth91/sao2.pla", "o")]
CONTROLS = ["clk", "rst", "ld", "en", "up", "sh"]
X = ["x%d" % i for i in range(16)]
Q = ["q%d" % i for i in range(16)]
S = ["s%d" % i for i in range(16)]


def read_pla(path):
    ins = outs = 0
    cubes = []
    for line in open(path):
        line = line.split("#")[0].strip()
        if line.startswith(".i "):
            ins = int(line.split()[1])
        elif line.startswith(".o "):
            outs = int(line.split()[1])
        elif line and line[0] in "01-":
            parts = line.split()
            if len(parts) == 1:
                parts = [line[:ins], line[ins:]]
            cubes.append((parts[0], parts[1]))
    return ins, outs, cubes


def pla_outputs():
    """(name, cube list over x0..) for every output of every PLA: its on-set cubes."""
    result = []
    for rel, tag in PLAS:
        ins, outs, cubes = read_pla(os.path.join(sys.argv[1], rel))
        for o in range(outs):
            on = [c for c, out in cubes if out[o] == "1"]
            if on:
                result.append(("%s%d" % (tag, o), on))
    return result


def cube_pld(cube):
    lits = [("" if b == "1" else "!") + X[i] for i, b in enumerate(cube) if b != "-"]
    return " & ".join(lits) if lits else "'b'1"


def cube_v(cube):
    lits = [("" if b == "1" else "~") + X[i] for i, b in enumerate(cube) if b != "-"]
    return "(" + " & ".join(lits) + ")" if lits else "1'b1"


def main():
    out_dir, count = sys.argv[2], int(sys.argv[3])
    funcs = pla_outputs()
    outputs = Q + S + [f for f, _ in funcs]
    inputs = CONTROLS + X

    # ---- the design for the simulator ----
    pld = ["/* vbench: a 16-bit loadable up/down counter with enable and asynchronous reset,",
           "   a 16-bit shift register, and four benchmark PLAs as sums of their cubes. */",
           "NAME vbench; PARTNO B1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;",
           "ASSEMBLY none; LOCATION none;", "DEVICE Virtual;", ""]
    pin = 1
    for name in inputs + outputs:
        pld.append("PIN %d = %s;" % (pin, name))
        pin += 1
    pld.append("")
    for i in range(16):
        if i == 0:
            count_term = "en"
        else:
            count_term = "en & (up & %s # !up & %s)" % (" & ".join(Q[:i]), " & ".join("!" + q for q in Q[:i]))
        pld.append("%s.d = ld & %s # !ld & (%s $ (%s));" % (Q[i], X[i], Q[i], count_term))
        pld.append("%s.ck = clk;" % Q[i])
        pld.append("%s.ar = rst;" % Q[i])
    for i in range(16):
        src = X[0] if i == 0 else S[i - 1]
        pld.append("%s.d = sh & %s # !sh & %s;" % (S[i], src, S[i]))
        pld.append("%s.ck = clk;" % S[i])
        pld.append("%s.ar = rst;" % S[i])
    for name, cubes in funcs:
        pld.append("%s = %s;" % (name, "\n   # ".join(cube_pld(c) for c in cubes)))
    open(os.path.join(out_dir, "vbench.pld"), "w").write("\n".join(pld) + "\n")

    # ---- the same design in Verilog ----
    v = ["// vbench as a Verilog module: the same counter, shift register and PLA outputs.",
         "module vbench(input clk, rst, ld, en, up, sh, input [15:0] x,",
         "              output reg [15:0] q, output reg [15:0] s, output [%d:0] f);" % (len(funcs) - 1),
         "  always @(posedge clk or posedge rst)",
         "    if (rst) begin q <= 0; s <= 0; end",
         "    else begin",
         "      q <= ld ? x : en ? (up ? q + 16'd1 : q - 16'd1) : q;",
         "      if (sh) s <= {s[14:0], x[0]};",
         "    end"]
    for i in range(16):
        v.append("  wire %s = x[%d];" % (X[i], i))
    for k, (name, cubes) in enumerate(funcs):
        v.append("  assign f[%d] = %s;  // %s" % (k, " | ".join(cube_v(c) for c in cubes), name))
    v.append("endmodule")
    open(os.path.join(out_dir, "vbench.v"), "w").write("\n".join(v) + "\n")

    # ---- the vectors ----
    rnd = random.Random(1)
    rows = []
    for n in range(count + 1):
        if n == 0:
            bits = {"clk": 1, "rst": 1, "ld": 0, "en": 0, "up": 0, "sh": 0}
        else:
            bits = {"clk": 1 if rnd.random() < 0.9 else 0, "rst": 1 if rnd.random() < 0.01 else 0,
                    "ld": 1 if rnd.random() < 0.05 else 0, "en": 1 if rnd.random() < 0.8 else 0,
                    "up": rnd.getrandbits(1), "sh": 1 if rnd.random() < 0.7 else 0}
        for x in X:
            bits[x] = rnd.getrandbits(1)
        rows.append("".join(str(bits[i]) for i in inputs))
    open(os.path.join(out_dir, "vectors.txt"), "w").write("\n".join(rows) + "\n")
    si = ["/* vbench: a reset vector, then pseudo-random vectors */",
          "NAME vbench; PARTNO B1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom;",
          "ASSEMBLY none; LOCATION none;", "",
          "ORDER: %s;" % ", ".join(inputs + outputs), "", "VECTORS:"]
    for r in rows:
        si.append(("C" if r[0] == "1" else "0") + r[1:] + " " + "*" * len(outputs))
    open(os.path.join(out_dir, "vbench.si"), "w").write("\n".join(si) + "\n")
    open(os.path.join(out_dir, "outputs.txt"), "w").write("\n".join(outputs) + "\n")


main()
