// The DC reader: groups read back from files that the common writer produced, the
// header texts, the polarity flip, frame widths, and damaged files that must give the
// listed failures (never a read out of range: the tests run under ASan).
#include "compiler/phases/output/design_data.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the heap bytes in use (its allocator takes the place of
// glibc's, whose own counts then stay empty).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "compiler/common/message_reporter.hpp"
#include "platform/file_ptr.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::output {
namespace design_data_test {

using common::Frame;
using common::FrameFile;
using common::FrameGroup;
using common::FrameHeader;
using common::MappedSymbol;
using test_support::numbered;

using test_support::device_entry;
using test_support::make_symbol;

// A group of `nsym` symbols (the two constants first) with one frame per output in `outputs`:
// each frame has one row holding the output's bit in plane A and variable `literal` in B and C.
FrameGroup make_group(const std::string& name, std::size_t nsym, std::vector<std::size_t> outputs,
                      std::size_t literal = 2) {
  FrameGroup g;
  g.header.magic = common::kDmMagic;
  g.header.version = 0;
  g.header.text = "jedec";
  g.header.name = name;
  g.header.device = device_entry("p22v10");
  g.texts = {"Name", "Partno", "Rev", "Date", "Designer", "Company", "Assembly", "Location"};
  std::vector<MappedSymbol> symbols;
  for (std::size_t i = 2; i < nsym; ++i) symbols.push_back(make_symbol(numbered("s", i)));
  g.symbols = test_support::symbol_table(symbols);
  FrameHeader h;
  h.flags = 2;
  h.nvars = static_cast<std::uint16_t>(nsym);
  h.ptmax = 8;
  h.xor_field = 1;
  for (std::size_t out : outputs) g.frames.push_back(test_support::make_frame(h, out, {{{{literal, true}}}}));
  return g;
}

std::string dc_bytes(std::vector<FrameGroup> groups) {
  FrameFile file;
  file.groups = std::move(groups);
  return common::write_frame_file(file);
}

TEST(DesignData, ReadsGroupsOneAtATime) {
  const std::string bytes =
      dc_bytes({make_group("first design", 5, {3, 4}), make_group("second", 20, {19}, 17)});
  DcReader reader(bytes, "DCtest01");
  DesignGroup g;
  ASSERT_EQ(reader.read_group(g), DcStatus::MoreGroups) << reader.failure().detail;
  EXPECT_EQ(g.design_name, "first");  // cut at the first blank
  EXPECT_EQ(g.format, "jedec");
  EXPECT_EQ(g.device_name, "p22v10");
  EXPECT_EQ(g.device_entry().name(), "p22v10");
  EXPECT_EQ(g.text(HeaderText::Name), "Name");
  EXPECT_EQ(g.text(HeaderText::Location), "Location");
  EXPECT_EQ(g.text(HeaderText::Designer), "Designer");
  ASSERT_EQ(g.symbols.size(), 5u);
  EXPECT_EQ(g.symbols[3].name, "s3");
  EXPECT_EQ(g.symbols[3].first_frame, -1);
  ASSERT_EQ(g.frames.size(), 2u);
  EXPECT_EQ(frame_first_var(g.frames[0]), 3);
  EXPECT_EQ(frame_first_var(g.frames[1]), 4);
  EXPECT_EQ(g.frames[0].frame.header().ptmax, 8);
  EXPECT_EQ(g.frames[0].frame.header().xor_field, 1);
  EXPECT_EQ(g.frames[0].output_symbol, -1);
  EXPECT_EQ(g.frames[0].next_frame, -1);

  ASSERT_EQ(reader.read_group(g), DcStatus::LastGroup) << reader.failure().detail;
  EXPECT_EQ(g.design_name, "second");
  ASSERT_EQ(g.frames.size(), 1u);  // the first group's frames are gone
  EXPECT_EQ(g.frames[0].word(0, common::kPlaneB, 2), 1u << 1);  // variable 17
  EXPECT_EQ(frame_first_var(g.frames[0]), 19);
  g.frames[0].expand();
  EXPECT_TRUE(g.frames[0].frame.test(0, common::kPlaneB, 17));
  EXPECT_EQ(frame_first_var(g.frames[0].frame), 19);
  EXPECT_TRUE(reader.at_end());

  // Nothing follows the end-of-file mark.
  EXPECT_EQ(reader.read_group(g), DcStatus::Failed);
  EXPECT_EQ(reader.failure().kind, DcFailureKind::ReadError);
}

TEST(DesignData, OneGroupEndsAtTheEndOfFileMark) {
  const std::string bytes = dc_bytes({make_group("only", 4, {})});
  DcReader reader(bytes, "DCtest01");
  DesignGroup g;
  EXPECT_EQ(reader.read_group(g), DcStatus::LastGroup);
  EXPECT_TRUE(g.frames.empty());
  EXPECT_EQ(reader.offset(), bytes.size());
}

// nvars 16 gives two words a plane, 17 gives three; the record's sizes follow.
TEST(DesignData, FrameWidthFollowsNvars) {
  struct Case {
    std::size_t nvars, w;
  };
  for (const Case c : {Case{16, 2}, Case{17, 3}, Case{3, 2}, Case{33, 4}}) {
    SCOPED_TRACE(c.nvars);
    const std::string bytes = dc_bytes({make_group("w", c.nvars, {c.nvars - 1}, c.nvars - 1)});
    DcReader reader(bytes, "DCtest01");
    DesignGroup g;
    ASSERT_EQ(reader.read_group(g), DcStatus::LastGroup) << reader.failure().detail;
    const FrameRecord& f = g.frames.at(0);
    EXPECT_EQ(f.plane_words(), c.w);
    EXPECT_EQ(f.row_words(), 3 * c.w);
    EXPECT_EQ(f.total_words(), 3 * c.w);
    EXPECT_EQ(f.byte_size(), 12 + 6 * c.w);
    EXPECT_EQ(frame_first_var(f), static_cast<int>(c.nvars - 1));
  }
}

TEST(DesignData, CellPolarityMarkFlipsLpolOncePerRead) {
  FrameGroup source = make_group("pol", 6, {});
  const struct {
    std::uint8_t flags, demorg;
  } marks[] = {{common::kSymLhsv, 1}, {common::kSymLpol | 3, 2}, {common::kSymLpol, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    source.symbols[2 + i].flags = marks[i].flags;
    source.symbols[2 + i].demorg = marks[i].demorg;
  }
  const std::string bytes = dc_bytes({source});
  for (int read = 0; read < 2; ++read) {
    DcReader reader(bytes, "DCtest01");
    DesignGroup g;
    ASSERT_EQ(reader.read_group(g), DcStatus::LastGroup);
    EXPECT_EQ(g.symbols[2].flags, common::kSymLhsv | common::kSymLpol);
    EXPECT_EQ(g.symbols[3].flags, 3);
    EXPECT_EQ(g.symbols[4].flags, common::kSymLpol);
  }
}

TEST(DesignData, HeaderTextsMissingOrShortAreEmpty) {
  FrameGroup few = make_group("few", 3, {});
  few.texts = {"N", "P", "R"};
  FrameGroup none = make_group("none", 3, {});
  none.texts.clear();
  const std::string bytes = dc_bytes({few, none});
  DcReader reader(bytes, "DCtest01");
  DesignGroup g;
  ASSERT_EQ(reader.read_group(g), DcStatus::MoreGroups);
  EXPECT_EQ(g.text(HeaderText::Revision), "R");
  EXPECT_EQ(g.text(HeaderText::Date), "");
  EXPECT_EQ(g.text(HeaderText::Location), "");
  ASSERT_EQ(reader.read_group(g), DcStatus::LastGroup);
  EXPECT_EQ(g.header.textlen, 0);
  for (const std::string& t : g.texts) EXPECT_EQ(t, "");

  // Split by itself: a last text without its NUL ends at the block's end; a ninth is ignored.
  const auto texts = split_header_texts(std::string_view("a\0b\0c\0d\0e\0f\0g\0h\0i\0", 18));
  EXPECT_EQ(texts[7], "h");
  EXPECT_EQ(split_header_texts("x")[0], "x");
  EXPECT_EQ(cut_design_name("abc\tdef"), "abc");
}

// Reads groups until one fails: the failure must be the fatal read error of `item`.
void expect_read_error(DcReader& reader, const std::string& item) {
  DesignGroup g;
  DcStatus status;
  while ((status = reader.read_group(g)) == DcStatus::MoreGroups) {
  }
  ASSERT_EQ(status, DcStatus::Failed);
  EXPECT_EQ(reader.failure().kind, DcFailureKind::ReadError);
  EXPECT_EQ(reader.failure().code, kDiskReadError);
  EXPECT_TRUE(reader.failure().fatal);
  EXPECT_EQ(reader.failure().item, item);
}

// A file cut anywhere is a read error with the DC file's name; never a read past the bytes.
TEST(DesignData, EveryCutIsAReadError) {
  const std::string bytes = dc_bytes({make_group("a", 5, {3}), make_group("b", 17, {16, 4})});
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string damaged = bytes.substr(0, cut);
    DcReader reader(damaged, "DCcut");
    expect_read_error(reader, "DCcut");
  }
}

// A temporary file holding `bytes`, positioned at its start.
platform::FilePtr file_of(const std::string& bytes) {
  platform::FilePtr file(std::tmpfile());
  if (file) {
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::rewind(file.get());
  }
  return file;
}

// Read from the open file, the groups are those of the same bytes in memory; a file that
// holds less than the size it was given (it shrank after its size was taken) is a read
// error at the place where it ends, as a cut file is in memory.
TEST(DesignData, FileReadGivesTheGroupsOfTheBytes) {
  const FrameGroup first = make_group("a", 5, {3});
  const std::string bytes = dc_bytes({first, make_group("b", 17, {16, 4})});
  {
    platform::FilePtr file = file_of(bytes);
    ASSERT_TRUE(file);
    DcReader from_file(file.get(), bytes.size(), "DCfile");
    DcReader from_bytes(bytes, "DCfile");
    for (const DcStatus expected : {DcStatus::MoreGroups, DcStatus::LastGroup}) {
      DesignGroup a;
      DesignGroup b;
      ASSERT_EQ(from_file.read_group(a), expected);
      ASSERT_EQ(from_bytes.read_group(b), expected);
      EXPECT_EQ(a.header, b.header);
      EXPECT_EQ(a.texts, b.texts);
      ASSERT_EQ(a.symbols.size(), b.symbols.size());
      for (std::size_t i = 0; i < a.symbols.size(); ++i) EXPECT_TRUE(a.symbols[i] == b.symbols[i]) << i;
      ASSERT_EQ(a.frames.size(), b.frames.size());
      expand_frames(a.frames);
      expand_frames(b.frames);
      for (std::size_t i = 0; i < a.frames.size(); ++i) EXPECT_EQ(a.frames[i].frame, b.frames[i].frame) << i;
    }
  }
  // Cuts inside the first header, the symbols, a frame header, a frame's rows, the last mark.
  std::size_t first_frame = common::kIfileHeaderSize + 5 * common::kMappedSymbolSize;
  for (const std::string& text : first.texts) first_frame += text.size() + 1;
  for (const std::size_t cut : {std::size_t{0}, std::size_t{60}, first_frame - 10, first_frame + 5,
                                first_frame + 20, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    platform::FilePtr file = file_of(bytes.substr(0, cut));
    ASSERT_TRUE(file);
    DcReader reader(file.get(), bytes.size(), "DCshort");
    expect_read_error(reader, "DCshort");
    EXPECT_LE(reader.failure().offset, cut);
  }
}

void put_u16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Damaged fields: the failure, its message number and item.
TEST(DesignData, DamagedFieldsGiveTheListedFailures) {
  const std::string good = dc_bytes({make_group("a", 5, {3})});
  const std::size_t textlen =
      static_cast<unsigned char>(good[129]) | (static_cast<unsigned char>(good[130]) << 8);
  const std::size_t first_symbol = common::kIfileHeaderSize + textlen;
  const std::size_t first_frame = first_symbol + 5 * common::kMappedSymbolSize;
  struct Case {
    const char* what;
    void (*damage)(std::string&, std::size_t, std::size_t);
    DcFailureKind kind;
  };
  const Case cases[] = {
      {"DB magic", [](std::string& s, std::size_t, std::size_t) { put_u16(s, 0, common::kDbMagic); },
       DcFailureKind::InvalidFile},
      {"absolute-file magic",
       [](std::string& s, std::size_t, std::size_t) { put_u16(s, 0, common::kAbsMagic); },
       DcFailureKind::InvalidFile},
      {"format text of 16 characters",
       [](std::string& s, std::size_t, std::size_t) { s.replace(8, 16, "abcdefghijklmnop"); },
       DcFailureKind::InvalidFile},
      {"format text without NUL",
       [](std::string& s, std::size_t, std::size_t) { s.replace(8, 64, std::string(64, 'x')); },
       DcFailureKind::InvalidFile},
      {"symbol name without NUL",
       [](std::string& s, std::size_t sym, std::size_t) { s.replace(sym + 128, 32, std::string(32, 'n')); },
       DcFailureKind::InvalidFile},
      {"frame nvars below nsym", [](std::string& s, std::size_t, std::size_t fr) { put_u16(s, fr + 4, 4); },
       DcFailureKind::InvalidFile},
      {"frame nvars 0", [](std::string& s, std::size_t, std::size_t fr) { put_u16(s, fr + 4, 0); },
       DcFailureKind::InvalidFile},
      {"nsym far too large", [](std::string& s, std::size_t, std::size_t) { put_u16(s, 4, 0xFFFF); },
       DcFailureKind::ReadError},
      {"rows far too many", [](std::string& s, std::size_t, std::size_t fr) { put_u16(s, fr + 6, 0xFFFF); },
       DcFailureKind::ReadError},
      {"textlen past the end", [](std::string& s, std::size_t, std::size_t) { put_u16(s, 129, 0xFFFF); },
       DcFailureKind::ReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes, first_symbol, first_frame);
    DcReader reader(bytes, "DCdamaged");
    DesignGroup g;
    ASSERT_EQ(reader.read_group(g), DcStatus::Failed);
    const DcFailure& f = reader.failure();
    EXPECT_EQ(f.kind, c.kind) << f.detail;
    if (c.kind == DcFailureKind::InvalidFile) {
      EXPECT_EQ(f.code, kInvalidFile);
      EXPECT_FALSE(f.fatal);
      EXPECT_EQ(f.item, "intermediate file");
    } else {
      EXPECT_EQ(f.code, kDiskReadError);
      EXPECT_EQ(f.item, "DCdamaged");
    }
  }
}

// A wrong magic in the second group is found after the first group was read.
TEST(DesignData, SecondGroupMagicFailsAfterTheFirst) {
  std::string bytes = dc_bytes({make_group("a", 5, {3}), make_group("b", 5, {4})});
  const std::string first = dc_bytes({make_group("a", 5, {3})});
  put_u16(bytes, first.size(), common::kDbMagic);  // the first group's mark has the same size
  DcReader reader(bytes, "DC2");
  DesignGroup g;
  EXPECT_EQ(reader.read_group(g), DcStatus::MoreGroups);
  EXPECT_EQ(reader.read_group(g), DcStatus::Failed);
  EXPECT_EQ(reader.failure().kind, DcFailureKind::InvalidFile);
}

const char* const kTexts[] = {"internal error",
                              "could not open:  ",
                              "invalid file:  ",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "",
                              "out of memory:  ",
                              "disk read error, unexpected end of file:  "};

// The reporter sees error 2 and then a fatal end without a message; read errors are fatal.
TEST(DesignData, FailuresReachTheReporter) {
  common::MessageDialect dialect{};
  dialect.letters[0] = 'd';
  dialect.letters[1] = 'c';
  dialect.texts = kTexts;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  common::MessageReporter reporter(dialect);
  reporter.set_output(out);

  DcFailure invalid{DcFailureKind::InvalidFile, kInvalidFile, false, "intermediate file", "", 0};
  try {
    report_dc_failure(invalid, reporter);
    ADD_FAILURE() << "no fatal end";
  } catch (const common::FatalError& e) {
    EXPECT_LT(e.code(), 0);
  }
  EXPECT_EQ(reporter.error_count(), 1);
  DcFailure read{DcFailureKind::ReadError, kDiskReadError, true, "DCx", "", 0};
  EXPECT_THROW(report_dc_failure(read, reporter), common::FatalError);
  report_dc_failure(DcFailure{}, reporter);

  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_NE(text.find("invalid file:  intermediate file"), std::string::npos) << text;
  EXPECT_NE(text.find("disk read error, unexpected end of file:  DCx"), std::string::npos) << text;
}

TEST(DesignData, FrameFirstVarOfAnEmptyFrame) {
  FrameHeader h;
  h.nvars = 20;
  Frame none(h);
  EXPECT_EQ(frame_first_var(none), -1);
  none.add_row();
  EXPECT_EQ(frame_first_var(none), -1);
  none.set(0, common::kPlaneA, 0);
  EXPECT_EQ(frame_first_var(none), 0);
}

// Bytes of heap in use: the sanitizer's count in a sanitized build, glibc's otherwise.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// A group of n outputs over n symbols holds n rows of 3 x n bits in the file: read into
// the dense form it took the square of n in memory (the output phase's peak for a large
// design). Held as the words that are not zero, it takes a few words a row, and each row
// still reads back its own bits.
TEST(DesignData, ReadGroupHoldsTheRowsWithoutTheirZeroWords) {
  constexpr std::size_t kSymbols = 4096;
  std::vector<std::size_t> outputs;
  for (std::size_t v = 2; v < kSymbols; ++v) outputs.push_back(v);
  const std::string bytes = dc_bytes({make_group("wide", kSymbols, outputs, 2)});
  const std::size_t dense_bytes = outputs.size() * 3 * common::frame_words(kSymbols) * 2;

  DcReader reader(bytes, "DCwide");
  DesignGroup g;
  const std::size_t before = heap_in_use();
  ASSERT_EQ(reader.read_group(g), DcStatus::LastGroup) << reader.failure().detail;
  const std::size_t held = heap_in_use() - before;
  EXPECT_LT(held, dense_bytes / 4) << "dense rows: " << dense_bytes << " bytes";

  ASSERT_EQ(g.frames.size(), outputs.size());
  for (const std::size_t i : {std::size_t{0}, std::size_t{1000}, outputs.size() - 1}) {
    SCOPED_TRACE(i);
    const FrameRecord& f = g.frames[i];
    EXPECT_EQ(frame_first_var(f), static_cast<int>(outputs[i]));
    EXPECT_EQ(f.word(0, common::kPlaneB, 1), 1u << 2);
    EXPECT_EQ(f.word(0, common::kPlaneC, 1), 1u << 2);
    EXPECT_EQ(f.word(0, common::kPlaneA, 1 + outputs[i] / 16), 1u << (outputs[i] % 16));
    EXPECT_EQ(f.word(0, common::kPlaneA, 1 + (outputs[i] / 16 + 1) % 256), 0u);
  }
}

}  // namespace design_data_test
}  // namespace drom::output
