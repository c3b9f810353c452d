#!/usr/bin/env python3
"""Writes the simulation models of the "aprim.lib" cells from the cell table
cells/cells.txt: verilog/aprim_cells.v (one module per cell, the register primitives
PRIM_DFF, PRIM_DFFE, PRIM_TFF, PRIM_TFFE and PRIM_LATCH) and vhdl/qrnl_vtl.vhd (library
qrnl_vtl: package VCOMPONENTS and one entity per cell). Cell names, port names and port
order come from the table, so the models follow it; a test of the synthesis kit checks
that both files still match the table. Run it in this directory after changing the
table; the files are kept in the repository so that a build needs no Python.

Behaviour of the cells, as the timing model ties them:
- gates: their expression in the table; each has a parameter TPD (Verilog), the delay
  of its output, 0 by default (the SDF file annotates the specify paths instead);
- registers: AR (reset) and AS (set) act on their level and are active high, AR
  winning; CE is an active-high clock enable (a latch is open while EN and CE are high);
  the clock is the rising edge; a register powers up at 0;
- TRI: Q follows A while EN is high and floats otherwise; BIBUF: PAD (the pin) follows A
  while EN is high and floats otherwise, and Q carries the value read back from PAD
  (whoever drives the pin), never driving A or EN; TBUF and OBUF drive PAD; IBUF and
  CLKBUF pass PAD to Q.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def read_cells():
    """The aprim rows of the table, in table order, as (name, kind, outputs, inputs, info)."""
    cells = []
    with open(os.path.join(HERE, "cells", "cells.txt")) as table:
        for line in table:
            words = line.split()
            if not words or words[0].startswith("#") or len(words) < 3:
                continue
            if "aprim" not in words[1].split(","):
                continue
            row = words[0]
            if row == "gate":
                name, out = words[2], words[5]
                expr = " ".join(words[7:])
                inputs = []
                for term in expr.split("+"):
                    for lit in term.split("*"):
                        lit = lit.strip().lstrip("!")
                        if lit and not lit.startswith("CONST") and lit not in inputs:
                            inputs.append(lit)
                inputs.sort(key=lambda p: (len(p), p))
                cells.append((name, "gate", [out], inputs, expr))
            elif row == "gates":
                stem, low, high, op = words[2], int(words[3]), int(words[4]), words[5]
                for n in range(low, high + 1):
                    inputs = ["A%d" % i for i in range(1, n + 1)]
                    cells.append(("%s%d" % (stem, n), "gates", ["Q"], inputs, op))
            elif row == "register":
                name, kind, clock, clockpin, reset, set_, ce, oe, data, q = words[2:12]
                assert (reset, set_, ce, oe) == ("AR", "AS", "CE", "*"), name
                cells.append((name, kind, [q], [data, clockpin, "AR", "AS", "CE"], clock))
            elif row == "tri":
                name, a, en, q = words[2:6]
                cells.append((name, "tri", [q], [a, en], None))
            elif row == "buffer":
                name, kind, a, q, pad, en = words[2:8]
                cells.append((name, kind, [q, pad], [a, en], None))
    return cells


def sop(expr, negate, and_op, or_op, not_op, one, zero):
    """An expression of the table (!, * and +) in a target language."""
    if expr == "CONST1":
        return one
    if expr == "CONST0":
        return zero
    terms = []
    for term in expr.split("+"):
        lits = []
        for lit in term.split("*"):
            lit = lit.strip()
            lits.append(not_op + lit[1:] if lit.startswith("!") else lit)
        terms.append(and_op.join(lits))
    text = or_op.join("(%s)" % t if len(terms) > 1 and "*" in expr else t for t in terms)
    return text


# ---------------------------------------------------------------------------- Verilog

V_HEAD = """// Simulation models of the "aprim.lib" cells, the cells that the fitter's Verilog timing
// model instantiates (written by data/make_cell_models.py from data/cells/cells.txt).
// Ports are those of the library; gates take their output first and then their inputs,
// so a model may connect them by position. Every gate has a parameter TPD, the delay of
// its output (0 unless the model sets it with defparam). The specify blocks hold a path
// for every IOPATH of the model's SDF file, with zero delays until it is annotated
// (iverilog -gspecify).
// Registers: AR and AS are active high and act on their level, AR winning; CE is an
// active-high clock enable; a register loads at the rising clock edge, from 0 to 1 (a clock
// leaving or reaching an unknown level loads nothing), and powers up at 0.
// The primitives PRIM_DFF, PRIM_DFFE, PRIM_TFF, PRIM_TFFE (Q, D or T, CLK, AR, AS[, CE])
// and PRIM_LATCH (Q, D, EN, AR, AS, CE) hold that behaviour; being primitives, they may be
// instantiated with or without an instance name. Where a control is unknown (x), as while
// a bench sets its inputs one by one at time 0, a change of the data, of the enable, of a
// clock to or from x, or a released control leaves the state as it is; an active reset or
// set always acts.
`timescale 1ns / 1ns

"""

# Rows shared by the register primitives: the controls act on their level (level rows win
# over edge rows), and no change of data, enable, falling clock or a released control
# alters the state by itself.
V_LEVEL_ROWS = """     ?   ?   1   ?  {ce} : ? : 0;
     ?   ?   0   1  {ce} : ? : 1;
"""
V_QUIET_ROWS = """     ?   n   ?   ?  {ce} : ? : -;
     *   ?   ?   ?  {ce} : ? : -;
     ?   ?   n   ?  {ce} : ? : -;
     ?   ?   ?   n  {ce} : ? : -;
"""


def v_register_prim(name, toggle, enable):
    ports = ["Q", "T" if toggle else "D", "CLK", "AR", "AS"] + (["CE"] if enable else [])
    ce = " ?" if enable else ""
    rows = V_LEVEL_ROWS.format(ce=ce)
    if toggle:
        on = " 1" if enable else ""
        rows += "     1   r   0   0  %s : 0 : 1;\n" % on
        rows += "     1   r   0   0  %s : 1 : 0;\n" % on
        rows += "     0   p   0   0  %s : ? : -;\n" % ce
    else:
        on = " 1" if enable else ""
        rows += "     0   r   0   0  %s : ? : 0;\n" % on
        rows += "     1   r   0   0  %s : ? : 1;\n" % on
    # A clock that leaves or reaches an unknown level (a clock through a gate taking its
    # first value at time 0) gives no rising edge, as in the VHDL cells: the state stays,
    # also while the reset and set are still unknown (at time 0 they may reach their
    # levels after the clock, through slower gates); an active one still acts.
    rows += "     ? (0x)  ?   ?  %s : ? : -;\n" % ce
    rows += "     ? (x1)  ?   ?  %s : ? : -;\n" % ce
    if enable:
        rows += "     ?   p   0   0   0 : ? : -;\n"
        rows += "     ?   ?   ?   ?   * : ? : -;\n"
    rows += V_QUIET_ROWS.format(ce=ce)
    head = "  //  %s CLK  AR  AS%s : Q : Q+\n" % (ports[1], "  CE" if enable else "")
    return ("primitive %s (%s);\n  output Q;\n  reg Q;\n  input %s;\n  initial Q = 1'b0;\n"
            "  table\n%s%s  endtable\nendprimitive\n\n" % (
                name, ", ".join(ports), ", ".join(ports[1:]), head, rows))


V_LATCH_PRIM = """primitive PRIM_LATCH (Q, D, EN, AR, AS, CE);
  output Q;
  reg Q;
  input D, EN, AR, AS, CE;
  initial Q = 1'b0;
  table
  //  D  EN  AR  AS  CE : Q : Q+
      ?   ?   1   ?   ? : ? : 0;
      ?   ?   0   1   ? : ? : 1;
      0   1   0   0   1 : ? : 0;
      1   1   0   0   1 : ? : 1;
      ?   0   0   0   ? : ? : -;
      ?   ?   0   0   0 : ? : -;
      0   ?   0   0   ? : 0 : 0;
      1   ?   0   0   ? : 1 : 1;
      ?   ?   n   ?   ? : ? : -;
      ?   ?   ?   n   ? : ? : -;
      *   ?   ?   ?   ? : ? : -;
      ?   *   ?   ?   ? : ? : -;
      ?   ?   ?   ?   * : ? : -;
  endtable
endprimitive

"""


def v_module(cell):
    name, kind, outs, ins, info = cell
    raw_outs, raw_ins = outs, ins
    outs = [p for p in outs if p != "*"]
    ins = [p for p in ins if p != "*"]
    lines = []
    if kind in ("gate", "gates"):
        ports = outs + ins
        lines.append("module %s (%s);" % (name, ", ".join(ports)))
        lines.append("  parameter TPD = 0;")
        lines.append("  output %s;" % outs[0])
        if ins:
            lines.append("  input %s;" % ", ".join(ins))
        if kind == "gates":
            op = {"and": " & ", "or": " | ", "nand": " & ", "nor": " | "}[info]
            body = op.join(ins)
            if info in ("nand", "nor"):
                body = "~(%s)" % body
        else:
            body = sop(info, False, " & ", " | ", "~", "1'b1", "1'b0")
        lines.append("  assign #TPD %s = %s;" % (outs[0], body))
        paths = ["    (%s => %s) = 0;" % (i, outs[0]) for i in ins]
    elif kind in ("DG", "TG", "LG"):
        ports = outs + ins
        lines.append("module %s (%s);" % (name, ", ".join(ports)))
        lines.append("  output %s;" % outs[0])
        lines.append("  input %s;" % ", ".join(ins))
        prim = {"DG": "PRIM_DFFE", "TG": "PRIM_TFFE", "LG": "PRIM_LATCH"}[kind]
        lines.append("  %s state (%s);" % (prim, ", ".join(ports)))
        data, clock = ins[0], ins[1]
        q = outs[0]
        data_expr = data if kind != "TG" else "~%s" % q
        paths = ["    (posedge %s => (%s +: %s)) = (0, 0);" % (clock, q, data_expr),
                 "    (posedge AR => (%s +: 1'b0)) = (0, 0);" % q,
                 "    (posedge AS => (%s +: 1'b1)) = (0, 0);" % q,
                 "    $setup(%s, posedge %s, 0);" % (data, clock),
                 "    $hold(posedge %s, %s, 0);" % (clock, data)]
    else:
        # Drivers and pad buffers: outputs first (Q, then PAD), then A and EN.
        q, pad = raw_outs if kind != "tri" else (outs[0], "*")
        a, en = raw_ins
        if kind in ("I_BUF", "CLK_BUF"):
            ports, inputs, drives = [q, pad], [pad], [(q, pad, None)]
        elif kind == "O_BUF":
            ports, inputs, drives = [pad, a], [a], [(pad, a, None)]
        elif kind == "TS_BUF":
            ports, inputs, drives = [pad, a, en], [a, en], [(pad, a, en)]
        elif kind == "BI_BUF":
            ports, inputs, drives = [q, a, en, pad], [a, en], [(pad, a, en), (q, pad, None)]
        else:  # tri
            ports, inputs, drives = [q, a, en], [a, en], [(q, a, en)]
        lines.append("module %s (%s);" % (name, ", ".join(ports)))
        outputs = [d[0] for d in drives]
        for p in ports:
            if p in inputs:
                lines.append("  input %s;" % p)
            elif kind == "BI_BUF" and p == pad:
                lines.append("  inout %s;" % p)
            else:
                lines.append("  output %s;" % p)
        for index, (out, src, enable) in enumerate(drives):
            if kind == "BI_BUF" and src == pad:
                # The read-back passes the pin's level on, Z included (a buf would give X).
                lines.append("  assign %s = %s;" % (out, src))
            elif enable:
                lines.append("  bufif1 drive%d (%s, %s, %s);" % (index, out, src, enable))
            else:
                lines.append("  buf drive%d (%s, %s);" % (index, out, src))
        paths = ["    (%s => %s) = 0;" % (i, o) for i in inputs for o in outputs]
    text = "\n".join(lines) + "\n"
    if paths:
        text += "  specify\n" + "\n".join(paths) + "\n  endspecify\n"
    return text + "endmodule\n\n"


def verilog(cells):
    text = V_HEAD
    text += v_register_prim("PRIM_DFF", False, False)
    text += v_register_prim("PRIM_DFFE", False, True)
    text += v_register_prim("PRIM_TFF", True, False)
    text += v_register_prim("PRIM_TFFE", True, True)
    text += V_LATCH_PRIM
    for cell in cells:
        text += v_module(cell)
    return text.rstrip("\n") + "\n"


# ---------------------------------------------------------------------------- VHDL

VHD_HEAD = """-- Library qrnl_vtl: simulation models of the "aprim.lib" cells, the cells that the
-- fitter's VHDL model instantiates (written by data/make_cell_models.py from
-- data/cells/cells.txt). Package VCOMPONENTS declares a component per cell; each cell
-- is an entity of the same name and ports. Analyse it with
--   ghdl -a --work=qrnl_vtl qrnl_vtl.vhd
-- Registers: AR and AS are active high and act on their level, AR winning; CE is an
-- active-high clock enable; a register loads at the rising clock edge (a latch is open
-- while EN and CE are high, and takes no data still uninitialised, 'U') and powers up at
-- 0; its output follows after treg.
-- Drivers: Q (PAD of BIBUF) follows A after ttri while EN is high and floats after
-- ttxz when it is low (ttzx is accepted for the model's generic maps, not used); Q of
-- BIBUF is the value read back from PAD.
-- The models check function; the SDF delays need VITAL models, which these are not.
"""

VHD_GENERICS = {
    "register": "GENERIC (data_pin : STRING := \"D\"; treg, trsu, trh, trpr, trcl : TIME := 0 ns);",
    "driver": "GENERIC (ttri, ttxz, ttzx : TIME := 0 ns);",
}


def vhd_interface(cell):
    name, kind, outs, ins, info = cell
    if kind not in ("TS_BUF", "BI_BUF", "O_BUF", "I_BUF", "CLK_BUF"):
        outs = [p for p in outs if p != "*"]
        ins = [p for p in ins if p != "*"]
    generic = None
    if kind in ("DG", "TG", "LG"):
        generic = VHD_GENERICS["register"]
        groups = [(outs, "OUT"), (ins, "IN")]
    elif kind in ("tri", "TS_BUF", "BI_BUF"):
        generic = VHD_GENERICS["driver"]
        if kind == "BI_BUF":
            groups = [([outs[0]], "OUT"), (ins, "IN"), ([outs[1]], "INOUT")]
        elif kind == "TS_BUF":
            groups = [([outs[1]], "OUT"), (ins, "IN")]
        else:
            groups = [(outs, "OUT"), (ins, "IN")]
    elif kind == "O_BUF":
        groups = [([outs[1]], "OUT"), ([ins[0]], "IN")]
    elif kind in ("I_BUF", "CLK_BUF"):
        groups = [([outs[0]], "OUT"), ([outs[1]], "IN")]
    else:
        groups = [(outs, "OUT")] + ([(ins, "IN")] if ins else [])
    ports = "; ".join("%s : %s std_logic" % (", ".join(p), mode) for p, mode in groups)
    return generic, "PORT (%s);" % ports


def vhd_body(cell):
    name, kind, outs, ins, info = cell
    if kind not in ("TS_BUF", "BI_BUF", "O_BUF", "I_BUF", "CLK_BUF"):
        outs = [p for p in outs if p != "*"]
        ins = [p for p in ins if p != "*"]
    if kind == "gates":
        op = {"and": " AND ", "or": " OR ", "nand": " AND ", "nor": " OR "}[info]
        body = op.join(ins)
        if info in ("nand", "nor"):
            body = "NOT (%s)" % body
        return "  %s <= %s;\n" % (outs[0], body)
    if kind == "gate":
        return "  %s <= %s;\n" % (outs[0], sop(info, False, " AND ", " OR ", "NOT ", "'1'", "'0'"))
    if kind in ("DG", "TG", "LG"):
        data, clock = ins[0], ins[1]
        q = outs[0]
        if kind == "LG":
            sens = ", ".join(ins)
            # Data not yet computed ('U', its gates still settling at time 0) leaves the
            # power-up state, as in the Verilog primitive.
            load = "ELSIF %s = '1' AND CE = '1' AND %s /= 'U' THEN\n      state := %s;" % (clock, data, data)
        else:
            sens = "%s, AR, AS" % clock
            update = "NOT state" if kind == "TG" else data
            cond = "rising_edge(%s) AND CE = '1'" % clock
            if kind == "TG":
                cond += " AND %s = '1'" % data
            load = "ELSIF %s THEN\n      state := %s;" % (cond, update)
        return ("  PROCESS (%s)\n    VARIABLE state : std_logic := '0';\n  BEGIN\n"
                "    IF AR = '1' THEN\n      state := '0';\n    ELSIF AS = '1' THEN\n"
                "      state := '1';\n    %s\n    END IF;\n    %s <= state AFTER treg;\n"
                "  END PROCESS;\n" % (sens, load, q))
    if kind in ("tri", "TS_BUF", "BI_BUF"):
        a, en = ins[0], ins[1]
        target = outs[-1]
        text = ("  %s <= %s AFTER ttri WHEN %s = '1' ELSE 'Z' AFTER ttxz WHEN %s = '0' ELSE 'X';\n"
                % (target, a, en, en))
        if kind == "BI_BUF":
            text += "  %s <= %s;\n" % (outs[0], target)  # the value read back from the pin
        return text
    if kind == "O_BUF":
        return "  %s <= %s;\n" % (outs[1], ins[0])
    return "  %s <= %s;\n" % (outs[0], outs[1])  # I_BUF, CLK_BUF


def vhdl(cells):
    text = VHD_HEAD + "\nLIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\n\nPACKAGE VCOMPONENTS IS\n"
    for cell in cells:
        generic, port = vhd_interface(cell)
        text += "\n  COMPONENT %s\n" % cell[0]
        if generic:
            text += "    %s\n" % generic
        text += "    %s\n  END COMPONENT;\n" % port
    text += "\nEND VCOMPONENTS;\n"
    for cell in cells:
        generic, port = vhd_interface(cell)
        text += "\nLIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\n\nENTITY %s IS\n" % cell[0]
        if generic:
            text += "  %s\n" % generic
        text += "  %s\nEND %s;\n\nARCHITECTURE behaviour OF %s IS\nBEGIN\n%sEND behaviour;\n" % (
            port, cell[0], cell[0], vhd_body(cell))
    return text


def main():
    cells = read_cells()
    with open(os.path.join(HERE, "verilog", "aprim_cells.v"), "w") as out:
        out.write(verilog(cells))
    os.makedirs(os.path.join(HERE, "vhdl"), exist_ok=True)
    with open(os.path.join(HERE, "vhdl", "qrnl_vtl.vhd"), "w") as out:
        out.write(vhdl(cells))


if __name__ == "__main__":
    main()
