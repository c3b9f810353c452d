// wave_document_bench: the waveform editor's largest document read, written and filled with
// results. A test program of 32,767 vectors over 300 columns (244 signals, four buses of 8
// members in hex, two of 12 in "H"/"L" numbers, some vectors with buses as letters, a
// message and a comment every 1,000 vectors) is made in a scratch directory with the signal
// file of its design and the waveform file a simulation of it would give. The bench times
// reading the test program into a document, writing it back, and reading the waveform file,
// each the median of --repeat runs; it measures the heap the document holds and the peak
// resident size of the process, checks that the written file reads back to the same
// document, and prints a Markdown report. Exit status 1 when a limit is passed (read or
// write 1 s, document 64 MB) or the check fails.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "waveform/document/document_dump.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/wo_reader.hpp"

namespace fs = std::filesystem;
using namespace drom::wavedoc;

namespace {

constexpr int kVectors = 32767;
constexpr int kSignals = 244;
constexpr int kHexBuses = 4;  // of 8 members
constexpr int kHLBuses = 2;   // of 12 members
constexpr int kColumns = kSignals + kHexBuses * 8 + kHLBuses * 12;
static_assert(kColumns == 300);
constexpr double kTimeLimit = 1.0;     // seconds for a read and for a write
constexpr double kMemoryLimit = 64.0;  // MB held by the document

// A small generator of its own, so the document is the same on every machine.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state >> 32);
  }
};

std::string signal_file() {
  std::string text = "%SIGNAL\n";
  char line[64];
  for (int i = 0; i < kSignals; ++i) {
    std::snprintf(line, sizeof line, "PIN %3d = %cS%d \n", i + 1, i % 7 == 0 ? '!' : ' ', i);
    text += line;
  }
  return text + "%END\n";
}

std::string test_program() {
  std::string text = "/* the bench document */\nNAME bench; PARTNO B1; REV 1; DATE today;\n\nORDER: ";
  for (int i = 0; i < kSignals; ++i) text += (i % 7 == 0 ? "!S" : "S") + std::to_string(i) + ", ";
  for (int b = 0; b < kHexBuses; ++b) text += "HX" + std::string(1, static_cast<char>('A' + b)) + "7..0, ";
  for (int b = 0; b < kHLBuses; ++b)
    text += "HL" + std::string(1, static_cast<char>('A' + b)) + "11..0" + (b + 1 < kHLBuses ? ", " : ";\n");
  text += "\nVECTORS:\n";
  Random random;
  static const char kLetters[] = "01HLXZC";
  char number[8];
  for (int v = 0; v < kVectors; ++v) {
    if (v % 1000 == 0) text += "$MSG \"block " + std::to_string(v / 1000) + "\";\n";
    for (int i = 0; i < kSignals; ++i) text += kLetters[random.next() % 7];
    for (int b = 0; b < kHexBuses; ++b) {
      if (v % 10 == 5) {
        text += "01XZ10XZ";
      } else {
        std::snprintf(number, sizeof number, " '%02X' ", random.next() & 0xFF);
        text += number;
      }
    }
    for (int b = 0; b < kHLBuses; ++b) {
      std::snprintf(number, sizeof number, " \"%03X\" ", random.next() & 0xFFF);
      text += number;
    }
    if (v % 1000 == 999) text += "  /* end of a block */";
    text += '\n';
  }
  return text;
}

// The waveform file of a run: every column's letter from a result pattern.
std::string waveform_file() {
  std::string text = "#WAVEFORM\n";
  char head[16];
  for (int v = 1; v <= kVectors; ++v) {
    std::snprintf(head, sizeof head, "#V %04d ", v);
    text += head;
    for (int c = 0; c < kColumns; ++c) text += "LH01"[(v + c) % 4];
    text += '\n';
  }
  return text;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int repeat_option(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--repeat") return std::max(1, std::atoi(argv[i + 1]));
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeat = repeat_option(argc, argv);
  const fs::path scratch = fs::temp_directory_path() / ("drom_wave_bench_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string si_path = (scratch / "bench.si").string();
  const std::string out_path = (scratch / "written.si").string();
  const std::string wo_path = (scratch / "bench.wo").string();
  {
    const std::string program = test_program();
    const std::string waveform = waveform_file();
    std::FILE* si = std::fopen(si_path.c_str(), "wb");
    std::FILE* wo = std::fopen(wo_path.c_str(), "wb");
    if (si == nullptr || wo == nullptr) return 2;
    std::fwrite(program.data(), 1, program.size(), si);
    std::fwrite(waveform.data(), 1, waveform.size(), wo);
    std::fclose(si);
    std::fclose(wo);
  }
  const std::string sim_text = signal_file();

  std::vector<double> reads, writes, results;
  double document_mb = 0;
  bool same = true;
  for (int run = 0; run < repeat; ++run) {
    auto doc = std::make_unique<Document>();
    cSignals sim;
    ReadSIMText(*doc, sim, sim_text);
    const double heap_before = heap_mb();
    auto start = std::chrono::steady_clock::now();
    const SiReadResult read = ReadSIFile(*doc, sim, si_path);
    reads.push_back(seconds_since(start));
    document_mb = heap_mb() - heap_before;
    if (read.outcome != ReadOutcome::Read || doc->nVectors != kVectors || doc->ColumnCount() != kColumns) {
      std::cerr << "wave_document_bench: the bench document did not read\n" << DumpReport(read.report);
      return 1;
    }
    start = std::chrono::steady_clock::now();
    const WriteResult written = CreateSIFile(*doc, sim, out_path);
    writes.push_back(seconds_since(start));
    if (!written.written) {
      std::cerr << "wave_document_bench: " << written.message << "\n";
      return 1;
    }
    start = std::chrono::steady_clock::now();
    const WoReadResult wo = ReadWOFile(*doc, wo_path);
    results.push_back(seconds_since(start));
    if (!wo.read || wo.vectors != kVectors) {
      std::cerr << "wave_document_bench: the waveform file did not read\n";
      return 1;
    }
    if (run == 0) {
      Document first, again;
      cSignals sim_first, sim_again;
      ReadSIMText(first, sim_first, sim_text);
      ReadSIMText(again, sim_again, sim_text);
      ReadSIFile(first, sim_first, si_path);
      ReadSIFile(again, sim_again, out_path);
      again.sProjFile = first.sProjFile;
      again.sSIFile = first.sSIFile;
      same = DumpDocument(first) == DumpDocument(again);
    }
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);

  const double read_s = median(reads);
  const double write_s = median(writes);
  const double wo_s = median(results);
  const bool within = read_s < kTimeLimit && write_s < kTimeLimit && document_mb < kMemoryLimit;
  std::printf("# Waveform document bench\n\n");
  std::printf(
      "A test program of %d vectors over %d columns (%d signals, %d buses of 8 members in hex, "
      "%d of 12 in H/L numbers), median of %d runs.\n\n",
      kVectors, kColumns, kSignals, kHexBuses, kHLBuses, repeat);
  std::printf("| step | time (s) | limit |\n|---|---|---|\n");
  std::printf("| read the .si into a document | %.3f | %.1f |\n", read_s, kTimeLimit);
  std::printf("| write the document as a .si | %.3f | %.1f |\n", write_s, kTimeLimit);
  std::printf("| read the .wo results into it | %.3f | |\n\n", wo_s);
  std::printf("| memory | MB | limit |\n|---|---|---|\n");
  std::printf("| heap held by the document | %.1f | %.0f |\n", document_mb, kMemoryLimit);
  std::printf("| peak resident size of the bench | %.1f | |\n\n", peak_rss_mb());
  std::printf("The written file reads back to the same document: %s.\n", same ? "yes" : "NO");
  return within && same ? 0 : 1;
}
