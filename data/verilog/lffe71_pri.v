// Behavioural latch of a QZV7100 macrocell, for simulating the timing models that zorn7100
// writes. The latch is transparent while the gate CK and the enable CE are high and holds
// its value when either falls. The reset RE and the preset PRE are active-high levels:
// while RE is high the latch is 0, while PRE is high (and RE low) it is 1; the reset wins
// while both are high, so releasing the reset while the preset is still high sets the
// latch, and releasing a control while the latch is transparent lets it take L. The latch
// powers up at 0.
//
// Unknown controls (x, as a product term is at time 0 until its inputs take their values):
// a control that has been unknown from the start and settles at 0 leaves the latch as it
// is; a preset beside an unknown reset, a transparent latch beside an unknown reset or
// preset, and a reset or preset that turns unknown while the latch holds the other level
// make the latch unknown.
`timescale 1ns / 1ns
module lffe71_pri (Q, L, CK, CE, RE, PRE);
  input L, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  // The reset's and the preset's levels before their last change.
  reg re_before, pre_before;

  always @(L or CK or CE or RE or PRE) begin
    if (RE === 1'b1)
      Q = 1'b0;
    else if (PRE === 1'b1)
      Q = RE === 1'b0 ? 1'b1 : 1'bx;
    else if (CK && CE)
      Q = RE === 1'b0 && PRE === 1'b0 ? L : 1'bx;
    else if ((RE !== re_before && RE !== 1'b0 && Q !== 1'b0) ||
             (PRE !== pre_before && PRE !== 1'b0 && Q !== 1'b1))
      Q = 1'bx;
    re_before = RE;
    pre_before = PRE;
  end
endmodule
