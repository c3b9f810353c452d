// Behavioural power-down latch of a QZV7100 pin, for simulating the timing models that
// zorn7100 writes with the sleep switch: while the power-down pin pd is low the latch
// passes its input through; when pd rises it keeps the value it had and holds it until pd
// falls again. The latch powers up at 0.
`timescale 1ns / 1ns
module power_down_latch_pri (out, in, pd);
  input in, pd;
  output out;
  reg out;

  initial out = 1'b0;

  always @(in or pd)
    if (!pd)
      out = in;
endmodule
