// bench/sim/gal22v10.pld as a Verilog module (sim_bench.py): the preset of node 25 is
// synchronous, its reset asynchronous; y is an active-low pin, compared as its signal.
module gal22v10(input clk, input en, input reset, input preset, input oe, input a, input b, input c,
                input d, output reg [7:0] q, output y, output carry);
  assign carry = en & (q == 8'hFF);
  wire f = a & ~b | c & d & q[7] | ~a & b & q[0];
  assign y = (oe & ~d) ? f : 1'bz;
  always @(posedge clk or posedge reset)
    if (reset) q <= 0;
    else if (preset) q <= 8'hFF;
    else if (en) q <= q + 1;
endmodule
