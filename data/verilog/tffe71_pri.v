// Behavioural toggle flip-flop of a QZV7100 macrocell, for simulating the timing models
// that zorn7100 writes. A rising clock edge inverts the register when T and the clock
// enable CE are high; the reset RE and the preset PRE act at once and are active high, the
// reset winning. The register powers up at 0.
`timescale 1ns / 1ns
module tffe71_pri (Q, T, CK, CE, RE, PRE);
  input T, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  always @(posedge CK or posedge RE or posedge PRE)
    if (RE)
      Q <= 1'b0;
    else if (PRE)
      Q <= 1'b1;
    else if (CE && T)
      Q <= ~Q;
endmodule
