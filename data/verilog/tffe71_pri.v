// Behavioural toggle flip-flop of a QZV7100 macrocell, for simulating the timing models
// that zorn7100 writes. A rising clock edge, from 0 to 1, inverts the register when T and
// the clock enable CE are high. The reset RE and the preset PRE are active-high levels, as
// the macrocell's asynchronous controls are: while RE is high the register is 0, while PRE
// is high (and RE low) it is 1, whatever the clock does; the reset wins while both are
// high, so releasing the reset while the preset is still high sets the register. The
// register powers up at 0.
//
// Unknown controls (x, as a product term is at time 0 until its inputs take their values):
// a control that has been unknown from the start and settles at 0 leaves the register as
// it is, as does a clock taking its first value; a preset beside an unknown reset, a
// toggling clock edge beside an unknown reset or preset, and a reset or preset that turns
// unknown while the register holds the other level make the register unknown.
`timescale 1ns / 1ns
module tffe71_pri (Q, T, CK, CE, RE, PRE);
  input T, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  // The clock's, the reset's and the preset's levels before their last change: only a
  // change from 0 to 1 is a rising edge (a clock taking its first value at time 0 loads
  // nothing).
  reg ck_before, re_before, pre_before;

  always @(CK or RE or PRE) begin
    if (RE === 1'b1)
      Q <= 1'b0;
    else if (PRE === 1'b1)
      Q <= RE === 1'b0 ? 1'b1 : 1'bx;
    else if (ck_before === 1'b0 && CK === 1'b1 && CE && T)
      Q <= RE === 1'b0 && PRE === 1'b0 ? ~Q : 1'bx;
    else if ((RE !== re_before && RE !== 1'b0 && Q !== 1'b0) ||
             (PRE !== pre_before && PRE !== 1'b0 && Q !== 1'b1))
      Q <= 1'bx;
    ck_before = CK;
    re_before = RE;
    pre_before = PRE;
  end
endmodule
