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

Designs as a designer writes them (active-low pins declared with "!", whose Verilog ports are
the pins' levels):
  updown   n-bit loadable up/down counter (D registers on pins): ld (active-low) loads d_i,
           else en counts up (up high) or down; tc, the carry or borrow out while counting.
  regfile  16 words of n bits, buried D registers: w_k.d = we & (wa == k) ? din : w_k, we
           active-low; dout, the word ra, through a 16-way multiplexer.
  debounce a push button btn (active-low) sampled every clock into smp, shifted into a 4-stage
           history on each tick of a free-running n-bit prescaler; the output register db
           goes high once the history is all 1 at a tick, low once it is all 0.
  gray     n-bit Gray code counter (n >= 3) with count enable, on pins, and a buried parity
           register: at even parity g0 flips, at odd the bit left of the lowest 1.
  lfsr     n-stage XNOR shift register with enable, maximal-length taps (LFSR_TAPS); the
           first eight stages on pins.
  barrel   n inputs (a power of two) rotated left by s (log2 n bits), one stage per bit of s.
  mult     n x n multiplier, combinational: partial products added row by row by full and
           half adders written as intermediate variables; p, 2n bits.
  bcd      n decades of 4 D registers each, on pins, counting 0..9 with count enable en; a
           decade steps when every lower one holds 9; co, the carry out.
  onehot   one-hot sequencer of n states (n >= 3): idle to state 1 on go, on through the
           states on each step, from the last back to idle; abort (active-low) returns to
           idle. Idle is held inverted (s0n) so that the cleared registers are idle; the last
           state on a pin; busy and odd (in an odd-numbered state) decoded.
  prio     priority encoder of n requests r_i (active-low): y, the number of the highest
           request, while en; gs (active-low), an enabled request is present.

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
        self.active_low = set()   # pins declared with "!": the name is true while the pin is low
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


# ---------------------------------------------------------------- designs as a designer writes them
# Control pins are active-low where a part would have them so (load, write enable, a push
# button, requests, a group signal), with enables; each Verilog meaning says what the design
# does (arithmetic, shifts, loops), not how its equations are written.

def wrap(terms, op):
    """terms joined by op, eight to a line (a source line has a length limit)."""
    chunks = [(" %s " % op).join(terms[i:i + 8]) for i in range(0, len(terms), 8)]
    return ("\n    %s " % op).join(chunks)


def decode(bits, k):
    """The product that is true when the bits (LSB first) hold k."""
    return " & ".join(("" if k >> i & 1 else "!") + b for i, b in enumerate(bits))


def updown(n):
    d = Design("updown%d" % n)
    data = names("d", n)
    d.inputs = ["ld", "en", "up"] + data
    d.active_low = {"ld"}
    q = names("q", n)
    d.regs = [(r, "d", True) for r in q]
    d.outputs = ["tc"]
    # u_i: counting up and every bit below i is 1; w_i: counting down and every bit below i is 0.
    d.equations += ["u0 = en & up;", "w0 = en & !up;"]
    for i in range(n):
        d.equations += ["u%d = u%d & q%d;" % (i + 1, i, i), "w%d = w%d & !q%d;" % (i + 1, i, i)]
    d.equations += ["q%d.d = ld & d%d # !ld & (q%d $ (u%d # w%d));" % (i, i, i, i, i) for i in range(n)]
    d.equations.append("tc = u%d # w%d;" % (n, n))
    d.vector("Q", q)
    d.vector("D", data)
    # ld is the pin's level: low loads.
    d.verilog.append("  wire [%d:0] F = !ld ? D : !en ? Q : up ? Q + 1'b1 : Q - 1'b1;" % (n - 1))
    d.verilog += ["  assign q%d_f = F[%d];" % (i, i) for i in range(n)]
    d.verilog.append("  assign tc = en & (up ? &Q : ~|Q);")
    return d


def regfile(n):
    """16 words of n bits."""
    d = Design("regfile%d" % n)
    din, wa, ra = names("din", n), names("wa", 4), names("ra", 4)
    d.inputs = ["we"] + wa + din + ra
    d.active_low = {"we"}
    d.outputs = names("dout", n)
    bits = ["w%db%d" % (k, j) for k in range(16) for j in range(n)]
    d.regs = [(r, "d", False) for r in bits]
    for k in range(16):
        d.equations.append("wr%d = we & %s;" % (k, decode(wa, k)))
        d.equations += ["w%db%d.d = wr%d & din%d # !wr%d & w%db%d;" % (k, j, k, j, k, k, j) for j in range(n)]
    d.equations += ["rd%d = %s;" % (k, decode(ra, k)) for k in range(16)]
    d.equations += ["dout%d = %s;" % (j, wrap(["rd%d & w%db%d" % (k, k, j) for k in range(16)], "#"))
                    for j in range(n)]
    d.vector("MEM", bits)  # word k in bits k*n .. k*n + n - 1
    d.vector("WA", wa)
    d.vector("RA", ra)
    d.vector("DIN", din)
    width = 16 * n
    d.verilog.append("  wire [%d:0] MASK = {{%d{1'b0}}, {%d{1'b1}}} << (WA * %d);" % (width - 1, width - n, n, n))
    d.verilog.append("  wire [%d:0] DATA = {{%d{1'b0}}, DIN} << (WA * %d);" % (width - 1, width - n, n))
    # we is the pin's level: low writes.
    d.verilog.append("  wire [%d:0] F = !we ? (MEM & ~MASK) | DATA : MEM;" % (width - 1))
    d.verilog += ["  assign %s_f = F[%d];" % (r, i) for i, r in enumerate(bits)]
    d.verilog.append("  wire [%d:0] DOUT = MEM >> (RA * %d);" % (width - 1, n))
    d.verilog += ["  assign dout%d = DOUT[%d];" % (j, j) for j in range(n)]
    return d


def debounce(n):
    """A push button (low while pressed) debounced on an n-bit prescaler's tick."""
    d = Design("debounce%d" % n)
    d.inputs = ["btn"]
    d.active_low = {"btn"}
    p, h = names("p", n), names("h", 4)
    d.regs = [(r, "d", False) for r in p + ["smp"] + h] + [("db", "d", True)]
    # The prescaler counts every clock; tick is its last count.
    d.equations.append("c1 = p0;")
    d.equations += ["c%d = c%d & p%d;" % (i + 1, i, i) for i in range(1, n)]
    d.equations.append("tick = c%d;" % n)
    d.equations.append("p0.d = !p0;")
    d.equations += ["p%d.d = p%d $ c%d;" % (i, i, i) for i in range(1, n)]
    # The button sampled every clock, then shifted into the history on each tick.
    d.equations.append("smp.d = btn;")
    d.equations.append("h0.d = tick & smp # !tick & h0;")
    d.equations += ["h%d.d = tick & h%d # !tick & h%d;" % (k, k - 1, k) for k in range(1, 4)]
    # The output follows the history once it has held four ticks.
    d.equations.append("db.d = tick & h0 & h1 & h2 & h3 # db & !(tick & !h0 & !h1 & !h2 & !h3);")
    d.vector("P", p)
    d.vector("H", h)
    d.verilog.append("  wire tick = &P;")
    d.verilog.append("  wire [%d:0] PN = P + 1'b1;" % (n - 1))
    d.verilog += ["  assign p%d_f = PN[%d];" % (i, i) for i in range(n)]
    d.verilog.append("  assign smp_f = !btn;")
    d.verilog.append("  wire [3:0] HN = tick ? {H[2:0], smp} : H;")
    d.verilog += ["  assign h%d_f = HN[%d];" % (k, k) for k in range(4)]
    d.verilog.append("  assign db_f = tick && H == 4'hf ? 1'b1 : tick && H == 4'h0 ? 1'b0 : db;")
    return d


def gray(n):
    """An n-bit Gray code counter (n >= 3) with count enable, keeping the count's parity."""
    d = Design("gray%d" % n)
    d.inputs = ["en"]
    g = names("g", n)
    d.regs = [(r, "d", True) for r in g] + [("par", "d", False)]
    # Every step flips one bit, so par (the parity of the code) flips with each count. At even
    # parity g0 flips; at odd parity the bit left of the lowest 1, or the top bit when that 1
    # is one of the two top bits (or there is none).
    d.equations.append("odd = en & par;")
    d.equations.append("z1 = !g0;")
    d.equations += ["z%d = z%d & !g%d;" % (i + 1, i, i) for i in range(1, n - 2)]
    d.equations.append("t0 = en & !par;")
    d.equations.append("t1 = odd & g0;")
    d.equations += ["t%d = odd & g%d & z%d;" % (i, i - 1, i - 1) for i in range(2, n - 1)]
    d.equations.append("t%d = odd & z%d;" % (n - 1, n - 2))
    d.equations += ["g%d.d = g%d $ t%d;" % (i, i, i) for i in range(n)]
    d.equations.append("par.d = par $ en;")
    d.vector("G", g)
    d.verilog.append("  wire [%d:0] LOW = G & (~G + 1'b1);" % (n - 1))
    d.verilog.append("  wire [%d:0] STEP = !par ? 1 : G[%d:0] == 0 ? %d'd1 << %d : LOW << 1;" % (
        n - 1, n - 3, n, n - 1))
    d.verilog.append("  wire [%d:0] F = en ? G ^ STEP : G;" % (n - 1))
    d.verilog += ["  assign g%d_f = F[%d];" % (i, i) for i in range(n)]
    d.verilog.append("  assign par_f = par ^ en;")
    return d


# Maximal-length feedback taps (stages counted from 1) for an XNOR shift register.
LFSR_TAPS = {4: (4, 3), 8: (8, 6, 5, 4), 12: (12, 6, 4, 1), 16: (16, 15, 13, 4), 20: (20, 17),
             24: (24, 23, 22, 17), 32: (32, 22, 2, 1), 48: (48, 47, 21, 20), 64: (64, 63, 61, 60),
             96: (96, 94, 49, 47), 128: (128, 126, 101, 99)}


def lfsr(n):
    """An n-stage XNOR shift register with enable (the all-0 clear state is on its cycle); the
    first eight stages on pins."""
    d = Design("lfsr%d" % n)
    d.inputs = ["en"]
    q = names("q", n)
    d.regs = [(r, "d", i < 8) for i, r in enumerate(q)]
    taps = LFSR_TAPS[n]
    d.equations.append("fb = !(%s);" % " $ ".join("q%d" % (t - 1) for t in taps))
    d.equations.append("q0.d = en & fb # !en & q0;")
    d.equations += ["q%d.d = en & q%d # !en & q%d;" % (i, i - 1, i) for i in range(1, n)]
    d.vector("Q", q)
    mask = sum(1 << (t - 1) for t in taps)
    d.verilog.append("  wire fb = ~^(Q & %d'h%x);" % (n, mask))
    d.verilog.append("  wire [%d:0] F = en ? {Q[%d:0], fb} : Q;" % (n - 1, n - 2))
    d.verilog += ["  assign q%d_f = F[%d];" % (i, i) for i in range(n)]
    return d


def barrel(n):
    """y = x rotated left by s, n a power of two, one stage of 2^j per bit s_j."""
    d = Design("barrel%d" % n)
    k = n.bit_length() - 1
    x, s, y = names("x", n), names("s", k), names("y", n)
    d.inputs = x + s
    d.outputs = y
    stage = lambda j, i: x[i] if j == 0 else y[i] if j == k else "r%dn%d" % (j, i)
    for j in range(k):
        d.equations += ["%s = s%d & %s # !s%d & %s;" % (stage(j + 1, i), j, stage(j, (i - (1 << j)) % n), j,
                                                       stage(j, i)) for i in range(n)]
    d.vector("X", x)
    d.vector("S", s)
    d.verilog.append("  wire [%d:0] XX = {X, X} << S;" % (2 * n - 1))
    d.verilog += ["  assign y%d = XX[%d];" % (i, n + i) for i in range(n)]
    return d


def multiplier(n):
    """p = a x b, n x n bits: the partial products added row by row, full and half adders."""
    d = Design("mult%d" % n)
    a, b = names("a", n), names("b", n)
    d.inputs = a + b
    d.outputs = names("p", 2 * n)
    acc = {}  # weight -> the name of the sum so far
    for i in range(n):
        carry = None
        for j in range(n):
            pp = "m%dx%d" % (i, j)
            d.equations.append("%s = a%d & b%d;" % (pp, j, i))
            w = i + j
            ops = [o for o in (acc.get(w), pp, carry) if o]
            if len(ops) == 1:
                acc[w], carry = ops[0], None
                continue
            sum_, carry = "s%dx%d" % (i, j), "c%dx%d" % (i, j)
            d.equations.append("%s = %s;" % (sum_, " $ ".join(ops)))
            if len(ops) == 2:
                d.equations.append("%s = %s & %s;" % (carry, ops[0], ops[1]))
            else:
                d.equations.append("%s = %s & %s # %s & %s # %s & %s;" % (
                    carry, ops[0], ops[1], ops[0], ops[2], ops[1], ops[2]))
            acc[w] = sum_
        if carry:
            acc[i + n] = carry
    d.equations += ["p%d = %s;" % (w, acc[w]) for w in range(2 * n)]
    d.vector("A", a)
    d.vector("B", b)
    d.verilog.append("  wire [%d:0] P = A * B;" % (2 * n - 1))
    d.verilog += ["  assign p%d = P[%d];" % (w, w) for w in range(2 * n)]
    return d


def bcd(n):
    """n decades counting 0..9 each, the carry rippling on, with count enable and carry out."""
    d = Design("bcd%d" % n)
    d.inputs = ["en"]
    d.outputs = ["co"]
    q = lambda k, b: "d%dq%d" % (k, b)
    d.regs = [(q(k, b), "d", True) for k in range(n) for b in range(4)]
    d.equations.append("e0 = en;")
    for k in range(n):
        d.equations.append("nine%d = %s & !%s & !%s & %s;" % (k, q(k, 0), q(k, 1), q(k, 2), q(k, 3)))
        d.equations.append("e%d = e%d & nine%d;" % (k + 1, k, k))
        for bit in range(4):
            below = " & ".join(q(k, i) for i in range(bit))
            step = ("!" + q(k, 0)) if bit == 0 else "(%s $ %s)" % (q(k, bit), below)
            d.equations.append("%s.d = e%d & !nine%d & %s # !e%d & %s;" % (q(k, bit), k, k, step, k, q(k, bit)))
    d.equations.append("co = e%d;" % n)
    d.verilog.append("  wire E0 = en;")
    for k in range(n):
        d.vector("V%d" % k, [q(k, b) for b in range(4)])
        d.verilog.append("  wire E%d = E%d & V%d == 4'd9;" % (k + 1, k, k))
        d.verilog.append("  wire [3:0] N%d = !E%d ? V%d : V%d == 4'd9 ? 4'd0 : V%d + 4'd1;" % (k, k, k, k, k))
        d.verilog += ["  assign %s_f = N%d[%d];" % (q(k, b), k, b) for b in range(4)]
    d.verilog.append("  assign co = E%d;" % n)
    return d


def onehot(n):
    """A one-hot sequencer of n states (n >= 3): idle (state 0) to state 1 on go, on through
    the states on each step, from the last back to idle; abort (low) returns to idle. Idle is
    kept inverted (s0n), so the cleared registers are idle."""
    d = Design("onehot%d" % n)
    d.inputs = ["go", "step", "abort"]
    d.active_low = {"abort"}
    d.outputs = ["busy", "odd"]
    s = ["s0n"] + ["s%d" % k for k in range(1, n)]
    d.regs = [(r, "d", k == n - 1) for k, r in enumerate(s)]
    d.equations.append("s0 = !s0n;")
    d.equations.append("s0n.d = !(abort # s0 & !go # s%d);" % (n - 1))
    d.equations.append("s1.d = !abort & (s0 & go # s1 & !step);")
    d.equations += ["s%d.d = !abort & (s%d & step # s%d & !step);" % (k, k - 1, k) for k in range(2, n - 1)]
    d.equations.append("s%d.d = !abort & s%d & step;" % (n - 1, n - 2))
    d.equations.append("busy = s0n;")
    d.equations.append("odd = %s;" % wrap(["s%d" % k for k in range(1, n, 2)], "#"))
    d.vector("S", ["~s0n"] + s[1:])
    # L: the condition on which each state is left, to the next one round the ring.
    d.verilog.append("  wire [%d:0] L = {1'b1, {%d{step}}, go};" % (n - 1, n - 2))
    d.verilog.append("  wire [%d:0] M = S & L;" % (n - 1))
    # abort is the pin's level: low aborts.
    d.verilog.append("  wire [%d:0] N = !abort ? %d'd1 : S & ~L | {M[%d:0], M[%d]};" % (n - 1, n, n - 2, n - 1))
    d.verilog.append("  assign s0n_f = !N[0];")
    d.verilog += ["  assign s%d_f = N[%d];" % (k, k) for k in range(1, n)]
    d.verilog.append("  assign busy = !S[0];")
    d.verilog.append("  assign odd = |(S & {%d{2'b10}});" % ((n + 1) // 2))
    return d


def priority(n):
    """The highest of n requests (low while requesting) as its number, with an enable, and the
    group signal gs (low while an enabled request is present)."""
    d = Design("prio%d" % n)
    r = names("r", n)
    k = max(1, (n - 1).bit_length())
    d.inputs = r + ["en"]
    d.outputs = names("y", k) + ["gs"]
    d.active_low = set(r) | {"gs"}
    # a_i: no request above i; h_i: request i is the highest.
    d.equations.append("a%d = !r%d;" % (n - 2, n - 1))
    d.equations += ["a%d = a%d & !r%d;" % (i, i + 1, i + 1) for i in range(n - 3, -1, -1)]
    d.equations.append("h%d = r%d;" % (n - 1, n - 1))
    d.equations += ["h%d = r%d & a%d;" % (i, i, i) for i in range(n - 1)]
    d.equations += ["y%d = en & (%s);" % (bit, wrap(["h%d" % i for i in range(n) if i >> bit & 1], "#"))
                    for bit in range(k)]
    d.equations.append("gs = en & (%s);" % wrap(r, "#"))
    # The pins' levels: a request pulls its pin low, and so does gs.
    d.verilog.append("  wire [%d:0] R = ~{%s};" % (n - 1, ", ".join(reversed(r))))
    d.verilog.append("  reg [%d:0] Y;" % (k - 1))
    d.verilog.append("  integer i;")
    d.verilog.append("  always @* begin Y = 0; for (i = 0; i < %d; i = i + 1) if (R[i]) Y = i; end" % n)
    d.verilog += ["  assign y%d = en & Y[%d];" % (bit, bit) for bit in range(k)]
    d.verilog.append("  assign gs = !(en & |R);")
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
    # Designs as a designer writes them.
    "updown": updown,
    "regfile": regfile,
    "debounce": debounce,
    "gray": gray,
    "lfsr": lfsr,
    "barrel": barrel,
    "mult": multiplier,
    "bcd": bcd,
    "onehot": onehot,
    "prio": priority,
}


def drom_source(d, device):
    registered = bool(d.regs)
    lines = ["/* %s, generated by bench/family/gen_family.py. */" % d.name, "NAME %s;" % d.name, HEADER,
             "DEVICE %s;" % device]
    if registered:
        clk, rst = GLOBAL_PINS.get(device, ("", ""))
        lines += ["PIN %s = clk;" % clk, "PIN %s = rst;" % rst]
    low = lambda name: ("!" if name in d.active_low else "") + name
    lines += ["PIN = %s;" % low(i) for i in d.inputs]
    lines += ["PIN = %s;" % r for r, _, pin in d.regs if pin]
    lines += ["PINNODE = %s;" % r for r, _, pin in d.regs if not pin]
    lines += ["PIN = %s;" % low(o) for o in d.outputs]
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
