/*
 * Checks the help index in two ways: the parser on a small text with damaged lines, and the
 * shipped index against the pages on disk and the keywords found in the IDE's sources. The last
 * two tests read the source tree through kHelpDir and DROM_SOURCE_DIR, so they need it in place at
 * run time.
 */
#include "platform/gui/help_index.hpp"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <set>

namespace drom::ide {
namespace help_index_test {

const std::string kHelpDir = DROM_SOURCE_DIR "/data/help";

TEST(HelpIndex, ParsesKeywordsCaseBlind) {
  // Only the "Main Window" line survives: the others are a comment, blank, without a tab, without
  // a keyword or without a page. The carriage return must not stay in the page name.
  const gui::HelpIndex index =
      gui::HelpIndex::parse("# comment\nMain Window\tmain.html\r\n\nbad line\n\tno.html\nX\t\n");
  EXPECT_EQ(index.page("main window"), "main.html");
  EXPECT_EQ(index.page("MAIN WINDOW"), "main.html");
  EXPECT_EQ(index.page("bad line"), std::nullopt);
  EXPECT_EQ(index.entries().size(), 1u);
}

TEST(HelpIndex, EveryIndexedPageExists) {
  const gui::HelpIndex index = gui::HelpIndex::load(kHelpDir);
  ASSERT_FALSE(index.entries().empty());
  for (const auto& [keyword, page] : index.entries()) {
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(kHelpDir + "/" + page)))
        << keyword << " -> " << page;
  }
  for (const char* page : {gui::kHelpContentsPage, gui::kHelpSearchPage}) {
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(kHelpDir + "/" + page))) << page;
  }
}

// Every keyword the IDE's code hands to show_help_keyword has a page in the index.
TEST(HelpIndex, EveryKeywordTheCodeUsesHasAPage) {
  const gui::HelpIndex index = gui::HelpIndex::load(kHelpDir);
  // Finds only keywords written as literals in the call; one passed in a variable goes unchecked.
  const QRegularExpression call(R"re(show_help_keyword\(\s*"([^"]+)"\s*\))re");
  std::set<std::string> keywords;
  QDirIterator sources(DROM_SOURCE_DIR "/ide", {"*.cpp", "*.hpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (sources.hasNext()) {
    const QString path = sources.next();
    if (path.contains("/tests/")) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const auto& match : call.globalMatch(QString::fromUtf8(file.readAll()))) {
      keywords.insert(match.captured(1).toStdString());
    }
  }
  // Without this, a pattern that matches nothing would let the loop below pass unnoticed.
  EXPECT_GE(keywords.size(), 2u);
  for (const std::string& keyword : keywords) EXPECT_TRUE(index.page(keyword).has_value()) << keyword;
}

}  // namespace help_index_test
}  // namespace drom::ide
