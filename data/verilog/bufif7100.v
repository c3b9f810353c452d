// Behavioural output buffer of a QZV7100 pin, for simulating the timing models that
// zorn7100 writes: Q follows D while the output enable OE is high and floats (z) otherwise.
`timescale 1ns / 1ns
module bufif7100 (Q, D, OE);
  input D, OE;
  output Q;

  bufif1 driver (Q, D, OE);
endmodule
