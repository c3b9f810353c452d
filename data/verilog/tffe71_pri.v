// Behavioural toggle flip-flop of a QZV7100 macrocell, for simulating the timing models
// that zorn7100 writes. A rising clock edge, from 0 to 1, inverts the register when T and
// the clock enable CE are high; the reset RE and the preset PRE act at once and are active
// high, the reset winning. The register powers up at 0.
`timescale 1ns / 1ns
module tffe71_pri (Q, T, CK, CE, RE, PRE);
  input T, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  // The clock's level before its last change: only a change from 0 to 1 is a rising
  // edge (a clock taking its first value at time 0 loads nothing).
  reg ck_before;

  always @(CK or posedge RE or posedge PRE) begin
    if (RE)
      Q <= 1'b0;
    else if (PRE)
      Q <= 1'b1;
    else if (ck_before === 1'b0 && CK === 1'b1 && CE && T)
      Q <= ~Q;
    ck_before = CK;
  end
endmodule
