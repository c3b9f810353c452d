// The frame's arithmetic without a window: channel commands, the command line, the
// recently used files, the installation paths, the run set-up and the design header.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "waveform/frame/design_header.hpp"
#include "waveform/frame/frame_commands.hpp"
#include "waveform/frame/recent_list.hpp"
#include "waveform/frame/wave_paths.hpp"
#include "waveform/frame/wave_run_setup.hpp"

namespace drom::wavoria {
namespace frame_core_test {

using Kind = FrameCommand::Kind;

// The text splits at the first space: the part before it selects the kind, case-sensitively, and
// the rest loses its outer blanks but keeps inner ones. Without a space the whole text serves as
// both, so "Switch" comes back as its own rest.
TEST(WavoriaCommands, KeywordAndRest) {
  struct Case {
    const char* text;
    Kind kind;
    const char* rest;
  };
  const Case cases[] = {
      {"Display", Kind::Raise, "Display"},
      {" Display", Kind::Unknown, "Display"},  // an empty keyword
      {"Switch", Kind::Raise, "Switch"},
      {"Open ", Kind::Open, ""},
      {"Open    ", Kind::Open, ""},
      {"Open", Kind::Open, "Open"},  // the keyword names the file: normally none
      {"Open /My Designs/x.si", Kind::Open, "/My Designs/x.si"},
      {"open x.si", Kind::Unknown, "x.si"},
      {"Tile 10 20 30 40", Kind::Tile, "10 20 30 40"},
      {"", Kind::Unknown, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FrameCommand command = parse_frame_command(c.text);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.rest, c.rest);
  }
}

// Numbers fill the array from the left, a word that is no number counts as 0, and a double blank
// adds no entry. A lone number is the exception: "100" lands in the last place, giving 0, 0, 0,
// 100.
TEST(WavoriaCommands, TileNumbers) {
  struct Case {
    const char* rest;
    std::array<double, 4> numbers;
  };
  const Case cases[] = {
      {"100", {0, 0, 0, 100}},
      {"10 20 30 40", {10, 20, 30, 40}},
      {"0 4800 4800 6000", {0, 4800, 4800, 6000}},
      {"a 20 b 40", {0, 20, 0, 40}},
      {"1.5 2  3 4", {1.5, 2, 3, 4}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    // Exact comparison of doubles is fine here, since whole numbers and 1.5 have exact binary
    // forms.
    EXPECT_EQ(tile_numbers(c.rest), c.numbers);
  }
}

// Words are joined again with single blanks, so a path split by the shell is restored: "/x/My" and
// "Designs/a.si" give "/x/My Designs/a.si". Option words drop out, and no file gives an empty
// string.
TEST(WavoriaCommands, CommandLineFile) {
  struct Case {
    std::vector<std::string> words;
    const char* file;
  };
  const Case cases[] = {
      {{"/x/a.si", "/NoSplash"}, "/x/a.si"},
      {{"/NoSplash"}, ""},
      {{"/x/My", "Designs/a.si"}, "/x/My Designs/a.si"},
      {{}, ""},
      {{"  a.si  "}, "a.si"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(command_line_file(c.words), c.file);
  }
  // Both words begin with a slash, so the first character cannot tell an option from a path; the
  // check relies on /tmp being present on the machine.
  EXPECT_FALSE(is_option_word("/tmp"));  // an existing directory is a path
  EXPECT_TRUE(is_option_word("/nosplash"));
}

// The newest file goes to slot 0 and the others move down. Only a repeat of the newest is ignored:
// A, B, A keeps A twice. Of the five slots the last stays empty, so after /1 to /5 the list holds
// /5, /4, /3, /2 and /1 is gone. The last pathway runs up to and including the final slash.
TEST(WavoriaRecentFiles, AddCases) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::array<std::string, 5> files;
    const char* last;
  };
  const Case cases[] = {
      {"A B A", {"/d/A.si", "/d/B.si", "/d/A.si"}, {"/d/A.si", "/d/B.si", "/d/A.si", "", ""}, "/d/"},
      {"newest again", {"/d/A.si", "/e/A.si", "/e/A.si"}, {"/e/A.si", "/d/A.si", "", "", ""}, "/e/"},
      {"fifth pushes out", {"/1", "/2", "/3", "/4", "/5"}, {"/5", "/4", "/3", "/2", ""}, "/"},
      {"no separator after the first", {"x.si"}, {"x.si", "", "", "", ""}, "x"},
      {"case matters", {"/d/a.si", "/d/A.si"}, {"/d/A.si", "/d/a.si", "", "", ""}, "/d/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecentList list;
    for (const std::string& f : c.added) list.add(f);
    EXPECT_EQ(list.files, c.files);
    EXPECT_EQ(list.last_pathway, c.last);
  }
  RecentList list;
  list.add("/d/A.si");
  // A false result tells the caller that the file already headed the list and nothing changed.
  EXPECT_FALSE(list.add("/d/A.si"));
}

// All directories derive from the program's own path: its directory's parent is the installation,
// and the others hang below that. Only install_dir lacks the trailing slash, so code that appends
// a name to it must add one.
TEST(WavePaths, FromProgramPath) {
  const WavePaths p = compute_wave_paths("/opt/tools/wavoria/wavoria");
  EXPECT_EQ(p.program_dir, "/opt/tools/wavoria/");
  EXPECT_EQ(p.install_dir, "/opt/tools");
  EXPECT_EQ(p.shared_dir, "/opt/tools/Shared/");
  EXPECT_EQ(p.examples_dir, "/opt/tools/Examples/");
  EXPECT_EQ(p.help_dir, "/opt/tools/wavoria/help/");
  EXPECT_EQ(p.ide_program, "/opt/tools/dromstudio/dromstudio");
}

// A relative name is taken from the current directory; a path from the root and the
// empty path stay as they are.
TEST(WavePaths, WholePath) {
  // Read at run time, so the expected paths hold wherever the test is started. None of the named
  // files or the work directory is created here, so "./work/../decoder.si" must be resolved from
  // its text alone.
  const std::string here = std::filesystem::current_path().string();
  const struct {
    const char* given;
    std::string whole;
  } cases[] = {
      {"decoder.si", here + "/decoder.si"},
      {"./work/../decoder.si", here + "/decoder.si"},
      {"work/Decoder.SI", here + "/work/Decoder.SI"},
      {"/d/decoder.si", "/d/decoder.si"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(whole_path(c.given), c.whole);
  }
}

TEST(WaveRunSetup, InputChecksInOrder) {
  // The process number keeps test programs running side by side out of each other's directory.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("wave_inputs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const std::string library = (scratch / "drom.dl").string();
  // The temporary stream closes at the end of this statement, so the one-byte library is on disk
  // before the checks look for it.
  std::ofstream(library).put('x');
  const std::string missing = (scratch / "none.dl").string();
  struct Case {
    std::string library, design, message;
  };
  // The rows follow the order of the checks: with both inputs empty the library is reported, not
  // the design. An empty message means the run may start; "/d/x" passes although this test creates
  // no such design.
  const Case cases[] = {
      {"", "",
       "No library specified.  You must select a library with the Library tab from the Options, Compiler "
       "menu."},
      {missing, "x", "Invalid library file specified: " + missing},
      {library, "", "No Design File Specified."},
      {library, "/d/x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(check_wave_run_inputs(c.library, c.design), c.message);
  }
  std::filesystem::remove_all(scratch);
}

// The two kinds of run differ here only in their options; each other field must come out the same.
TEST(WaveRunSetup, RecordFields) {
  struct Case {
    WaveRun run;
    const char* options;
  };
  for (const Case& c : {Case{WaveRun::Simulate, "l"}, Case{WaveRun::Compile, "asw"}}) {
    SCOPED_TRACE(c.options);
    WaveRunInputs in;
    in.run = c.run;
    // The window and list box numbers differ so that swapping the two in the record would show.
    in.status_window = 7;
    in.list_box = 8;
    in.shared_dir = "/r/Shared/";
    in.program_dir = "/r/wavoria/";
    in.library = "/r/Shared/drom.dl";
    in.design = "/d/x";
    const gui::RunFields f = wave_run_fields(in);
    // Both runs hand the shared directory, where the kernel finds its fitters.
    EXPECT_EQ(f.program_dir, "/r/Shared/");
    // The program directory goes into the tail without its trailing slash.
    EXPECT_EQ(f.tail, "/r/wavoria");
    EXPECT_EQ(f.options, c.options);
    EXPECT_EQ(f.device, "&");
    EXPECT_EQ(f.source, "/d/x");
    EXPECT_EQ(f.status_window, 7U);
    EXPECT_EQ(f.list_box, 8U);
    EXPECT_EQ(record_text_too_long(f), "");
  }
  gui::RunFields f;
  // This makes 256 characters, one over the limit, and the message must name the offending field.
  // The 255 characters below are the longest text accepted.
  f.source = "/" + std::string(255, 'a');
  EXPECT_NE(record_text_too_long(f).find("design path"), std::string::npos);
  f.source = std::string(255, 'a');
  EXPECT_EQ(record_text_too_long(f), "");
}

// A run number carries the low 22 bits of the process number above an 8-bit part. Process 1000
// therefore yields numbers from 256000 to 256255. Together that is 30 bits, so the signed value
// stays positive.
TEST(WaveRunSetup, RunNumbersDifferAcrossProcesses) {
  const std::int32_t first = next_run_number();
  const std::int32_t second = next_run_number();
  EXPECT_NE(first, second);
  EXPECT_GT(first, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(first) >> 8, static_cast<std::uint32_t>(::getpid()) & 0x3FFFFFu);
  // A child process numbers its runs apart from ours.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // The child inherits the parent's memory, including any run count reached so far, so only its
  // own process number can set its runs apart. A process number remembered from before the fork
  // would break this.
  const pid_t child = ::fork();
  if (child == 0) {
    const std::int32_t n = next_run_number();
    (void)!::write(pipe_fds[1], &n, sizeof n);
    ::_exit(0);
  }
  std::int32_t theirs = 0;
  // The read waits until the child has written its number, so no other synchronisation is needed.
  ASSERT_EQ(::read(pipe_fds[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  EXPECT_NE(theirs, next_run_number());
  EXPECT_NE(static_cast<std::uint32_t>(theirs) >> 8, static_cast<std::uint32_t>(first) >> 8);
}

TEST(DesignHeader, Lines) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    // A pointer to member lets each row name the one field it checks; the loop reads it with
    // f.*c.field.
    std::string DesignFields::*field;
    const char* value;
    bool device_emptied = false;
  };
  const Case cases[] = {
      {"keyword in capitals", {"NAME     counter ;"}, &DesignFields::name, "counter"},
      {"revision any case", {"rEvIsIoN 3 ;"}, &DesignFields::revision, "3"},
      {"rev", {"Rev 4 ;"}, &DesignFields::revision, "4"},
      {"semicolon inside", {"Designer A;B"}, &DesignFields::designer, "A;"},
      {"in a comment", {"/* Name hidden; */"}, &DesignFields::name, "Name"},
      {"comment after the value", {"Company Acme; /* the maker */"}, &DesignFields::company, "Acme"},
      {"later line wins", {"Name a;", "Name b;"}, &DesignFields::name, "b"},
      {"device into an emptied field", {"Device p22v10;"}, &DesignFields::device, "", true},
      {"device", {"Device p22v10;"}, &DesignFields::device, "p22v10"},
      {"partno", {"PARTNO EX0002;"}, &DesignFields::part_no, "EX0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignFields f;
    // A Device line takes effect only while the field still holds something: once emptied it stays
    // empty, whereas a fresh record accepts p22v10.
    if (c.device_emptied) f.device.clear();
    // All lines of a row go into the same record in order, which is how "Name b;" replaces "Name
    // a;".
    for (const char* line : c.lines) apply_header_line(f, line);
    EXPECT_EQ(f.*c.field, c.value);
  }
}

// Length is measured with trailing blanks included: 30 letters and 3 blanks make 33 and are
// refused, while 32 letters pass. A name of blanks alone counts as none, and an empty result means
// the name is accepted.
TEST(DesignHeader, NameChecks) {
  EXPECT_EQ(check_design_name(std::string(32, 'a')), "");
  EXPECT_EQ(check_design_name(std::string(30, 'a') + "   "), "The design name is limited to 32 characters.");
  EXPECT_EQ(check_design_name("   "), "A design name is required.");
  EXPECT_EQ(check_design_name(""), "A design name is required.");
}

}  // namespace frame_core_test
}  // namespace drom::wavoria
