// The 4-bit up/down counter of examples/counter.pld as a Verilog module (sim_bench.py).
module counter(input clk, input clear, input en, input up, input reset, output reg [3:0] q, output carry);
  assign carry = en & (up ? (q == 4'hF) : (q == 4'h0));
  always @(posedge clk or posedge reset)
    if (reset) q <= 0;
    else if (clear) q <= 0;
    else if (en) q <= up ? q + 1 : q - 1;
endmodule
