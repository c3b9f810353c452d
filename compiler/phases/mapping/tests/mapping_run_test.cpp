// Whole runs of the mapping phase through its entry, as the kernel calls it, with the
// shipped device library. The DM file's network (dmdump) must be equivalent
// (berkeley-abc) to the network of the DB file it was made from (dbdump), for the
// parser's fixture designs and for random expressions; the phase's messages are checked
// on small DB files built for each.
#include "compiler/phases/mapping/mapping_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "compiler/phases/mapping/tests/nodemap_device_builder.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::mapping {
namespace mapping_run_test {

namespace fs = std::filesystem;
using test_support::GroupBuilder;
using test_support::numbered;
using test_support::PhaseRun;

const fs::path kParserGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden";
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/mapping";
// The run number ends the names of the files handed from phase to phase, here DB000007 and
// DM000007.
const std::string kRunNumber = "000007";

// A test puts a DB file into work(), runs the phase there and checks the result, the console
// output, the DM file and what is left behind. The dump tools and berkeley-abc run in tools/,
// which keeps their files apart from those the phase reads and deletes.
class MappingRun : public test_support::ScratchDirTest {
 protected:
  // The phases work in "work" beside the scratch directory's "tools".
  void SetUp() override {
    // The base class provides dir_, so its SetUp has to come before the first use of it.
    ScratchDirTest::SetUp();
    fs::create_directories(dir_ / "work");
    // The phase is given a run number but no path for the DB and DM files, and looks for them in
    // the current directory.
    fs::current_path(dir_ / "work");
  }

  fs::path work() const { return dir_ / "work"; }
  fs::path db_path() const { return work() / ("DB" + kRunNumber); }
  fs::path dm_path() const { return work() / ("DM" + kRunNumber); }

  PhaseRun phase(const char* library, const char* entry, const char* program, const std::string& device,
                 const std::string& source, const std::string& letters) {
    return test_support::call_phase(library, entry,
                                    test_support::phase_args(program, kRunNumber, device, source, letters));
  }
  // The device argument is "&" here even for designs on syn16a: the mapping phase takes the device
  // from the group's header in the DB file.
  PhaseRun mapping(const std::string& letters = "", const std::string& source = "design.pld") {
    return phase("libdromb.so", "DrombProc", "dromb", "&", source, letters);
  }

  void write_db(const common::DbFile& file) {
    std::ofstream(db_path(), std::ios::binary) << common::write_db_file(file);
  }

  // The network of a file as the dump tool writes it, saved under tools/.
  fs::path network(const std::string& tool, const fs::path& file, const std::string& saved,
                   std::vector<std::string> options = {}) {
    // The options are the function's own copy and are completed in place: --blif goes first and
    // the file last, with the caller's options between.
    options.insert(options.begin(), "--blif");
    options.push_back(file.string());
    const test_support::ProgramRun run = test_support::run_captured(tool, options, dir_ / "tools");
    // An EXPECT, because gtest's ASSERT needs a function that returns void. After a failed dump
    // the output is still saved and its path returned.
    EXPECT_EQ(run.status, 0) << run.err;
    const fs::path out = dir_ / "tools" / saved;
    std::ofstream(out, std::ios::binary) << run.out;
    return out;
  }

  // 0 equivalent, 1 not, 77 berkeley-abc missing.
  int equivalent(const fs::path& a, const fs::path& b) {
    const int status = test_support::abc_equivalent(a, b, dir_ / "tools");
    // Kept in the fixture so that a test that loops over designs can leave the loop and report the
    // skip at its end.
    if (status == 77) abc_missing_ = true;
    return status;
  }

  bool abc_missing_ = false;
};

// ---- the parser's designs ------------------------------------------------------------------

struct Design {
  // The source is this name with .pld, taken from the parser's golden files; the saved networks
  // are named after it too.
  const char* name;
  const char* device;
  const char* letters;
  // A network written by hand for a design whose frames hold a complement; none: the DM
  // network must equal the DB network output for output.
  const char* reference = nullptr;
};

const std::vector<Design> kDesigns = {
    {"polarity", "syn16p", "lm3", "polarity.dm.blif"},
    {"gates", "syn16a", "l"},
    {"fields", "syn16a", "l"},
    {"register", "syn16a", "l"},
    {"virtual", "&", "l"},
    {"compare", "&", "l"},
    {"moore", "&", "l"},
    {"mealy", "&", "l"},
    {"toggle", "&", "l"},
    {"sequence", "syn16a", "l"},
    {"onehot", "&", "lo"},
};

// Each design passes through dromx, droma and then the mapping phase with the same option letters.
// The mapping phase reads the DB file that stands in work() after droma.
TEST_F(MappingRun, FramesOfTheParsersDesignsEqualTheirEquations) {
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.name);
    const std::string source = std::string(d.name) + ".pld";
    fs::copy_file(kParserGolden / source, work() / source, fs::copy_options::overwrite_existing);
    ASSERT_EQ(phase("libdromx.so", "DromxProc", "dromx", d.device, source, d.letters).result, 0);
    const PhaseRun parsed = phase("libdroma.so", "DromaProc", "droma", d.device, source, d.letters);
    ASSERT_EQ(parsed.result, 0) << parsed.out;
    const fs::path db_copy = dir_ / "tools" / (std::string(d.name) + ".db");
    // Copied before mapping, because the mapping run deletes the DB file and its network is needed
    // for the comparison afterwards.
    fs::copy_file(db_path(), db_copy, fs::copy_options::overwrite_existing);

    const PhaseRun mapped = mapping(d.letters, source);
    EXPECT_EQ(mapped.result, 0) << mapped.out;
    EXPECT_FALSE(fs::exists(db_path())) << "the mapping phase deletes the DB file";
    ASSERT_TRUE(fs::exists(dm_path()));
    EXPECT_FALSE(fs::exists(work() / ("DM" + kRunNumber + ".part")));

    const fs::path dm = network(DROM_DMDUMP, dm_path(), std::string(d.name) + ".dm.blif");
    const fs::path db = d.reference != nullptr
                            ? kFixtures / d.reference
                            : network(DROM_DBDUMP, db_copy, std::string(d.name) + ".db.blif");
    // Without berkeley-abc nothing can be compared, so the loop ends at the first design, the
    // others are not run, and the test is reported as skipped below.
    if (equivalent(dm, db) == 77) break;
    EXPECT_EQ(equivalent(dm, db), 0) << test_support::read_text(dm);
    // Removed so that this design's file cannot satisfy the next design's check that a DM file
    // exists.
    fs::remove(dm_path());
  }
  if (abc_missing_) GTEST_SKIP() << "berkeley-abc is not installed: the networks were not compared";
}

// ---- random expressions --------------------------------------------------------------------

// A random right-hand side over inputs a..j: every operator, complemented groups,
// constants, nesting.
void random_expression(std::mt19937& rng, int depth, std::vector<std::string>& out) {
  std::uniform_int_distribution<int> pick(0, 99);
  // One to four terms, joined by operators mixed at the same level without brackets, so that
  // precedence affects the meaning too.
  const int terms = 1 + pick(rng) % 4;
  const char* ops[] = {"&", "#", "$"};
  for (int t = 0; t < terms; ++t) {
    if (t > 0) out.push_back(ops[pick(rng) % 3]);
    const int kind = pick(rng);
    // The depth check ends the recursion: the outermost call has depth 0, so groups nest at most
    // three deep. At depth 3 a kind below 35 falls through to the constants, which raises their
    // share from 5 in 100 to 40 in 100.
    if (depth < 3 && kind < 35) {
      out.push_back(pick(rng) % 2 == 0 ? "(" : "!(");
      random_expression(rng, depth + 1, out);
      out.push_back(")");
    } else if (kind < 40) {
      out.push_back(pick(rng) % 2 == 0 ? "0" : "1");
    } else {
      const std::string name(1, static_cast<char>('a' + pick(rng) % 10));
      // The remainder is 0 for 34 of the 100 values, so about a third of the literals are
      // complemented.
      out.push_back(pick(rng) % 3 == 0 ? "!" + name : name);
    }
  }
}

common::DbFile random_design(unsigned seed, int outputs) {
  // A seed gives the same design again only with the same standard library: the C++ standard fixes
  // the sequence of mt19937 but not how uniform_int_distribution uses it.
  std::mt19937 rng(seed);
  GroupBuilder g("random");
  g.device("virtual");
  for (int i = 0; i < 10; ++i)
    g.symbol(std::string(1, static_cast<char>('a' + i)), common::kSymPin, common::kSymRhsv,
             static_cast<std::uint16_t>(i + 1));
  for (int o = 0; o < outputs; ++o)
    g.symbol(numbered("o", o), common::kSymPin, common::kSymLhsv, static_cast<std::uint16_t>(20 + o));
  for (int o = 0; o < outputs; ++o) {
    std::vector<std::string> rhs;
    random_expression(rng, 0, rhs);
    g.equation(numbered("o", o), rhs);
  }
  common::DbGroup group = g.build();
  // minl 0 to 4: every level above 0 merges rows on the way.
  std::uniform_int_distribution<int> level(0, 4);
  // Index 12 is the first output: two symbols stand before the declared ones, and the ten inputs
  // follow at 2 to 11. The flags are overwritten as a whole, so kSymLhsv must be set again
  // together with the level.
  for (std::size_t i = 12; i < group.symbols.size(); ++i)
    group.symbols[i].flags = static_cast<std::uint8_t>(common::kSymLhsv | level(rng));
  return common::DbFile{{group}};
}

TEST_F(MappingRun, RandomExpressionsKeepTheirMeaning) {
  // Without and with the root XOR kept on the cell (option letters k x).
  for (const char* letters : {"", "kx"}) {
    SCOPED_TRACE(letters);
    // The seed is the same on both passes, so both option settings map the same 150 outputs.
    const common::DbFile design = random_design(20261213, 150);
    write_db(design);
    const fs::path db_copy = dir_ / "tools" / "random.db";
    fs::copy_file(db_path(), db_copy, fs::copy_options::overwrite_existing);
    const PhaseRun run = mapping(letters);
    ASSERT_EQ(run.result, 0) << run.out;
    const fs::path dm = network(DROM_DMDUMP, dm_path(), "random.dm.blif");
    const fs::path db = network(DROM_DBDUMP, db_copy, "random.db.blif");
    // GTEST_SKIP returns from the test, so without berkeley-abc the pass with kx is not made.
    if (equivalent(dm, db) == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(equivalent(dm, db), 0);
    fs::remove(dm_path());
  }
}

// Damaged equations (operators out of place, unbalanced groups, references past the
// table, unknown codes) end the run with 0 or 1, never a crash; the sanitizers watch.
TEST_F(MappingRun, DamagedEquationsNeverCrash) {
  std::mt19937 rng(7);
  const common::DbFile design = random_design(99, 12);
  const std::uint8_t ops[] = {2, 3, 4, 7, 8, 81, 82, 98, 99, 45};
  for (int round = 0; round < 150; ++round) {
    // Each round starts from the undamaged design, so damage does not pile up from one round to
    // the next.
    common::DbFile damaged = design;
    for (common::DbEquation& eq : damaged.groups[0].equations) {
      for (common::ExprOp& op : eq.body) {
        if (rng() % 6 != 0) continue;
        op.op = ops[rng() % std::size(ops)];
        op.flags = static_cast<std::uint8_t>(rng());
        // The table holds 24 symbols: the two at its front, ten inputs and twelve outputs. Values
        // 24 to 39 therefore point past its end, while lower ones hit some symbol in it.
        op.value = rng() % 40;
      }
      // About one equation in four also loses its last item. The check for an empty body is needed
      // because pop_back on an empty vector is undefined.
      if (rng() % 4 == 0 && !eq.body.empty()) eq.body.pop_back();
    }
    write_db(damaged);
    const PhaseRun run = mapping();
    // The damage can leave an equation that is still valid, so success and reported failure are
    // both accepted.
    ASSERT_TRUE(run.result == 0 || run.result == 1) << run.out;
    // fs::remove returns false for a missing file and does not throw, so this also works after a
    // run that left no DM file.
    fs::remove(dm_path());
  }
}

// ---- messages ------------------------------------------------------------------------------

// On syn16a: clock pin 1, inputs 2-7 and 9-11, ground 8, outputs 12-15 (each
// combinational or a D register), supply 16; pin limit 17.
GroupBuilder syn16a_group() {
  GroupBuilder g("checks");
  g.device("syn16a");
  return g;
}
// kIn marks a symbol read on the right of an equation, kOut one that an equation assigns. A base
// name used only through its extension gets neither, as y does in the y.t case.
constexpr std::uint8_t kIn = common::kSymRhsv;
constexpr std::uint8_t kOut = common::kSymLhsv;

struct MessageCase {
  const char* label;
  // A plain function pointer, so a case's DB file is built only when the loop reaches that case.
  common::DbFile (*design)();
  std::vector<std::string> lines;  // each must appear in the console output, in order
};

TEST_F(MappingRun, EachCheckReportsItsMessage) {
  const std::vector<MessageCase> cases = {
      {"two inputs on one pin",
       [] {
         // Both inputs are declared on pin 2, and the message names the second of them, b.
         GroupBuilder g = syn16a_group();
         g.symbol("a", common::kSymPin, kIn, 2)
             .symbol("b", common::kSymPin, kIn, 2)
             .symbol("y", common::kSymPin, kOut, 12);
         g.equation("y", {"a", "&", "b"});
         return common::DbFile{{g.build()}};
       },
       {"[0009db] pin/node 2 redeclared:  b"}},
      {"an extension the device lacks",
       [] {
         GroupBuilder g = syn16a_group();
         g.symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, 0, 12);
         // The extension symbol shares pin 12 with its base y. The message expected is about the
         // extension t, which syn16a lacks, and not about a pin declared twice.
         g.symbol("y.t", common::kSymPinExtension, kOut, 12);
         g.equation("y.t", {"a"});
         return common::DbFile{{g.build()}};
       },
       {"[0011db] unknown extension:  y.t"}},
      {"an output pin past the device",
       [] {
         GroupBuilder g = syn16a_group();
         // The device has 16 pins, so 17 is the first number outside it.
         g.symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, kOut, 17);
         g.equation("y", {"a"});
         return common::DbFile{{g.build()}};
       },
       {"[0012db] pin/node 17 invalid usage:  y"}},
      {"an equation for an input pin",
       [] {
         GroupBuilder g = syn16a_group();
         // Pin 3 exists but is an input, hence message 0010 and not the 0012 of the case above.
         g.symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, kOut, 3);
         g.equation("y", {"a"});
         return common::DbFile{{g.build()}};
       },
       {"[0010db] pin/node 3 invalid output:  y"}},
      {"the clock in the array",
       [] {
         GroupBuilder g = syn16a_group();
         g.symbol("clk", common::kSymPin, kIn, 1).symbol("a", common::kSymPin, kIn, 2);
         g.symbol("y", common::kSymPin, kOut, 12);
         g.equation("y", {"clk", "&", "a"});
         return common::DbFile{{g.build()}};
       },
       {"[0014db] invalid input:  clk"}},
      {"an equation for the ground pin",
       [] {
         GroupBuilder g = syn16a_group();
         // One equation draws two messages here, 0027 for the ground pin and then the general
         // 0010, and they must come in this order.
         g.symbol("a", common::kSymPin, kIn, 2).symbol("gnd", common::kSymPin, kOut, 8);
         g.equation("gnd", {"a"});
         return common::DbFile{{g.build()}};
       },
       {"[0027db] Invalid output pin: gnd", "[0010db] pin/node 8 invalid output:  gnd"}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.label);
    write_db(c.design());
    const PhaseRun run = mapping();
    EXPECT_EQ(run.result, 1) << run.out;
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      // Each search starts where the last hit ended, which is what makes the order count. The
      // added newline ties the text to the end of its console line, so a longer symbol name with
      // the same beginning does not match. A missing line leaves the position alone, and the lines
      // after it are still looked for.
      const std::size_t found = run.out.find(line + "\n", at);
      EXPECT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << run.out;
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_FALSE(fs::exists(db_path()));
    // Errors found while mapping leave no DM file: a failed run hands nothing on.
    EXPECT_FALSE(fs::exists(dm_path()));
    EXPECT_FALSE(fs::exists(work() / ("DM" + kRunNumber + ".part")));
  }
}

TEST_F(MappingRun, BadFilesAndDevicesEndTheRun) {
  GroupBuilder g = syn16a_group();
  g.symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, kOut, 12).equation("y", {"a"});
  // Kept as bytes, since the cut file, the altered file and the last case are all made from this
  // one.
  const std::string good = common::write_db_file(common::DbFile{{g.build()}});

  // No DB file.
  PhaseRun run = mapping();
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0001db] could not open:  DB" + kRunNumber), std::string::npos) << run.out;

  // Cut short, and not a DB file at all.
  std::ofstream(db_path(), std::ios::binary) << good.substr(0, good.size() - 9);
  // With its last nine bytes gone the file ends too early, which is reported as a read error. The
  // changed first byte further down makes it an invalid file instead.
  run = mapping();
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0026db] disk read error, unexpected end of file:  DB" + kRunNumber),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(db_path()));
  std::string bad = good;
  bad[0] = 'X';
  std::ofstream(db_path(), std::ios::binary) << bad;
  run = mapping();
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0003db] invalid file:  intermediate file"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dm_path()));

  // A device of revision 0 is refused.
  common::testing::TempDir lib_dir;
  const std::string library = lib_dir.write(
      "old.dl", common::testing::build_library({common::testing::make_device("old16", 2, 0)}).bytes);
  GroupBuilder old("old");
  old.device("old16").symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, kOut, 12);
  old.equation("y", {"a"});
  write_db(common::DbFile{{old.build()}});
  std::vector<std::string> na = test_support::phase_args("dromb", kRunNumber, "&", "design.pld", "");
  // Argument 2 is the path of the device library; it is replaced so that the phase finds old16 in
  // the library just written.
  na[2] = library;
  run = test_support::call_phase("libdromb.so", "DrombProc", na);
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0015db] device not yet fully supported:  old16"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dm_path()));

  // Too few arguments: nothing is opened, the DB file stays.
  std::ofstream(db_path(), std::ios::binary) << good;
  run = test_support::call_phase("libdromb.so", "DrombProc", {"dromb", ""});
  EXPECT_EQ(run.result, 1);
  // The failed runs on damaged files delete the DB file; this one ends before it gets that far.
  EXPECT_TRUE(fs::exists(db_path()));
}

// Two devices that each name the other as the variant to use: the group is mapped to the
// second and the search ends there instead of loading the two in turn for ever.
TEST_F(MappingRun, VariantsNamingEachOtherEndTheSearch) {
  // On arch 9 a failed lookup answers index 0, but only if there is an entry 0. The single pin
  // entry and single cell provide it, so pins 1 and 2 of the group need no entries of their own.
  auto device = [](const std::string& name, const std::string& other) {
    testing::DeviceFields f;
    f.name = name;
    f.arch = 9;
    f.npins = 0;
    f.nodes = 20;
    f.pins = {PinEntry{}};
    f.cells = {testing::cell(0, 0, 0)};
    f.variants = {Variant{other, 4, 1}};
    return testing::test_device(f);
  };
  common::testing::TempDir lib_dir;
  const std::string library = lib_dir.write(
      "pair.dl", common::testing::build_library({device("va", "vb"), device("vb", "va")}).bytes);
  GroupBuilder g("pair");
  g.device("va")
      .symbol("a", common::kSymPin, kIn, 1)
      .symbol("y", common::kSymPin, kOut, 2)
      .equation("y", {"!a"});
  write_db(common::DbFile{{g.build()}});
  std::vector<std::string> na = test_support::phase_args("dromb", kRunNumber, "&", "design.pld", "");
  na[2] = library;
  const PhaseRun run = test_support::call_phase("libdromb.so", "DrombProc", na);
  ASSERT_EQ(run.result, 0) << run.out;
  const common::FrameFile dm = common::read_frame_file(test_support::read_text(dm_path()), common::kDmMagic);
  ASSERT_EQ(dm.groups.size(), 1u);
  // The search goes from va to vb and stops, although vb names va again. The header in the DM file
  // carries the device that was used in the end, not the one the group asked for.
  EXPECT_EQ(dm.groups[0].header.device.name(), "vb");
  ASSERT_EQ(dm.groups[0].frames.size(), 1u);
  // The equation !a is a single product, so its frame has one row.
  EXPECT_EQ(dm.groups[0].frames[0].rows(), 1u);
}

// The listing gets the messages; one that cannot be opened costs error 1: the run still
// maps the design, but hands nothing on. The IDE form names the listing.
TEST_F(MappingRun, ListingAndTheIdeForm) {
  GroupBuilder g = syn16a_group();
  // Pin 3 is an input of syn16a, so the design has a known error whose text can be followed to the
  // console and into the listing.
  g.symbol("a", common::kSymPin, kIn, 2).symbol("y", common::kSymPin, kOut, 3).equation("y", {"a"});
  const common::DbFile design{{g.build()}};

  write_db(design);
  // The listing already has content when the phase starts. The phase must append to it, as the
  // comparison of the whole file below checks.
  std::ofstream("design.lst") << "parser listing\n";
  PhaseRun run = mapping("lq");
  EXPECT_EQ(run.result, 1);
  // The letter q gives the console line the form of file, line in brackets, Error, code and text,
  // with the listing as the file. The listing itself keeps the plain form of the message.
  EXPECT_NE(run.out.find("design.lst(0) : Error [0010db] :pin/node 3 invalid output:  y"), std::string::npos)
      << run.out;
  EXPECT_EQ(test_support::read_text(work() / "design.lst"),
            "parser listing\n\n[0010db] pin/node 3 invalid output:  y\n");

  // Written again, because the first run has deleted the DB file.
  write_db(design);
  // The listing's path is the source's with .lst in place of .pld. There is no directory called
  // missing, so the listing cannot be opened.
  run = mapping("l", "missing/design.pld");
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0001db] could not open:  missing/design.lst"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dm_path())) << "a failed run hands nothing on";
}

// ---- options ---------------------------------------------------------------------------------

TEST(MappingOptions, LettersAndTheLettersTheyTake) {
  struct Case {
    const char* letters;
    bool listing, q_form, xor_on_request, console;
  };
  // Some letters take the one after them, which then loses its own meaning. In kl the k takes the
  // l, so there is no listing, while kx asks for the XOR; in vl the l belongs to v and gives
  // console; in zlq the z takes the l and q still counts. In lk the k has nothing to take, and the
  // l before it stands.
  const std::vector<Case> cases = {
      {"", false, false, false, false},   {"lq", true, true, false, false},
      {"vl", false, false, false, true},  {"kx", false, false, true, false},
      {"kl", false, false, false, false}, {"zlq", false, true, false, false},
      {"lk", true, false, false, false},  {"mkxl", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const ParsedMappingOptions p = parse_mapping_options(c.letters);
    EXPECT_EQ(p.options.listing, c.listing);
    EXPECT_EQ(p.options.q_form, c.q_form);
    EXPECT_EQ(p.options.xor_on_request, c.xor_on_request);
    EXPECT_EQ(p.console, c.console);
  }
}

}  // namespace mapping_run_test
}  // namespace drom::mapping
