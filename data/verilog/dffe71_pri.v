// Behavioural D flip-flop of a QZV7100 macrocell, for simulating the timing models that
// zorn7100 writes. A rising clock edge loads D while the clock enable CE is high; the
// reset RE and the preset PRE act at once and are active high, the reset winning. The
// register powers up at 0. Delays and timing checks belong to the model's specify blocks.
`timescale 1ns / 1ns
module dffe71_pri (Q, D, CK, CE, RE, PRE);
  input D, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  always @(posedge CK or posedge RE or posedge PRE)
    if (RE)
      Q <= 1'b0;
    else if (PRE)
      Q <= 1'b1;
    else if (CE)
      Q <= D;
endmodule
