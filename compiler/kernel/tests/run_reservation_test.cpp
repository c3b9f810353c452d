// Every run takes a number of its own for its work files and removes them when it ends.
#include "compiler/kernel/run_reservation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "compiler/kernel/tests/kernel_test_support.hpp"

namespace drom::kernel {
namespace run_reservation_test {

namespace fs = std::filesystem;
using common::WorkFile;
using testing_support::chain;
using testing_support::run_command_line;
using testing_support::ScopedWorkDir;

std::set<std::string> names_here() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The run number the phases were given.
std::string phase_run_number() {
  std::vector<std::string> slots;
  std::stringstream record(chain().calls.at(0));
  for (std::string slot; std::getline(record, slot, '|');) slots.push_back(slot);
  return slots.at(3);
}

// Any file of a name that the caller's number gives the run's work files or its mark (a
// user's, another run's, a killed run's) sends the run to another number; the file stays.
TEST(RunReservation, ANumberWithAnyOfItsNamesTakenIsPassedOver) {
  std::vector<std::string> taken = {"DK000000"};
  for (WorkFile file : common::kWorkFiles) taken.push_back(common::work_file_name(file, "000000"));
  for (const std::string& name : taken) {
    SCOPED_TRACE(name);
    ScopedWorkDir dir;
    std::ofstream(name) << "a user's file";
    chain() = {};
    auto run = run_command_line({"x.pld"});
    ASSERT_EQ(run.result, 0) << run.out;
    const std::string number = phase_run_number();
    EXPECT_NE(number, "000000");
    EXPECT_EQ(number.size(), 6u);
    EXPECT_EQ(read_file(name), "a user's file");
    EXPECT_EQ(names_here(), std::set<std::string>{name});
  }
  // A free directory keeps the caller's number.
  ScopedWorkDir dir;
  chain() = {};
  ASSERT_EQ(run_command_line({"x.pld"}).result, 0);
  EXPECT_EQ(phase_run_number(), "000000");
}

// Two runs at once never share a number; the mark holds it until the run ends.
TEST(RunReservation, RunsAtTheSameTimeHoldDifferentNumbers) {
  ScopedWorkDir dir;
  KernelContext first(Form::CommandLine, 0, testing_support::fake_entries());
  KernelContext second(Form::CommandLine, 0, testing_support::fake_entries());
  first.run_number_text = second.run_number_text = "000000";
  {
    RunReservation a(first);
    RunReservation b(second);
    EXPECT_EQ(a.number(), "000000");
    EXPECT_NE(b.number(), a.number());
    EXPECT_STREQ(second.na(3), b.number().c_str());
    EXPECT_EQ(names_here(), (std::set<std::string>{run_mark_name(a.number()), run_mark_name(b.number())}));
  }
  EXPECT_TRUE(names_here().empty());
}

// Whatever work files the phases leave, the run's end removes them, whichever way the
// run ends.
TEST(RunReservation, TheRunsEndRemovesItsWorkFiles) {
  struct Case {
    const char* failing;  // the phase that fails; null: none
    std::vector<std::string> words;
  } cases[] = {
      {nullptr, {"-j", "x.pld"}},
      {"droma", {"x.pld"}},
      {"dromb", {"x.pld"}},
      {"dromc", {"-j", "x.pld"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing ? c.failing : "success");
    ScopedWorkDir dir;
    chain() = {};
    chain().writes["dromx"] = {WorkFile::FirstHandOver, WorkFile::Fuses};
    chain().writes["droma"] = {WorkFile::Intermediate, WorkFile::Properties};
    chain().writes["dromb"] = {WorkFile::Mapped};
    chain().writes["dromm"] = {WorkFile::Minimized};
    chain().fitter_command = "0 dev prog ~\n\n";  // starts nothing
    if (c.failing != nullptr) chain().results[c.failing] = 1;
    auto run = run_command_line(c.words);
    EXPECT_EQ(run.result, c.failing ? 1 : 0) << run.out;
    EXPECT_TRUE(names_here().empty()) << *names_here().begin();
  }
}

}  // namespace run_reservation_test
}  // namespace drom::kernel
