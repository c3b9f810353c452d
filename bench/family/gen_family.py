#!/usr/bin/env python3
"""Designs of growing size for the fitter capacity bench: each family at size n as a DROM
source, written as a designer would (named pins, registers clocked by the global clock pin
"clk" and cleared by the global clear pin "rst", carries and comparisons as intermediate
variables that the compiler expands), and the same function as Verilog.

Families (n the size):
  count_d  n-bit counter of D registers with count enable en: q_i.d = q_i $ c_i,
           c_0 = en, c_(i+1) = c_i & q_i; every bit on a pin.
  count_t  the same counter of T registers: q_i.t = c_i.
  shift    n-bit shift register: q_0.d = din, q_i.d = q_(i-1); only the last stage on a pin
           (the others are buried nodes).
  parity   p = x_0 $ x_1 $ ... $ x_(n-1), one XOR expression.
  adder    registered n-bit adder: s_i.d = a_i $ b_i $ c_i, s_n.d = c_n (c_0 = cin, carries
           as majority terms).
  gt       magnitude a > b: g_0 = a_0 & !b_0, g_i = a_i & !b_i # e_i & g_(i-1),
           e_i = !(a_i $ b_i).
  eq       equality a == b: the product of the e_i.
  decoder  n inputs and an enable to 2^n outputs: y_k = en & (x == k).
  fsm      a state machine of 2^n states on n state bits (SEQUENCED): from state k to state
           (5k + 3) mod 2^n while go is high, else stay; done = (state == 2^n - 1).
  random   random sums of products: n inputs, 8 outputs of n products of 3 to 5 literals
           each (seeded by n).

The Verilog holds two modules: NAME_next, the combinational part (inputs, the present state of
every register and rst; outputs the combinational outputs and each register's next state,
R_next = !rst & f), which the bench compares with the compiled design, and NAME, the design
with its registers (cleared asynchronously by rst, clocked by clk), which yosys synthesizes.

Usage: gen_family.py FAMILY N DEVICE OUT_DIR  writes OUT_DIR/x.pld and OUT_DIR/x.v and prints
the design's facts as one JSON line (inputs, registers with their kind and whether on a pin,
combinational outputs). DEVICE "virtual" gets no pin numbers; a QZV71xx or the QZV7100 gets
clk and rst on its global clock 1 and global clear pins, the rest unnumbered.
"""
import json
import os
import random
import sys

HEADER = "PARTNO F1; REVISION 1; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none; LOCATION none;"

# The global clock 1 and global clear pin of each package.
GLOBAL_PINS = {
    "qzv7180q160": (139, 141),
    "qzv7180q100": (89, 91),
    "qzv7140c84": (83, 1),
    "qzv7120c44": (43, 1),
    "qzv7100": (43, 1),
}


class Design:
    def __init__(self, name):
        self.name = name
        self.inputs = []          # primary inputs besides clk and rst
        self.regs = []            # (name, kind 'd' or 't', on a pin)
        self.outputs = []         # combinational outputs
        self.equations = []       # DROM statements
        self.verilog = []         # statements of NAME_next: wires and assigns of R_f and outputs

    def vector(self, name, bits):
        """A Verilog wire holding the scalars bits (LSB first) as one vector."""
        self.verilog.append("  wire [%d:0] %s = {%s};" % (len(bits) - 1, name, ", ".join(reversed(bits))))


def names(stem, n):
    return ["%s%d" % (stem, i) for i in range(n)]


def counter(n, kind):
    d = Design("count_%s%d" % (kind, n))
    d.inputs = ["en"]
    q = names("q", n)
    d.regs = [(r, kind, True) for r in q]
    for i in range(1, n):
        d.equations.append("c%d = %s & q%d;" % (i, "en" if i == 1 else "c%d" % (i - 1), i - 1))
    carry = lambda i: "en" if i == 0 else "c%d" % i
    for i in range(n):
        d.equations.append("q%d.%s = %s;" % (i, kind, ("q%d $ %s" % (i, carry(i))) if kind == "d" else carry(i)))
    d.vector("Q", q)
    d.verilog.append("  wire [%d:0] F = Q + en;" % (n - 1))
    d.verilog += ["  assign q%d_f = F[%d];" % (i, i) for i in range(n)]
    return d


def shift(n):
    d = Design("shift%d" % n)
    d.inputs = ["din"]
    q = names("q", n)
    d.regs = [(r, "d", i == n - 1) for i, r in enumerate(q)]
    d.equations.append("q0.d = din;")
    d.equations += ["q%d.d = q%d;" % (i, i - 1) for i in range(1, n)]
    d.verilog.append("  assign q0_f = din;")
    d.verilog += ["  assign q%d_f = q%d;" % (i, i - 1) for i in range(1, n)]
    return d


def parity(n):
    d = Design("parity%d" % n)
    d.inputs = names("x", n)
    d.outputs = ["p"]
    d.equations.append("p = " + " $ ".join(d.inputs) + ";")
    d.verilog.append("  assign p = " + " ^ ".join(d.inputs) + ";")
    return d


def adder(n):
    d = Design("adder%d" % n)
    a, b = names("a", n), names("b", n)
    d.inputs = a + b + ["cin"]
    s = names("s", n + 1)
    d.regs = [(r, "d", True) for r in s]
    carry = lambda i: "cin" if i == 0 else "c%d" % i
    for i in range(n):
        c = carry(i)
        d.equations.append("c%d = a%d & b%d # a%d & %s # b%d & %s;" % (i + 1, i, i, i, c, i, c))
    d.equations += ["s%d.d = a%d $ b%d $ %s;" % (i, i, i, carry(i)) for i in range(n)]
    d.equations.append("s%d.d = c%d;" % (n, n))
    d.vector("A", a)
    d.vector("B", b)
    d.verilog.append("  wire [%d:0] F = A + B + cin;" % n)
    d.verilog += ["  assign s%d_f = F[%d];" % (i, i) for i in range(n + 1)]
    return d


def comparison(n, which):
    d = Design("%s%d" % (which, n))
    a, b = names("a", n), names("b", n)
    d.inputs = a + b
    d.outputs = [which]
    d.equations += ["e%d = !(a%d $ b%d);" % (i, i, i) for i in range(n)]
    if which == "gt":
        d.equations.append("g0 = a0 & !b0;")
        d.equations += ["g%d = a%d & !b%d # e%d & g%d;" % (i, i, i, i, i - 1) for i in range(1, n)]
        d.equations.append("gt = g%d;" % (n - 1))
    else:
        d.equations.append("eq = " + " & ".join("e%d" % i for i in range(n)) + ";")
    d.vector("A", a)
    d.vector("B", b)
    d.verilog.append("  assign %s = A %s B;" % (which, ">" if which == "gt" else "=="))
    return d


def decoder(n):
    d = Design("decoder%d" % n)
    x = names("x", n)
    d.inputs = x + ["en"]
    d.outputs = names("y", 1 << n)
    for k in range(1 << n):
        lits = [("" if k >> i & 1 else "!") + x[i] for i in range(n)]
        d.equations.append("y%d = en & %s;" % (k, " & ".join(lits)))
    d.vector("X", x)
    d.verilog += ["  assign y%d = en & (X == %d);" % (k, k) for k in range(1 << n)]
    return d


def fsm(n):
    d = Design("fsm%d" % n)
    d.inputs = ["go"]
    s = names("s", n)
    d.regs = [(r, "d", True) for r in s]
    d.outputs = ["done"]
    count = 1 << n
    lines = ["SEQUENCED [%s] {" % ", ".join(reversed(s))]
    for k in range(count):
        # Numbers are hexadecimal unless prefixed: state numbers are written 'd'k.
        lines.append("  PRESENT 'd'%d IF go NEXT 'd'%d;" % (k, (5 * k + 3) % count))
        lines.append("            DEFAULT NEXT 'd'%d;" % k)
    lines.append("}")
    d.equations += lines
    d.equations.append("done = " + " & ".join(s) + ";")
    d.vector("S", s)
    d.verilog.append("  reg [%d:0] F;" % (n - 1))
    d.verilog.append("  always @* F = go ? (S * 5 + 3) : S;")
    d.verilog += ["  assign s%d_f = F[%d];" % (i, i) for i in range(n)]
    d.verilog.append("  assign done = &S;")
    return d


def random_sop(n):
    d = Design("random%d" % n)
    x = names("x", n)
    d.inputs = x
    d.outputs = names("y", 8)
    rng = random.Random(n)
    for y in d.outputs:
        products = []
        for _ in range(n):
            picked = sorted(rng.sample(range(n), min(n, rng.randint(3, 5))))
            products.append([("!" if rng.random() < 0.5 else "") + x[i] for i in picked])
        # One product a line: a source line has a length limit.
        d.equations.append("%s = %s;" % (y, "\n    # ".join(" & ".join(p) for p in products)))
        d.verilog.append("  assign %s = %s;" % (y, " | ".join(
            "(" + " & ".join(l.replace("!", "~") for l in p) + ")" for p in products)))
    return d


FAMILIES = {
    "count_d": lambda n: counter(n, "d"),
    "count_t": lambda n: counter(n, "t"),
    "shift": shift,
    "parity": parity,
    "adder": adder,
    "gt": lambda n: comparison(n, "gt"),
    "eq": lambda n: comparison(n, "eq"),
    "decoder": decoder,
    "fsm": fsm,
    "random": random_sop,
}


def drom_source(d, device):
    registered = bool(d.regs)
    lines = ["/* %s, generated by bench/family/gen_family.py. */" % d.name, "NAME %s;" % d.name, HEADER,
             "DEVICE %s;" % device]
    if registered:
        clk, rst = GLOBAL_PINS.get(device, ("", ""))
        lines += ["PIN %s = clk;" % clk, "PIN %s = rst;" % rst]
    lines += ["PIN = %s;" % i for i in d.inputs]
    lines += ["PIN = %s;" % r for r, _, pin in d.regs if pin]
    lines += ["PINNODE = %s;" % r for r, _, pin in d.regs if not pin]
    lines += ["PIN = %s;" % o for o in d.outputs]
    lines += d.equations
    for r, _, _ in d.regs:
        lines.append("%s.ck = clk;" % r)
        lines.append("%s.ar = rst;" % r)
    return "\n".join(lines).replace("PIN  =", "PIN =") + "\n"


def verilog_source(d):
    regs = [r for r, _, _ in d.regs]
    ports = ["input rst"] + ["input %s" % i for i in d.inputs] + ["input %s" % r for r in regs]
    ports += ["output %s_next" % r for r in regs] + ["output %s" % o for o in d.outputs]
    text = ["// %s, generated by bench/family/gen_family.py." % d.name,
            "module %s_next(%s);" % (d.name, ", ".join(ports))]
    text += ["  wire %s_f;" % r for r in regs]
    text += d.verilog
    text += ["  assign %s_next = !rst & %s_f;" % (r, r) for r in regs]
    text.append("endmodule")
    top_ports = (["input clk", "input rst"] if regs else []) + ["input %s" % i for i in d.inputs]
    top_ports += ["output reg %s" % r for r, _, pin in d.regs if pin] + ["output %s" % o for o in d.outputs]
    text.append("module %s(%s);" % (d.name, ", ".join(top_ports)))
    text += ["  reg %s;" % r for r, _, pin in d.regs if not pin]
    text += ["  wire %s_n;" % r for r in regs]
    conns = ([".rst(1'b0)"] + [".%s(%s)" % (i, i) for i in d.inputs] + [".%s(%s)" % (r, r) for r in regs]
             + [".%s_next(%s_n)" % (r, r) for r in regs] + [".%s(%s)" % (o, o) for o in d.outputs])
    text.append("  %s_next f(%s);" % (d.name, ", ".join(conns)))
    if regs:
        text.append("  always @(posedge clk or posedge rst)")
        text.append("    if (rst) begin %s end" % " ".join("%s <= 1'b0;" % r for r in regs))
        text.append("    else begin %s end" % " ".join("%s <= %s_n;" % (r, r) for r in regs))
    text.append("endmodule")
    return "\n".join(text) + "\n"


def generate(family, n, device, out_dir):
    d = FAMILIES[family](n)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "x.pld"), "w") as f:
        f.write(drom_source(d, device))
    with open(os.path.join(out_dir, "x.v"), "w") as f:
        f.write(verilog_source(d))
    return {"name": d.name, "inputs": d.inputs, "regs": d.regs, "outputs": d.outputs}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in FAMILIES:
        print("usage: gen_family.py %s N DEVICE OUT_DIR" % "|".join(FAMILIES), file=sys.stderr)
        return 2
    print(json.dumps(generate(sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
