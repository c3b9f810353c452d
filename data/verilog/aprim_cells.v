// Simulation models of the "aprim.lib" cells, the cells that the fitter's Verilog timing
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

primitive PRIM_DFF (Q, D, CLK, AR, AS);
  output Q;
  reg Q;
  input D, CLK, AR, AS;
  initial Q = 1'b0;
  table
  //  D CLK  AR  AS : Q : Q+
     ?   ?   1   ?   : ? : 0;
     ?   ?   0   1   : ? : 1;
     0   r   0   0   : ? : 0;
     1   r   0   0   : ? : 1;
     ? (0x)  ?   ?   : ? : -;
     ? (x1)  ?   ?   : ? : -;
     ?   n   ?   ?   : ? : -;
     *   ?   ?   ?   : ? : -;
     ?   ?   n   ?   : ? : -;
     ?   ?   ?   n   : ? : -;
  endtable
endprimitive

primitive PRIM_DFFE (Q, D, CLK, AR, AS, CE);
  output Q;
  reg Q;
  input D, CLK, AR, AS, CE;
  initial Q = 1'b0;
  table
  //  D CLK  AR  AS  CE : Q : Q+
     ?   ?   1   ?   ? : ? : 0;
     ?   ?   0   1   ? : ? : 1;
     0   r   0   0   1 : ? : 0;
     1   r   0   0   1 : ? : 1;
     ? (0x)  ?   ?   ? : ? : -;
     ? (x1)  ?   ?   ? : ? : -;
     ?   p   0   0   0 : ? : -;
     ?   ?   ?   ?   * : ? : -;
     ?   n   ?   ?   ? : ? : -;
     *   ?   ?   ?   ? : ? : -;
     ?   ?   n   ?   ? : ? : -;
     ?   ?   ?   n   ? : ? : -;
  endtable
endprimitive

primitive PRIM_TFF (Q, T, CLK, AR, AS);
  output Q;
  reg Q;
  input T, CLK, AR, AS;
  initial Q = 1'b0;
  table
  //  T CLK  AR  AS : Q : Q+
     ?   ?   1   ?   : ? : 0;
     ?   ?   0   1   : ? : 1;
     1   r   0   0   : 0 : 1;
     1   r   0   0   : 1 : 0;
     0   p   0   0   : ? : -;
     ? (0x)  ?   ?   : ? : -;
     ? (x1)  ?   ?   : ? : -;
     ?   n   ?   ?   : ? : -;
     *   ?   ?   ?   : ? : -;
     ?   ?   n   ?   : ? : -;
     ?   ?   ?   n   : ? : -;
  endtable
endprimitive

primitive PRIM_TFFE (Q, T, CLK, AR, AS, CE);
  output Q;
  reg Q;
  input T, CLK, AR, AS, CE;
  initial Q = 1'b0;
  table
  //  T CLK  AR  AS  CE : Q : Q+
     ?   ?   1   ?   ? : ? : 0;
     ?   ?   0   1   ? : ? : 1;
     1   r   0   0   1 : 0 : 1;
     1   r   0   0   1 : 1 : 0;
     0   p   0   0   ? : ? : -;
     ? (0x)  ?   ?   ? : ? : -;
     ? (x1)  ?   ?   ? : ? : -;
     ?   p   0   0   0 : ? : -;
     ?   ?   ?   ?   * : ? : -;
     ?   n   ?   ?   ? : ? : -;
     *   ?   ?   ?   ? : ? : -;
     ?   ?   n   ?   ? : ? : -;
     ?   ?   ?   n   ? : ? : -;
  endtable
endprimitive

primitive PRIM_LATCH (Q, D, EN, AR, AS, CE);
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

module INV (QN, A);
  parameter TPD = 0;
  output QN;
  input A;
  assign #TPD QN = ~A;
  specify
    (A => QN) = 0;
  endspecify
endmodule

module BUF (Q, A);
  parameter TPD = 0;
  output Q;
  input A;
  assign #TPD Q = A;
  specify
    (A => Q) = 0;
  endspecify
endmodule

module AND1 (Q, A1);
  parameter TPD = 0;
  output Q;
  input A1;
  assign #TPD Q = A1;
  specify
    (A1 => Q) = 0;
  endspecify
endmodule

module AND2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = A1 & A2;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module AND3 (Q, A1, A2, A3);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3;
  assign #TPD Q = A1 & A2 & A3;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
  endspecify
endmodule

module AND4 (Q, A1, A2, A3, A4);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4;
  assign #TPD Q = A1 & A2 & A3 & A4;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
  endspecify
endmodule

module AND5 (Q, A1, A2, A3, A4, A5);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
  endspecify
endmodule

module AND6 (Q, A1, A2, A3, A4, A5, A6);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
  endspecify
endmodule

module AND7 (Q, A1, A2, A3, A4, A5, A6, A7);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
  endspecify
endmodule

module AND8 (Q, A1, A2, A3, A4, A5, A6, A7, A8);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
  endspecify
endmodule

module AND9 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
  endspecify
endmodule

module AND10 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
  endspecify
endmodule

module AND11 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
  endspecify
endmodule

module AND12 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
  endspecify
endmodule

module AND13 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
  endspecify
endmodule

module AND14 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
  endspecify
endmodule

module AND15 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
  endspecify
endmodule

module AND16 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
  endspecify
endmodule

module AND17 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
  endspecify
endmodule

module AND18 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
  endspecify
endmodule

module AND19 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
  endspecify
endmodule

module AND20 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
  endspecify
endmodule

module AND21 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
  endspecify
endmodule

module AND22 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
  endspecify
endmodule

module AND23 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
  endspecify
endmodule

module AND24 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
  endspecify
endmodule

module AND25 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
  endspecify
endmodule

module AND26 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
  endspecify
endmodule

module AND27 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
  endspecify
endmodule

module AND28 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
  endspecify
endmodule

module AND29 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
  endspecify
endmodule

module AND30 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
  endspecify
endmodule

module AND31 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
  endspecify
endmodule

module AND32 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
  endspecify
endmodule

module AND33 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
  endspecify
endmodule

module AND34 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
  endspecify
endmodule

module AND35 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
  endspecify
endmodule

module AND36 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
  endspecify
endmodule

module AND37 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
  endspecify
endmodule

module AND38 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
  endspecify
endmodule

module AND39 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
  endspecify
endmodule

module AND40 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
  endspecify
endmodule

module AND41 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
  endspecify
endmodule

module AND42 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
  endspecify
endmodule

module AND43 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
  endspecify
endmodule

module AND44 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
  endspecify
endmodule

module AND45 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
  endspecify
endmodule

module AND46 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
  endspecify
endmodule

module AND47 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
  endspecify
endmodule

module AND48 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
  endspecify
endmodule

module AND49 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
  endspecify
endmodule

module AND50 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
  endspecify
endmodule

module AND51 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
  endspecify
endmodule

module AND52 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
  endspecify
endmodule

module AND53 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
  endspecify
endmodule

module AND54 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
  endspecify
endmodule

module AND55 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
  endspecify
endmodule

module AND56 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
  endspecify
endmodule

module AND57 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
  endspecify
endmodule

module AND58 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
  endspecify
endmodule

module AND59 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
  endspecify
endmodule

module AND60 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59 & A60;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
  endspecify
endmodule

module AND61 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59 & A60 & A61;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
  endspecify
endmodule

module AND62 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59 & A60 & A61 & A62;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
  endspecify
endmodule

module AND63 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59 & A60 & A61 & A62 & A63;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
    (A63 => Q) = 0;
  endspecify
endmodule

module AND64 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63, A64);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63, A64;
  assign #TPD Q = A1 & A2 & A3 & A4 & A5 & A6 & A7 & A8 & A9 & A10 & A11 & A12 & A13 & A14 & A15 & A16 & A17 & A18 & A19 & A20 & A21 & A22 & A23 & A24 & A25 & A26 & A27 & A28 & A29 & A30 & A31 & A32 & A33 & A34 & A35 & A36 & A37 & A38 & A39 & A40 & A41 & A42 & A43 & A44 & A45 & A46 & A47 & A48 & A49 & A50 & A51 & A52 & A53 & A54 & A55 & A56 & A57 & A58 & A59 & A60 & A61 & A62 & A63 & A64;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
    (A63 => Q) = 0;
    (A64 => Q) = 0;
  endspecify
endmodule

module OR1 (Q, A1);
  parameter TPD = 0;
  output Q;
  input A1;
  assign #TPD Q = A1;
  specify
    (A1 => Q) = 0;
  endspecify
endmodule

module OR2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = A1 | A2;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module OR3 (Q, A1, A2, A3);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3;
  assign #TPD Q = A1 | A2 | A3;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
  endspecify
endmodule

module OR4 (Q, A1, A2, A3, A4);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4;
  assign #TPD Q = A1 | A2 | A3 | A4;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
  endspecify
endmodule

module OR5 (Q, A1, A2, A3, A4, A5);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
  endspecify
endmodule

module OR6 (Q, A1, A2, A3, A4, A5, A6);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
  endspecify
endmodule

module OR7 (Q, A1, A2, A3, A4, A5, A6, A7);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
  endspecify
endmodule

module OR8 (Q, A1, A2, A3, A4, A5, A6, A7, A8);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
  endspecify
endmodule

module OR9 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
  endspecify
endmodule

module OR10 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
  endspecify
endmodule

module OR11 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
  endspecify
endmodule

module OR12 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
  endspecify
endmodule

module OR13 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
  endspecify
endmodule

module OR14 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
  endspecify
endmodule

module OR15 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
  endspecify
endmodule

module OR16 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
  endspecify
endmodule

module OR17 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
  endspecify
endmodule

module OR18 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
  endspecify
endmodule

module OR19 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
  endspecify
endmodule

module OR20 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
  endspecify
endmodule

module OR21 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
  endspecify
endmodule

module OR22 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
  endspecify
endmodule

module OR23 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
  endspecify
endmodule

module OR24 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
  endspecify
endmodule

module OR25 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
  endspecify
endmodule

module OR26 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
  endspecify
endmodule

module OR27 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
  endspecify
endmodule

module OR28 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
  endspecify
endmodule

module OR29 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
  endspecify
endmodule

module OR30 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
  endspecify
endmodule

module OR31 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
  endspecify
endmodule

module OR32 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
  endspecify
endmodule

module OR33 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
  endspecify
endmodule

module OR34 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
  endspecify
endmodule

module OR35 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
  endspecify
endmodule

module OR36 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
  endspecify
endmodule

module OR37 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
  endspecify
endmodule

module OR38 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
  endspecify
endmodule

module OR39 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
  endspecify
endmodule

module OR40 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
  endspecify
endmodule

module OR41 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
  endspecify
endmodule

module OR42 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
  endspecify
endmodule

module OR43 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
  endspecify
endmodule

module OR44 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
  endspecify
endmodule

module OR45 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
  endspecify
endmodule

module OR46 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
  endspecify
endmodule

module OR47 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
  endspecify
endmodule

module OR48 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
  endspecify
endmodule

module OR49 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
  endspecify
endmodule

module OR50 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
  endspecify
endmodule

module OR51 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
  endspecify
endmodule

module OR52 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
  endspecify
endmodule

module OR53 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
  endspecify
endmodule

module OR54 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
  endspecify
endmodule

module OR55 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
  endspecify
endmodule

module OR56 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
  endspecify
endmodule

module OR57 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
  endspecify
endmodule

module OR58 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
  endspecify
endmodule

module OR59 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
  endspecify
endmodule

module OR60 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59 | A60;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
  endspecify
endmodule

module OR61 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59 | A60 | A61;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
  endspecify
endmodule

module OR62 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59 | A60 | A61 | A62;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
  endspecify
endmodule

module OR63 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59 | A60 | A61 | A62 | A63;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
    (A63 => Q) = 0;
  endspecify
endmodule

module OR64 (Q, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63, A64);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23, A24, A25, A26, A27, A28, A29, A30, A31, A32, A33, A34, A35, A36, A37, A38, A39, A40, A41, A42, A43, A44, A45, A46, A47, A48, A49, A50, A51, A52, A53, A54, A55, A56, A57, A58, A59, A60, A61, A62, A63, A64;
  assign #TPD Q = A1 | A2 | A3 | A4 | A5 | A6 | A7 | A8 | A9 | A10 | A11 | A12 | A13 | A14 | A15 | A16 | A17 | A18 | A19 | A20 | A21 | A22 | A23 | A24 | A25 | A26 | A27 | A28 | A29 | A30 | A31 | A32 | A33 | A34 | A35 | A36 | A37 | A38 | A39 | A40 | A41 | A42 | A43 | A44 | A45 | A46 | A47 | A48 | A49 | A50 | A51 | A52 | A53 | A54 | A55 | A56 | A57 | A58 | A59 | A60 | A61 | A62 | A63 | A64;
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
    (A5 => Q) = 0;
    (A6 => Q) = 0;
    (A7 => Q) = 0;
    (A8 => Q) = 0;
    (A9 => Q) = 0;
    (A10 => Q) = 0;
    (A11 => Q) = 0;
    (A12 => Q) = 0;
    (A13 => Q) = 0;
    (A14 => Q) = 0;
    (A15 => Q) = 0;
    (A16 => Q) = 0;
    (A17 => Q) = 0;
    (A18 => Q) = 0;
    (A19 => Q) = 0;
    (A20 => Q) = 0;
    (A21 => Q) = 0;
    (A22 => Q) = 0;
    (A23 => Q) = 0;
    (A24 => Q) = 0;
    (A25 => Q) = 0;
    (A26 => Q) = 0;
    (A27 => Q) = 0;
    (A28 => Q) = 0;
    (A29 => Q) = 0;
    (A30 => Q) = 0;
    (A31 => Q) = 0;
    (A32 => Q) = 0;
    (A33 => Q) = 0;
    (A34 => Q) = 0;
    (A35 => Q) = 0;
    (A36 => Q) = 0;
    (A37 => Q) = 0;
    (A38 => Q) = 0;
    (A39 => Q) = 0;
    (A40 => Q) = 0;
    (A41 => Q) = 0;
    (A42 => Q) = 0;
    (A43 => Q) = 0;
    (A44 => Q) = 0;
    (A45 => Q) = 0;
    (A46 => Q) = 0;
    (A47 => Q) = 0;
    (A48 => Q) = 0;
    (A49 => Q) = 0;
    (A50 => Q) = 0;
    (A51 => Q) = 0;
    (A52 => Q) = 0;
    (A53 => Q) = 0;
    (A54 => Q) = 0;
    (A55 => Q) = 0;
    (A56 => Q) = 0;
    (A57 => Q) = 0;
    (A58 => Q) = 0;
    (A59 => Q) = 0;
    (A60 => Q) = 0;
    (A61 => Q) = 0;
    (A62 => Q) = 0;
    (A63 => Q) = 0;
    (A64 => Q) = 0;
  endspecify
endmodule

module NAND2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = ~(A1 & A2);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module NAND3 (Q, A1, A2, A3);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3;
  assign #TPD Q = ~(A1 & A2 & A3);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
  endspecify
endmodule

module NAND4 (Q, A1, A2, A3, A4);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4;
  assign #TPD Q = ~(A1 & A2 & A3 & A4);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
  endspecify
endmodule

module NOR2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = ~(A1 | A2);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module NOR3 (Q, A1, A2, A3);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3;
  assign #TPD Q = ~(A1 | A2 | A3);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
  endspecify
endmodule

module NOR4 (Q, A1, A2, A3, A4);
  parameter TPD = 0;
  output Q;
  input A1, A2, A3, A4;
  assign #TPD Q = ~(A1 | A2 | A3 | A4);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
    (A3 => Q) = 0;
    (A4 => Q) = 0;
  endspecify
endmodule

module XOR2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = (A1 & ~A2) | (~A1 & A2);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module XNOR2 (Q, A1, A2);
  parameter TPD = 0;
  output Q;
  input A1, A2;
  assign #TPD Q = (A1 & A2) | (~A1 & ~A2);
  specify
    (A1 => Q) = 0;
    (A2 => Q) = 0;
  endspecify
endmodule

module VCC (Q);
  parameter TPD = 0;
  output Q;
  assign #TPD Q = 1'b1;
endmodule

module GND (Q);
  parameter TPD = 0;
  output Q;
  assign #TPD Q = 1'b0;
endmodule

module DFFEARS (Q, D, CLK, AR, AS, CE);
  output Q;
  input D, CLK, AR, AS, CE;
  PRIM_DFFE state (Q, D, CLK, AR, AS, CE);
  specify
    (posedge CLK => (Q +: D)) = (0, 0);
    (posedge AR => (Q +: 1'b0)) = (0, 0);
    (posedge AS => (Q +: 1'b1)) = (0, 0);
    $setup(D, posedge CLK, 0);
    $hold(posedge CLK, D, 0);
  endspecify
endmodule

module TFFEARS (Q, T, CLK, AR, AS, CE);
  output Q;
  input T, CLK, AR, AS, CE;
  PRIM_TFFE state (Q, T, CLK, AR, AS, CE);
  specify
    (posedge CLK => (Q +: ~Q)) = (0, 0);
    (posedge AR => (Q +: 1'b0)) = (0, 0);
    (posedge AS => (Q +: 1'b1)) = (0, 0);
    $setup(T, posedge CLK, 0);
    $hold(posedge CLK, T, 0);
  endspecify
endmodule

module LATCH (Q, D, EN, AR, AS, CE);
  output Q;
  input D, EN, AR, AS, CE;
  PRIM_LATCH state (Q, D, EN, AR, AS, CE);
  specify
    (posedge EN => (Q +: D)) = (0, 0);
    (posedge AR => (Q +: 1'b0)) = (0, 0);
    (posedge AS => (Q +: 1'b1)) = (0, 0);
    $setup(D, posedge EN, 0);
    $hold(posedge EN, D, 0);
  endspecify
endmodule

module TRI (Q, A, EN);
  output Q;
  input A;
  input EN;
  bufif1 drive0 (Q, A, EN);
  specify
    (A => Q) = 0;
    (EN => Q) = 0;
  endspecify
endmodule

module IBUF (Q, PAD);
  output Q;
  input PAD;
  buf drive0 (Q, PAD);
  specify
    (PAD => Q) = 0;
  endspecify
endmodule

module OBUF (PAD, A);
  output PAD;
  input A;
  buf drive0 (PAD, A);
  specify
    (A => PAD) = 0;
  endspecify
endmodule

module BIBUF (Q, A, EN, PAD);
  output Q;
  input A;
  input EN;
  inout PAD;
  bufif1 drive0 (PAD, A, EN);
  assign Q = PAD;
  specify
    (A => PAD) = 0;
    (A => Q) = 0;
    (EN => PAD) = 0;
    (EN => Q) = 0;
  endspecify
endmodule

module TBUF (PAD, A, EN);
  output PAD;
  input A;
  input EN;
  bufif1 drive0 (PAD, A, EN);
  specify
    (A => PAD) = 0;
    (EN => PAD) = 0;
  endspecify
endmodule

module CLKBUF (Q, PAD);
  output Q;
  input PAD;
  buf drive0 (Q, PAD);
  specify
    (PAD => Q) = 0;
  endspecify
endmodule
