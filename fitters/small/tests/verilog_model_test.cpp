// The Verilog timing model as text: golden models of two placed designs, the writer's
// cases as a table (which modules a design needs, the XOR halves' names, the output delays,
// the sleep wrapper, the cascade delay), the bus rewrite as a table, and the model file
// written through WriteVerilogModel (the timing data missing, the bus file applied, a
// failed write leaving the previous model).
#include "fitters/small/verilog_model.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/placed_support.hpp"
#include "fitters/small/timing_data.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::small {
namespace verilog_model_test {

namespace fs = std::filesystem;
using testing::Placed;

// The sample timing data of the build, speed grade 15.
TimingData sample_timing() {
  TimingData t;
  t.part_name = TimingPartName("15");
  EXPECT_EQ(ReadTimingFile(t, TimingFilePath(DROM_SHARED_DIR)), 0);
  return t;
}

const std::string kCreated = "Sat Sep  8 21:46:40 2001\n";

std::string model_of(Placed& p, const std::string& module, bool sleep = false) {
  VerilogModelOptions o;
  o.module_name = module;
  o.created = kCreated;
  o.sleep = sleep;
  o.sleep_pin = "POWER_DOWN";
  int counter = 0;
  return VerilogModelText(p.design(), sample_timing(), o, counter);
}

// A D register clocked by the global clock and cleared by the global clear pin, a
// combinational output with an enable term, and a node.
const char* const kRegisterDesign =
    "#$ PINS 6 d:5 clk:43 rst:1 en:6 q:12 y:13\n#$ NODES 1 n\n.i 6\n.o 6\n.ilb d clk rst en n q.Q\n"
    ".ob q.D q.C q.AR y y.OE n\n"
    "1--1-- 100000\n-----1 100000\n-1---- 010000\n--0--- 001000\n----0- 000100\n---1-- 000010\n"
    "1--0-- 000001\n";
// A combinational output of two pins' XOR, a T register with its own clock term, a latch.
const char* const kMixedDesign =
    "#$ PINS 7 a b c g x t l\n.i 5\n.o 5\n.ilb a b c g t.Q\n.ob x t.T t.C l.L l.LE\n"
    "10--- 10000\n01--- 10000\n--1-- 01000\n1-1-- 00100\n-1--- 00010\n---1- 00001\n";

class VerilogModelTest : public testing::FitterTest {};

TEST_F(VerilogModelTest, GoldenModels) {
  struct Case {
    const char* pla;
    const char* module;
    const char* golden;
  } cases[] = {
      {kRegisterDesign, "regs", "register.vt"},
      {kMixedDesign, "mixed", "mixed.vt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Placed p;
    testing::place(p, c.pla);
    ASSERT_STREQ(p.failed, nullptr) << p.report.str() << p.b.err.str();
    const std::string text = model_of(p, c.module);
    const fs::path golden = testing::kFixtures / "verilog" / c.golden;
    if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) std::ofstream(golden) << text;
    EXPECT_EQ(text, read(golden));
  }
}

// What the writer puts in or leaves out for a design, each case as fragments that must or must
// not appear (in this order for the present ones).
TEST_F(VerilogModelTest, WriterCases) {
  struct Case {
    const char* what;
    const char* pla;
    bool sleep;
    std::vector<const char*> present;  // in this order
    std::vector<const char*> absent;
  } cases[] = {
      {"no register: no flip-flop module",
       "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n",
       false,
       {"module comb (a, b, y);\n    input a, b;\n    output y;\n    wire \\y.NODE ;\n",
        "    wire #tPD \\y.EQ  = (a && b );\n", "    assign \\y.NODE  = \\y.EQ ;\n",
        "    assign #tSSO y = \\y.NODE ;\n", "endmodule\n\n"},
       {"_ff_", "module buf7100", "power_down"}},
      {"a D register on the global clock and clear: exactly D_ff_sc_sr",
       "#$ PINS 4 d clk:43 rst:1 q\n.i 3\n.o 3\n.ilb d clk rst\n.ob q.D q.C q.AR\n1-- 100\n-1- 010\n--0 "
       "001\n",
       false,
       {"    wire  \\q.D  = (d );\n", "    wire \\q.C  = (clk );\n", "    wire \\q.AR  = (!rst );\n",
        "    D_ff_sc_sr  q_ff (\\q.QP ,\\q.Q ,\\q.D ,\\q.C ,VDD,\\q.AR ,GND);\n",
        "    assign #tSSO q = \\q.QP ;\n", "\nmodule D_ff_sc_sr (QP, Q, D, CK, CE, RE, PRE);\n",
        "    dffe71_pri ff1 (Q, D, CK, CE, RE, PRE);\n", "        specparam tCOS_ = 4:8:12 ;\n",
        "        specparam tPO_  = 7:15:22 ;\n", "            (posedge CK => (Q +: D)) = tCFS_;\n",
        "        $recovery(negedge RE, posedge CK, tRPRS_);\n"},
       {"D_ff_sc_ar", "D_ff_ac", "T_ff", "L_ff", "module buf7100"}},
      {"a set-reset register: its flip-flop never clocked, as the device holds it",
       "#$ PINS 4 s r clk:43 q\n.i 3\n.o 3\n.ilb s r clk\n.ob q.S q.R q.C\n1-- 100\n-1- 010\n--1 001\n",
       false,
       {"    D_ff_sc_ar  q_ff (\\q.QP ,\\q.Q ,\\q.D ,GND,VDD,"},
       {"\\q.C "}},
      {"an output enable term and a slow output: the #tSSO wire before the buffer",
       "#$ PINS 4 a e y z\n.i 2\n.o 3\n.ilb a e\n.ob y y.OE z\n1- 100\n-1 010\n0- 001\n",
       false,
       {"    wire #(tEA+tSSO,tER) \\y.OE  = (e );\n", "    wire #tSSO \\y.NODE_  = \\y.NODE ;\n",
        "    buf7100 y_buf7100 (y,\\y.NODE_ ,\\y.OE );\n", "    assign #tSSO z = \\z.NODE ;\n",
        "\nmodule buf7100 (Q, D, OE);\n", "    assign (weak1, weak0) Q = Q_;\n"},
       {}},
      {"two XOR signals: _EQ0 and _EQ1, then _EQ2 and _EQ3",
       "#$ PINS 6 a b c d x w\n.i 4\n.o 4\n.ilb a b c d\n.ob x.X1 x.X2 w.X1 w.X2\n"
       "1--- 1000\n-1-- 0100\n--1- 0010\n---1 0001\n",
       false,
       {"    wire #tPD _EQ0 = (b );\n", "    wire #tPD _EQ1 = (a );\n", "    xor (\\x.EQ ,_EQ0,_EQ1);\n",
        "    wire #tPD _EQ2 = (d );\n", "    wire #tPD _EQ3 = (c );\n", "    xor (\\w.EQ ,_EQ2,_EQ3);\n"},
       {"_EQ4"}},
      {"the sleep wrapper: M around M_mod, latches and their modules",
       "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n",
       true,
       {"\nmodule comb (a, b, y, POWER_DOWN);\n    input a, b, POWER_DOWN;\n    output y;\n\n",
        "    power_down_inlatch a_0 (\\a.Q ,a,POWER_DOWN);\n",
        "    power_down_inlatch b_0 (\\b.Q ,b,POWER_DOWN);\n",
        "    comb_mod comb_mod (\\a.Q , \\b.Q , \\y.Q , POWER_DOWN );\n",
        "    power_down_outlatch y_0 (y,\\y.Q ,POWER_DOWN);\n", "endmodule\n\n\n",
        "\nmodule comb_mod (a, b, y, POWER_DOWN);\n", "    specify\n        specparam tGVDH_ = 5:10:15 ;\n",
        "        $hold(negedge POWER_DOWN, y, tDLOV_ + tSSO_);\n    endspecify\n\n", "endmodule\n\n",
        "module power_down_inlatch (out, in, pd);\n", "        $hold(negedge pd, in, tDLIV_);\n",
        "module power_down_outlatch (out, in, pd);\n"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Placed p;
    p.settings.sleep = c.sleep ? 1 : 0;
    p.settings.xor_synthesis.value = 0;
    testing::place(p, c.pla);
    ASSERT_STREQ(p.failed, nullptr) << p.report.str() << p.b.err.str();
    const std::string text = model_of(p, "comb", c.sleep);
    std::size_t at = 0;
    for (const char* fragment : c.present) {
      const std::size_t found = text.find(fragment, at);
      EXPECT_NE(found, std::string::npos) << fragment << "\n---\n" << text;
      if (found != std::string::npos) at = found + 1;
    }
    for (const char* fragment : c.absent)
      EXPECT_EQ(text.find(fragment), std::string::npos) << fragment << "\n---\n" << text;
  }
}

TEST_F(VerilogModelTest, BusRewrite) {
  const std::string model =
      "// header\nmodule top (a_0_, a_1_, b, a_2_);\n    input b;\n    output a_0_, a_1_, a_2_;\n"
      "    wire \\a_0_.NODE , \\a_1_.NODE ;\n    assign #tSSO a_0_ = \\a_0_.NODE ;\n    wire x_0__ff;\n"
      "endmodule\n\nmodule other (a_0_);\n    output a_0_;\nendmodule\n";
  struct Case {
    const char* what;
    const char* tfi;
    const char* expected;
  } cases[] = {
      {"no bus line: unchanged", "// nothing here\nwire a;\n", nullptr},
      {"a bus of three", "    wire [2:0] a;\n",
       "// header\nmodule top (b, a);\n    input b;\n    output [2:0] a ;\n"
       "    wire \\a[0].NODE , \\a[1].NODE ;\n    assign #tSSO a[0] = \\a[0].NODE ;\n    wire x_0__ff;\n"
       "endmodule\n\nmodule other (a_0_);\n    output a_0_;\nendmodule\n"},
      {"members outside the bus's range stay", "reg [1:1] a;\n",
       "// header\nmodule top (a_0_, b, a_2_, a);\n    input b;\n    output a_0_, a_2_;\n    output [1:1] a "
       ";\n"
       "    wire \\a_0_.NODE , \\a[1].NODE ;\n    assign #tSSO a_0_ = \\a_0_.NODE ;\n    wire x_0__ff;\n"
       "endmodule\n\nmodule other (a_0_);\n    output a_0_;\nendmodule\n"},
      {"a bus name with an underscore and a bus without members",
       "wire [3:0] x_0;\nwire [2:0] a;\nwire [1:0];\n",
       "// header\nmodule top (b, a);\n    input b;\n    output [2:0] a ;\n"
       "    wire \\a[0].NODE , \\a[1].NODE ;\n    assign #tSSO a[0] = \\a[0].NODE ;\n    wire x_0__ff;\n"
       "endmodule\n\nmodule other (a_0_);\n    output a_0_;\nendmodule\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream tfi(c.tfi);
    const std::vector<VerilogBus> buses = ReadBusDescriptions(tfi);
    EXPECT_EQ(RegroupBuses(model, buses, "TOP"), c.expected == nullptr ? model : std::string(c.expected));
  }
}

// A bus whose own name holds an underscore: its members keep the whole name.
TEST_F(VerilogModelTest, BusNameWithUnderscore) {
  const std::string model =
      "module t (my_bus_1_, my_bus_3_);\n    output my_bus_1_, my_bus_3_;\n    assign my_bus_1_ = "
      "my_bus_3_;\n"
      "endmodule\n";
  EXPECT_EQ(RegroupBuses(model, {{"my_bus", 0, 3}}, "t"),
            "module t (my_bus);\n    output [3:0] my_bus ;\n    assign my_bus[1] = my_bus[3];\nendmodule\n");
}

TEST_F(VerilogModelTest, BusDescriptions) {
  std::istringstream tfi(
      "wire [7:0] d;\n  reg[3:1]q ;\nwire [x:0] bad;\ninput [1:0] in;\nwire [5:2] "
      "wide_bus;\nwire\t[0:3]\tup;\n");
  const std::vector<VerilogBus> buses = ReadBusDescriptions(tfi);
  ASSERT_EQ(buses.size(), 4u);
  const struct {
    const char* name;
    int low, high;
  } expected[] = {{"d", 0, 7}, {"q", 1, 3}, {"wide_bus", 2, 5}, {"up", 3, 0}};
  for (std::size_t i = 0; i < buses.size(); ++i) {
    EXPECT_EQ(buses[i].name, expected[i].name);
    EXPECT_EQ(buses[i].low, expected[i].low);
    EXPECT_EQ(buses[i].high, expected[i].high);
  }
}

// The model writer's run over a placed two-input design whose inputs d_0_ and d_1_ form the
// bus d: module "top", grade 15, its report caught and its clock fixed.
struct ModelRun {
  ModelRun() {
    testing::place(placed, "#$ PINS 3 d_0_ d_1_ y\n.i 2\n.o 1\n.ilb d_0_ d_1_\n.ob y\n11 1\n");
    run.log.set_report(&report);
    run.clock = [] { return std::time_t{1000000000}; };
    run.settings.module_name = "top";
    run.settings.tpd = "15";
  }
  Placed placed;
  std::ostringstream out, err, report;
  FitterRun run{out, err};
};

// The model file through the run: its settings name the files; the report tells a
// failure; the bus file applies; a model that cannot be written leaves the earlier one.
TEST_F(VerilogModelTest, WriteVerilogModelFile) {
  ModelRun m;
  ASSERT_STREQ(m.placed.failed, nullptr) << m.placed.report.str();
  Placed& p = m.placed;
  FitterRun& run = m.run;
  std::ostringstream& report = m.report;
  run.settings.verilog_file = "top.vt";

  run.settings.time_file = "missing.tim";
  std::ofstream("top.vt") << "old";
  EXPECT_FALSE(WriteVerilogModel(run, p.design()));
  EXPECT_EQ(report.str(), "\n*** fail to read missing.tim for Verilog ***\n");
  EXPECT_EQ(read("top.vt"), "");

  report.str("");
  run.settings.time_file = TimingFilePath(DROM_SHARED_DIR);
  std::ofstream("top.tfi") << "wire [1:0] d;\n";
  EXPECT_TRUE(WriteVerilogModel(run, p.design()));
  EXPECT_EQ(report.str(), "");
  const std::string model = read("top.vt");
  EXPECT_TRUE(
      model.starts_with("// QZV7100-15 verilog timing model\n"
                        "// Quarn QZV7100 Fitter Version 2.42 created on "))
      << model;
  EXPECT_NE(model.find("\nmodule top (y, d);\n    input [1:0] d ;\n"), std::string::npos) << model;
  EXPECT_NE(model.find("(d[0] && d[1] )"), std::string::npos) << model;

  // A model file that cannot be replaced (its name is a directory): the report says so
  // and no temporary file stays behind.
  run.settings.verilog_file = "taken";
  fs::create_directory("taken");
  fs::create_directory("taken/inside");
  EXPECT_FALSE(WriteVerilogModel(run, p.design()));
  EXPECT_EQ(report.str(), "\n*** fail to write taken for Verilog ***\n");
  EXPECT_TRUE(fs::is_directory("taken/inside"));
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_TRUE(entry.path().filename() == "top.vt" || entry.path().filename() == "top.tfi" ||
                entry.path().filename() == "taken" || entry.path().filename() == "tools")
        << entry.path();
}

// A model that cannot be written whole leaves an earlier regular model file byte for byte
// as it was, after the bus rewrite has run: the file size limit stops the temporary file
// as a full disk would (this holds for every user, the superuser too), and a directory
// the run may not write refuses the temporary file (the superuser writes it anyway, so
// that case needs another user). Once the way is free the same call writes the model.
TEST_F(VerilogModelTest, AFailedWriteKeepsTheEarlierModelFile) {
  ModelRun m;
  ASSERT_STREQ(m.placed.failed, nullptr) << m.placed.report.str();
  Placed& p = m.placed;
  FitterRun& run = m.run;
  std::ostringstream& report = m.report;
  run.settings.time_file = TimingFilePath(DROM_SHARED_DIR);
  std::ofstream("top.tfi") << "wire [1:0] d;\n";
  const std::string earlier = "// an earlier model\nmodule top (y, d);\nendmodule\n";

  struct Case {
    const char* what;
    void (*block)();  // makes the write fail
    void (*unblock)();
  } cases[] = {
      {"the file size limit",
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
         limit.rlim_cur = 64;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
       },
       [] {
         rlimit limit{};
         ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
         limit.rlim_cur = limit.rlim_max;
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
      {"a directory the run may not write",
       [] { fs::permissions("models", fs::perms::owner_read | fs::perms::owner_exec); },
       [] { fs::permissions("models", fs::perms::owner_all); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory("models");
    run.settings.verilog_file = "models/top.vt";
    std::ofstream("models/top.vt") << earlier;
    report.str("");
    c.block();
    bool written = true;
    {
      const test_support::WithoutFileRights unprivileged;  // root writes into any directory
      written = WriteVerilogModel(run, p.design());
    }
    c.unblock();
    EXPECT_FALSE(written);
    EXPECT_EQ(report.str(), "\n*** fail to write models/top.vt for Verilog ***\n");
    EXPECT_TRUE(fs::is_regular_file("models/top.vt"));
    EXPECT_EQ(read("models/top.vt"), earlier);
    for (const auto& entry : fs::directory_iterator("models"))
      EXPECT_EQ(entry.path().filename(), "top.vt") << "left behind";

    EXPECT_TRUE(WriteVerilogModel(run, p.design()));
    EXPECT_NE(read("models/top.vt").find("\nmodule top (y, d);\n    input [1:0] d ;\n"), std::string::npos);
    fs::remove_all("models");
  }
}

// Cases the placer does not make on its own, set up by hand on a design of three inputs
// and one output y = a & b: the cascade delay of a chain of three macrocells, a fast
// output, an output enabled by a global OE pin, a foldback expander, the Silos buffer.
TEST_F(VerilogModelTest, HandBuiltCases) {
  struct Case {
    const char* what;
    void (*setup)(testing::Signals& s, Cluster& y, VerilogModelOptions& o);
    std::vector<const char*> present;
  } cases[] = {
      {"cascade count 2 and the slowest literal from a pin",
       [](testing::Signals& s, Cluster& y, VerilogModelOptions&) {
         s.design.cascade.push_back(&y);
         for (int i = 0; i < 3; ++i) s.design.split.push_back(std::make_unique<Cluster>(y));
       },
       {"    wire #(tCAS*2 + tPD) \\y.EQ  = (a && b );\n"}},
      {"a fast output",
       [](testing::Signals&, Cluster& y, VerilogModelOptions&) { y.fast = 1; },
       {"    assign y = \\y.NODE ;\n"}},
      {"an output enabled by a global OE pin, fast and slow",
       [](testing::Signals& s, Cluster& y, VerilogModelOptions&) {
         s.design.FindByName("c")->number = 44;
         y.output_enable = std::make_unique<Equation>(&y);
         y.output_enable->extension = ext::kOe;
         y.output_enable->AddOn(Cover("--0"));
       },
       {"    wire #(tPZX+tSSO,tPXZ) \\y.OE  = (!c );\n", "    wire #tSSO \\y.NODE_  = \\y.NODE ;\n",
        "    buf7100 y_buf7100 (y,\\y.NODE_ ,\\y.OE );\n", "    assign (weak1, weak0) Q = Q_;\n"}},
      {"the same under Silos with a fast output",
       [](testing::Signals& s, Cluster& y, VerilogModelOptions& o) {
         o.silos = true;
         y.fast = 1;
         s.design.FindByName("c")->number = 44;
         y.output_enable = std::make_unique<Equation>(&y);
         y.output_enable->extension = ext::kOe;
         y.output_enable->AddOn(Cover("--0"));
       },
       {"    wire #(tPZX,tPXZ) \\y.OE  = (!c );\n", "    buf7100 y_buf7100 (y,\\y.NODE ,\\y.OE );\n",
        "    assign Q = Q_;\n"}},
      {"a foldback expander node read by the output",
       [](testing::Signals& s, Cluster& y, VerilogModelOptions&) {
         testing::Logged l;
         Cluster* e = s.design.AddNodeCluster("e", true, l.log);
         e->main = std::make_unique<Equation>(e);
         e->main->extension = ext::kNone;
         e->main->AddOn(Cover("--1-"));
         y.main->AddOn(Cover("---1"));
         s.design.SortClusters();
       },
       {"    wire #tPD \\y.EQ  = (a && b \n        || e_0 );\n", "    wire #tFLD \\e_0.EQ  = (c );\n",
        "    assign e_0 = \\e_0.NODE ;\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Signals s(3);
    Cluster& y = s.add("y", 0, 0, {"11-"});
    VerilogModelOptions o;
    o.module_name = "hand";
    o.created = kCreated;
    c.setup(s, y, o);
    int counter = 0;
    const std::string text = VerilogModelText(s.design, sample_timing(), o, counter);
    for (const char* fragment : c.present)
      EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n---\n" << text;
  }
}

}  // namespace verilog_model_test
}  // namespace drom::small
