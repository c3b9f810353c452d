// Whole compiler runs that write Berkeley PLA files. berkeley-abc reads each PLA file back
// (read_pla) and checks it against the design's network (cec): for register designs the
// next-state functions (the ".d" outputs) against the design's. A test device with a
// fitter number of 2 makes the compiler kernel start the fitter program the device names,
// here a fake on PATH that records its arguments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace pla_run_test {

namespace fs = std::filesystem;

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures";

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A BLIF network as lists of inputs and outputs and the rest of its text.
struct Blif {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::string body;

  static Blif parse(const std::string& text) {
    std::string joined;  // continuation lines joined
    for (std::string line : lines_of(text)) {
      if (!line.empty() && line.back() == '\\') {
        line.pop_back();
        joined += line + " ";
      } else {
        joined += line + "\n";
      }
    }
    Blif blif;
    for (const std::string& line : lines_of(joined)) {
      const std::vector<std::string> words = split_words(line);
      if (words.empty() || words[0].starts_with("#") || words[0] == ".model" || words[0] == ".end") continue;
      if (words[0] == ".inputs") {
        blif.inputs.insert(blif.inputs.end(), words.begin() + 1, words.end());
      } else if (words[0] == ".outputs") {
        blif.outputs.insert(blif.outputs.end(), words.begin() + 1, words.end());
      } else {
        blif.body += line + "\n";
      }
    }
    return blif;
  }
  bool has_input(const std::string& name) const {
    return std::find(inputs.begin(), inputs.end(), name) != inputs.end();
  }
  std::string text() const {
    std::string t = ".model m\n.inputs";
    for (const std::string& i : inputs) t += " " + i;
    t += "\n.outputs";
    for (const std::string& o : outputs) t += " " + o;
    return t + "\n" + body + ".end\n";
  }
};

// The names of the plain form's columns, from its "# Inputs" and "# Outputs" comments.
void plain_column_names(const std::string& pla, std::vector<std::string>& inputs,
                        std::vector<std::string>& outputs) {
  std::vector<std::string>* into = nullptr;
  for (const std::string& line : lines_of(pla)) {
    if (line.starts_with("# Inputs")) {
      into = &inputs;
    } else if (line.starts_with("# Outputs")) {
      into = &outputs;
    } else if (!line.starts_with("#         ")) {
      into = nullptr;
    }
    if (into == nullptr) continue;
    const std::vector<std::string> words = split_words(line.substr(1));
    const std::size_t skip = line.starts_with("# Inputs") || line.starts_with("# Outputs") ? 1 : 0;
    into->insert(into->end(), words.begin() + static_cast<std::ptrdiff_t>(skip), words.end());
  }
}

// ".i", ".o" and ".p" agree with the rows that follow.
void expect_counts_agree(const std::string& pla) {
  std::size_t i = 0, o = 0, p = 0, rows = 0;
  for (const std::string& line : lines_of(pla)) {
    const std::vector<std::string> words = split_words(line);
    if (line.starts_with(".i ")) i = std::stoul(words[1]);
    if (line.starts_with(".o ")) o = std::stoul(words[1]);
    if (line.starts_with(".p ")) p = std::stoul(words[1]);
    if (!line.empty() && std::string("01-~ ").find(line[0]) != std::string::npos) {
      ++rows;
      const std::size_t blank = line.find(' ');
      EXPECT_EQ(blank, i) << line;
      EXPECT_EQ(line.size() - blank - 1, o) << line;
    }
  }
  EXPECT_EQ(p, rows) << pla;
}

class PlaRunTest : public test_support::ScratchDirTest {
 protected:
  // The PLA file read by berkeley-abc into a BLIF network; false when abc is missing.
  bool abc_read_pla(const std::string& pla_text, Blif& network) {
    const fs::path pla = dir_ / "tools" / "x.pla";
    const fs::path blif = dir_ / "tools" / "x.blif";
    std::ofstream(pla) << pla_text;
    fs::remove(blif);
    const ShellRun run =
        run_shell("berkeley-abc -c 'read_pla " + pla.string() + "; write_blif " + blif.string() + "'");
    if (run.status != 0 && run_shell("command -v berkeley-abc").status != 0) return false;
    EXPECT_TRUE(fs::exists(blif)) << run.output;
    network = Blif::parse(read_bytes(blif));
    return true;
  }

  // Equivalence of the PLA's network with the reference network (abc_equivalent's answer):
  // the reference's outputs that the PLA has no column for (intermediates) are left out;
  // every PLA output must be in the reference; inputs that only one side has are added to
  // the other as unused.
  int equivalence(Blif pla, const fs::path& reference_file) {
    Blif reference = Blif::parse(read_bytes(reference_file));
    std::vector<std::string> kept;
    for (const std::string& out : reference.outputs) {
      if (std::find(pla.outputs.begin(), pla.outputs.end(), out) != pla.outputs.end()) kept.push_back(out);
    }
    EXPECT_EQ(kept.size(), pla.outputs.size()) << "PLA outputs missing from " << reference_file;
    reference.outputs = kept;
    for (const std::string& in : std::vector<std::string>(pla.inputs))
      if (!reference.has_input(in)) reference.inputs.push_back(in);
    for (const std::string& in : reference.inputs)
      if (!pla.has_input(in)) pla.inputs.push_back(in);
    const fs::path a = dir_ / "tools" / "pla_side.blif";
    const fs::path b = dir_ / "tools" / "ref_side.blif";
    std::ofstream(a) << pla.text();
    std::ofstream(b) << reference.text();
    return test_support::abc_equivalent(a, b, dir_ / "tools");
  }
  void expect_equivalent(const Blif& pla, const fs::path& reference_file) {
    const int same = equivalence(pla, reference_file);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << pla.text();
  }

  // The plain form as a network: the columns named from the comments, constants tied,
  // an output marked "!" (an inverting cell) inverted as its pin carries it.
  bool plain_network(const std::string& pla, Blif& network) {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    plain_column_names(pla, inputs, outputs);
    // An output pin is an input column too: that column is its feedback, named apart.
    std::set<std::string> output_names;
    for (const std::string& name : outputs)
      output_names.insert(name.starts_with("!") ? name.substr(1) : name);
    std::string ilb = ".ilb";
    for (std::string name : inputs) {
      if (name == "0" || name == "1") name = "const_" + name;
      if (name.starts_with("!")) name = name.substr(1);
      if (output_names.contains(name)) name = "feedback_" + name;
      ilb += " " + name;
    }
    std::string ob = ".ob";
    for (std::string name : outputs)
      ob += " " + (name.starts_with("!") ? "inverted_" + name.substr(1) : name);
    std::string named;
    for (const std::string& line : lines_of(pla)) {
      named += line + "\n";
      if (line.starts_with(".o ")) named += ilb + "\n" + ob + "\n";
    }
    if (!abc_read_pla(named, network)) return false;
    std::erase_if(network.inputs, [](const std::string& n) { return n.starts_with("const_"); });
    network.body += ".names const_0\n.names const_1\n1\n";
    for (std::string& out : network.outputs) {
      if (!out.starts_with("inverted_")) continue;
      const std::string pin = out.substr(9);
      network.body += ".names " + out + " " + pin + "\n0 1\n";
      out = pin;
    }
    return true;
  }
};

// Every parser fixture design that compiles for one of the devices without a fitter gives
// a plain PLA file whose cover is the design.
TEST_F(PlaRunTest, PlainPlaOfEveryCompilingDesignIsTheDesign) {
  // Networks that differ from the design's own: on syn16p the pins of inverting cells.
  const std::map<std::string, std::string> pin_networks = {{"syn16p/polarity", "output/polarity.pins.blif"}};
  std::set<std::string> checked;
  for (const char* device : {"syn16a", "syn16p", "p22v10"}) {
    for (const auto& entry : fs::directory_iterator(kFixtures / "parser/golden")) {
      if (entry.path().extension() != ".pld") continue;
      const std::string design = entry.path().stem().string();
      const fs::path reference = kFixtures / "parser/golden" / (design + ".blif");
      if (!fs::exists(reference)) continue;
      SCOPED_TRACE(std::string(device) + " " + design);
      fs::remove(dir_ / (design + ".pla"));
      const test_support::ProgramRun run = compile("b", device, entry.path());
      if (run.status != 0) continue;  // the design does not fit this device
      const std::string pla = read_bytes(dir_ / (design + ".pla"));
      ASSERT_FALSE(pla.empty()) << run.out;
      expect_counts_agree(pla);
      Blif network;
      if (!plain_network(pla, network)) GTEST_SKIP() << "berkeley-abc is not installed";
      const std::string key = std::string(device) + "/" + design;
      const auto pins = pin_networks.find(key);
      expect_equivalent(network, pins == pin_networks.end() ? reference : kFixtures / pins->second);
      checked.insert(key);
      if (key == "syn16a/gates") {
        // The check sees a changed cover: the first row reads its first input inverted.
        std::string changed = pla;
        const std::size_t row = changed.find("\n.p ");
        const std::size_t first = changed.find('\n', row + 1) + 1;
        changed[first] = changed[first] == '1' ? '0' : '1';
        Blif wrong;
        ASSERT_TRUE(plain_network(changed, wrong));
        EXPECT_EQ(equivalence(wrong, reference), 1);
      }
    }
  }
  for (const char* known :
       {"syn16a/gates", "syn16a/register", "syn16a/sequence", "syn16a/fields", "syn16p/polarity"})
    EXPECT_TRUE(checked.contains(known)) << known;
}

class PlaFitterRunTest : public PlaRunTest {
 protected:
  void SetUp() override {
    PlaRunTest::SetUp();
    const ShellRun devrec = run_shell(std::string("'") + DROM_DEVREC + "' -o '" + (dir_ / "fit.dl").string() +
                                      "' '" + (kFixtures / "output/pla_fitdev.yaml").string() + "'");
    ASSERT_EQ(devrec.status, 0) << devrec.output;
    fs::create_directories(dir_ / "bin");
    std::ofstream(dir_ / "bin" / "fakefit")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir_ / "fitter_args.txt").string() << "'\n"
        << ": > \"${1%.*}.jed\"\n";  // a fit's JEDEC file, without which the kernel takes no fit
    fs::permissions(dir_ / "bin" / "fakefit", fs::perms::owner_all);
  }
};

// A ".tt2" copy that cannot be written fails the run: a fitter must never read the cover
// of an earlier design.
TEST_F(PlaFitterRunTest, CopyThatCannotBeWrittenIsAnError) {
  fs::create_directories(dir_ / "register.tt2" / "in_the_way");
  const test_support::ProgramRun run =
      compile("b", "fitdev2", kFixtures / "parser/golden/register.pld", dir_ / "fit.dl");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("disk write error:  register.tt2"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir_ / "register.pla"));
}

TEST_F(PlaFitterRunTest, OptionJWritesTheFitterPlaAndStartsTheFitter) {
  const std::string path = (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const test_support::ScopedEnv env("PATH", path.c_str());
  const test_support::ProgramRun run =
      compile("j", "fitdev2", kFixtures / "parser/golden/register.pld", dir_ / "fit.dl");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("fakefit\n"), std::string::npos) << run.out;

  // The fitter got the arguments of the device's attach entries: the PLA file, the fitter
  // device text, "-v" (and the shared-files directory, a word only when one is given).
  const std::vector<std::string> args = lines_of(read_bytes(dir_ / "fitter_args.txt"));
  ASSERT_GE(args.size(), 3u);
  EXPECT_LE(args.size(), 4u);
  EXPECT_EQ(args[0], "register.pla");
  EXPECT_EQ(args[1], "FIT44");
  EXPECT_EQ(args[2], "-v");
  EXPECT_FALSE(fs::exists(dir_ / "runfit.$$$"));  // read and deleted by the kernel

  const std::string pla = read_bytes(dir_ / "register.pla");
  EXPECT_EQ(read_bytes(dir_ / "register.tt2"), pla);  // letter 2
  EXPECT_TRUE(pla.starts_with("#$ TOOL DROM\n# Berkeley PLA format generated using DROM(WM) 5.0a\n")) << pla;
  EXPECT_NE(pla.find("\n#$ TITLE  register\n#$ MODULE  register\n#$ DEVICE  FIT44\n"), std::string::npos)
      << pla;
  EXPECT_NE(pla.find("\n.ilb  c0.REG c1.REG d en q.REG rst \n.ob   c0.D c1.D q.D y \n.phase 1111\n"),
            std::string::npos)
      << pla;
  expect_counts_agree(pla);

  // The cover, read with its own column names (abc does not read ".phase"): the register
  // feedbacks "x.REG" are the register outputs x, the "x.D" columns their inputs x.d.
  std::string readable;
  for (const std::string& line : lines_of(pla)) {
    if (line.starts_with(".phase")) continue;
    std::string l = line;
    if (l.starts_with(".ilb") || l.starts_with(".ob")) {
      for (const auto& [from, to] : {std::pair<std::string, std::string>{".REG ", " "}, {".D ", ".d "}}) {
        for (std::size_t at; (at = l.find(from)) != std::string::npos;) l.replace(at, from.size(), to);
      }
    }
    readable += l + "\n";
  }
  Blif network;
  if (!abc_read_pla(readable, network)) GTEST_SKIP() << "berkeley-abc is not installed";
  expect_equivalent(network, kFixtures / "output/register.blif");
}

TEST_F(PlaFitterRunTest, PropertyStatementsBecomeDirectiveLines) {
  const std::string path = (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const test_support::ScopedEnv env("PATH", path.c_str());
  const test_support::ProgramRun run =
      compile("j", "fitdev2", kFixtures / "output/pla_props.pld", dir_ / "fit.dl");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string pla = read_bytes(dir_ / "pla_props.pla");
  EXPECT_NE(pla.find("\n#$ TITLE  props\n"
                     "#$ PROPERTY QUARN slew fast;\n"
                     "#$ PROPERTY QUARN power low;\n"
                     "#$ PROPERTY QUARN twoclock a \n"
                     "#$ MODULE  props\n"),
            std::string::npos)
      << pla;
  EXPECT_FALSE(fs::exists(dir_ / "pla_props.oed"));
}

// Option b alone writes the fitter form for a device with a fitter, but starts no fitter.
TEST_F(PlaFitterRunTest, OptionBWritesTheFitterFormWithoutAFitterRun) {
  const std::string path = (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  const test_support::ScopedEnv env("PATH", path.c_str());
  const test_support::ProgramRun run =
      compile("b", "fitdev2", kFixtures / "parser/golden/gates.pld", dir_ / "fit.dl");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(read_bytes(dir_ / "gates.pla").starts_with("#$ TOOL DROM\n"));
  EXPECT_TRUE(fs::exists(dir_ / "gates.tt2"));
  EXPECT_FALSE(fs::exists(dir_ / "fitter_args.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "runfit.$$$"));
}

}  // namespace pla_run_test
}  // namespace drom::output
