#pragma once
// The outputs of one run, written as one set: the JEDEC file, the fitted PLA, the two pin
// files and the simulation views appear together or not at all. Each text goes to a new
// temporary file beside its target as it is made; only when every output of the run was
// made are the temporaries renamed into place. A run that fails leaves none of its own
// outputs, and its caller removes what earlier runs of the same base left, so that no old
// file passes for this run's result. The design file the run read is never replaced or
// removed, whatever its name; nor is any other file the run read (the pin file of an
// earlier fit that gave its pin assignments) ever removed, though a fit that stands writes
// its own pin file in its place.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_output.hpp"

namespace drom::cpld {

struct CpldSettings;

class OutputSet {
 public:
  explicit OutputSet(std::string input_path) : input_path_(std::move(input_path)) {}

  // Writes the text under a temporary name beside path; false when it cannot be written
  // (no temporary is left) or when path is the design file.
  bool Add(const std::string& path, std::string_view text);
  // Renames every temporary into place. false when one cannot be (failed_path() names it):
  // the outputs this set already put in place are removed again, so the run leaves no
  // partial set.
  bool Commit();
  const std::string& failed_path() const { return failed_path_; }

 private:
  std::string input_path_;
  std::string failed_path_;
  std::vector<std::unique_ptr<platform::AtomicOutput>> files_;  // the rest are discarded with the set
};

// Every file name a run of the output base path may write: ".jed", the fitted PLA, ".pin",
// ".io" and the simulation views ".edn", ".sdo", ".vho", ".vo"; and the JEDEC file's own
// name when the run names one (jedec_path, else empty).
std::vector<std::string> RunOutputPaths(const std::string& base, const std::string& jedec_path = {});

// The files the run read: its design file and the pin file it took its assignments from
// (each when it has one).
std::vector<std::string> RunInputPaths(const CpldSettings& settings);

// Removes the file an earlier run left under path, unless it is one of the run's inputs.
void RemoveRunOutput(const std::string& path, const std::vector<std::string>& inputs);
// Removes the files of RunOutputPaths that earlier runs left, except the run's inputs.
void RemoveRunOutputs(const std::string& base, const std::vector<std::string>& inputs,
                      const std::string& jedec_path = {});

// true when path and other name the same existing file (by any names); false when other is
// empty.
bool SameFile(const std::string& path, const std::string& other);

// true when the two names reach one file: the same path written alike once made absolute
// (whether the file exists or not), or an existing file reached through links.
bool SamePlace(const std::string& a, const std::string& b);

}  // namespace drom::cpld
