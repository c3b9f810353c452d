#!/usr/bin/env python3
"""DROM designs of growing size for the QZV7100 fitter: an n-bit ripple adder and an n-bit
counter, each written as a designer would, with the carries as intermediate variables (the
compiler expands them into their users; none is declared as a node).

adder n: inputs a0..a(n-1), b0..b(n-1) and cin, outputs s0..s(n-1) and cout;
    c(i+1) = a_i & b_i # a_i & c_i # b_i & c_i (the majority), s_i = a_i $ b_i $ c_i.
counter n: D registers q0..q(n-1) clocked by clk with an asynchronous clear clr, counting
    while en is high, and the carry output cout; c0 = en, c(i+1) = c_i & q_i,
    q_i.d = q_i $ c_i, cout = c_n.

No pin carries a number: the fitter places every signal.
"""
import sys

HEADER = "PARTNO B1; REVISION A; DATE today; DESIGNER Bench; COMPANY Drom; ASSEMBLY none; LOCATION none;\n"


def carry(i, first):
    return first if i == 0 else "c%d" % i


def adder(n):
    lines = ["/* A %d-bit ripple adder, the carries written as majority terms. */" % n,
             "NAME adder%d;" % n, HEADER.rstrip("\n"),
             "PIN = [a0..%d];" % (n - 1), "PIN = [b0..%d];" % (n - 1), "PIN = cin;",
             "PIN = [s0..%d];" % (n - 1), "PIN = cout;"]
    for i in range(n):
        c = carry(i, "cin")
        lines.append("%s = a%d & b%d # a%d & %s # b%d & %s;" % (
            "cout" if i == n - 1 else "c%d" % (i + 1), i, i, i, c, i, c))
    for i in range(n):
        lines.append("s%d = a%d $ b%d $ %s;" % (i, i, i, carry(i, "cin")))
    return "\n".join(lines) + "\n"


def counter(n):
    lines = ["/* A %d-bit counter of D registers, the carries written as products. */" % n,
             "NAME counter%d;" % n, HEADER.rstrip("\n"),
             "PIN = clk;", "PIN = clr;", "PIN = en;", "PIN = [q0..%d];" % (n - 1), "PIN = cout;"]
    for i in range(n):
        lines.append("%s = %s & q%d;" % ("cout" if i == n - 1 else "c%d" % (i + 1), carry(i, "en"), i))
    for i in range(n):
        lines.append("q%d.d = q%d $ %s;" % (i, i, carry(i, "en")))
    lines += ["[q0..%d].ck = clk;" % (n - 1), "[q0..%d].ar = clr;" % (n - 1)]
    return "\n".join(lines) + "\n"


FAMILIES = {"adder": adder, "counter": counter}

# The largest member worth trying: the device has 32 macrocell pins and 4 dedicated inputs.
LARGEST = {"adder": 11, "counter": 32}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in FAMILIES:
        print("usage: families.py adder|counter N", file=sys.stderr)
        return 2
    sys.stdout.write(FAMILIES[sys.argv[1]](int(sys.argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
