// Behavioural latch of a QZV7100 macrocell, for simulating the timing models that zorn7100
// writes. The latch is transparent while the gate CK and the enable CE are high and holds
// its value when either falls; the reset RE and the preset PRE act at once and are active
// high, the reset winning. The latch powers up at 0.
`timescale 1ns / 1ns
module lffe71_pri (Q, L, CK, CE, RE, PRE);
  input L, CK, CE, RE, PRE;
  output Q;
  reg Q;

  initial Q = 1'b0;

  always @(L or CK or CE or RE or PRE)
    if (RE)
      Q = 1'b0;
    else if (PRE)
      Q = 1'b1;
    else if (CK && CE)
      Q = L;
endmodule
