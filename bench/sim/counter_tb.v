`timescale 1ns/1ns
// The 4-bit up/down counter of examples/counter.pld, as the bench drives it.
module counter(input clk, input clear, input en, input up, input reset, output reg [3:0] q, output carry);
  assign carry = en & (up ? (q == 4'hF) : (q == 4'h0));
  always @(posedge clk or posedge reset)
    if (reset) q <= 0;
    else if (clear) q <= 0;
    else if (en) q <= up ? q + 1 : q - 1;
endmodule
module tb;
  reg [4:0] mem [0:100000];
  reg clk, clear, en, up, reset;
  wire [3:0] q; wire carry;
  integer i, out;
  counter dut(clk, clear, en, up, reset, q, carry);
  initial begin
    $readmemb("vectors.mem", mem);
    out = $fopen("counter_iv.wo", "w");
    clk = 0;
    for (i = 0; i <= 100000; i = i + 1) begin
      {clear, en, up, reset} = mem[i][3:0];
      #1;
      if (mem[i][4]) begin clk = 1; #1; clk = 0; #1; end
      $fwrite(out, "#V %04d %b%b%b%b%b\n", i + 1, q[0], q[1], q[2], q[3], carry);
    end
    $fclose(out);
    $finish;
  end
endmodule
