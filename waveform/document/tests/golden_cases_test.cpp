// The edge cases of the document's files as one table of golden dumps
// (tests/fixtures/waveform/edge_cases.golden): each case reads a signal file ("sim", or the
// table's default) and a simulation input ("si"), optionally a waveform file ("wo"), and
// must give the report and document dump of "expect"; a case with "written" must write
// exactly that text. Every case that reads cleanly must also write a fixed point: read,
// write, read, write gives the same bytes and the same document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "waveform/document/document_dump.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/tests/golden_table.hpp"
#include "waveform/document/wo_reader.hpp"

namespace drom::wavedoc {
namespace golden_cases_test {

const std::string kTable = std::string(DROM_SOURCE_DIR) + "/tests/fixtures/waveform/edge_cases.golden";

struct Outcome {
  std::string expect;
  std::string written;
  std::string fixed_point_problem;
};

Outcome run_case(const testing::GoldenCase& c, const std::string& default_sim) {
  Outcome outcome;
  Document doc;
  cSignals sim;
  const std::string* sim_text = c.find("sim");
  ReadSIMText(doc, sim, sim_text != nullptr ? *sim_text : default_sim);
  const std::string* si = c.find("si");
  const SiReadResult read = ReadSIText(doc, sim, "case.si", si != nullptr ? *si : "");
  if (const std::string* wo = c.find("wo")) {
    const WoReadResult results = ReadWOText(doc, *wo, "case.wo");
    outcome.expect += "wo: " + std::to_string(results.vectors) + " vectors\n" + DumpReport(results.report);
    if (c.find("assign") != nullptr) AssignSimulatorResults(doc);
  }
  MatchSimSignals(doc, sim);
  outcome.expect = DumpReport(read.report) + outcome.expect + DumpDocument(doc);
  if (const std::string invariant = CheckInvariants(doc); !invariant.empty())
    outcome.expect += "BROKEN INVARIANT: " + invariant + "\n";
  if (read.outcome != ReadOutcome::Read || doc.bReadOnly) return outcome;

  outcome.written = WriteSIText(doc, sim);
  Document again;
  cSignals sim_again;
  ReadSIMText(again, sim_again, sim_text != nullptr ? *sim_text : default_sim);
  const SiReadResult reread = ReadSIText(again, sim_again, "case.si", outcome.written);
  const std::string second = WriteSIText(again, sim_again);
  if (reread.outcome != ReadOutcome::Read)
    outcome.fixed_point_problem = "the written file reads with an error";
  Document third;
  ReadSIText(third, sim_again, "case.si", second);
  if (WriteSIText(third, sim_again) != second)
    outcome.fixed_point_problem = "the second write is not a fixed point";
  return outcome;
}

TEST(GoldenCasesTest, EveryCaseGivesItsDump) {
  testing::GoldenTable table = testing::read_table(kTable);
  ASSERT_FALSE(table.cases.empty()) << kTable;
  std::string default_sim;
  if (table.cases.front().name == "default") default_sim = *table.cases.front().find("sim");
  const bool update = std::getenv("DROM_UPDATE_GOLDEN") != nullptr;
  for (testing::GoldenCase& c : table.cases) {
    if (c.name == "default") continue;
    SCOPED_TRACE(c.name);
    const Outcome outcome = run_case(c, default_sim);
    EXPECT_EQ(outcome.fixed_point_problem, "");
    if (update) {
      c.at("expect") = outcome.expect;
      if (c.find("written") != nullptr) c.at("written") = outcome.written;
      continue;
    }
    const std::string* expect = c.find("expect");
    ASSERT_NE(expect, nullptr) << "no expect section";
    EXPECT_EQ(outcome.expect, *expect);
    if (const std::string* written = c.find("written")) {
      EXPECT_EQ(outcome.written, *written);
    }
  }
  if (update) testing::write_table(kTable, table);
}

}  // namespace golden_cases_test
}  // namespace drom::wavedoc
