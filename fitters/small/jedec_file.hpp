#pragma once
// The QZV7100's JEDEC fuse file. JedecText is a pure writer: it lays the macrocells' product-
// term rows and configuration strings into the device's fuse map and returns the whole
// file as text (CRLF line ends, because the transmission checksum of a JEDEC file counts
// them; that checksum is written as "0000"). WriteJedecFile is the thin caller that reads
// the run's test vectors and puts the text on disk through a temporary file.
//
// Fuse map (24993 fuses, 24994 on the 7100A): 160 product-term rows of 152 fuses, by
// macrocell from 32 down to 1 and in each macrocell the terms 2, 3, 4, 5, 1; 16
// configuration rows of 32 fuses (one per configuration character, character 15 first,
// one fuse per macrocell); the user row of 160 fuses; the sleep bit; the pin-keeper bit.
#include <array>
#include <string>
#include <vector>

#include "fitters/small/cell.hpp"

namespace drom::small {

class Device;
struct FitterRun;

inline constexpr int kPtRowFuses = 152;
inline constexpr int kPtRowCount = 160;
inline constexpr int kConfigRowFuses = 32;
inline constexpr int kConfigFirstFuse = 24320;
inline constexpr int kUserRowFuse = 24832;
inline constexpr int kUserRowFuses = 160;
inline constexpr int kSleepFuse = 24992;
inline constexpr int kPinKeeperFuse = 24993;

// A product-term row of the map in writing order: its macrocell, its term (1-5) and its
// first and last fuse.
struct PtRowPlace {
  int macrocell;
  int term;
  int first;
  int last;
};
const std::array<PtRowPlace, kPtRowCount>& PtRowPlaces();
// The first fuse of the configuration row that holds character `position` (0-15).
constexpr int ConfigRowFirst(int position) { return kConfigFirstFuse + kConfigRowFuses * (15 - position); }

// Everything the file is made of.
struct JedecContent {
  // Macrocells 1-32: PT1-PT5 (152 characters '0'/'1' each) and the 16-character
  // configuration. Missing macrocells count as all '0'.
  std::vector<std::array<std::string, Cell::kTerms>> pt_rows;
  std::vector<std::string> configs;
  std::array<int, 33> mc_pin{};  // [m]: the I/O pin printed for macrocell m
  std::string device_name;
  std::string note;     // the design's title lines, each ending in '\n'; empty: none
  std::string created;  // the creation time in ctime form, ending in '\n'
  bool secured = false;
  bool sleep = false;
  bool pin_keep = true;
  bool all_jedec = false;
  bool dip48 = false;
  std::vector<std::string> vectors;  // one character per device pin position
};

struct JedecResult {
  std::string text;
  // The fuse checksum written in the C field.
  unsigned checksum = 0;
  // Rows of the wrong width (a fault of the caller's strings): one line each.
  std::vector<std::string> faults;
};

// The file's text.
JedecResult JedecText(const JedecContent& content);

// Whether the device name names the 7100A (letters compared without regard to case).
bool Is7100A(const std::string& device_name);

// Writes the run's JEDEC file from the programmed device: the report line "Creating JEDEC
// file", the test vectors of the run's vector file (or the report's warning when none were
// read), then the file through a temporary renamed on success. False, with its message on
// standard error and in the report, when the file cannot be written; the run then fails.
bool WriteJedecFile(FitterRun& run, const Device& device);

}  // namespace drom::small
