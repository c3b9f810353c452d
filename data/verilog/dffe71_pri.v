// Behavioural D flip-flop of a QZV7100 macrocell, for simulating the timing models that
// zorn7100 writes. A rising clock edge, from 0 to 1, loads D while the clock enable CE is
// high; the reset RE and the preset PRE act at once and are active high, the reset winning.
// The register powers up at 0. Delays and timing checks belong to the model's specify
// blocks.
`timescale 1ns / 1ns
module dffe71_pri (Q, D, CK, CE, RE, PRE);
  input D, CK, CE, RE, PRE;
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
    else if (ck_before === 1'b0 && CK === 1'b1 && CE)
      Q <= D;
    ck_before = CK;
  end
endmodule
