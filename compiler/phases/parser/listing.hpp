#pragma once
// The listing file: every source line numbered, the messages of a line under it, page
// headers every 54 lines. Listing builds the text; ListingFile only puts it on disk.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/run_files.hpp"
#include "platform/atomic_output.hpp"

namespace drom::parser {

inline constexpr int kListingPageLines = 54;

// The 24-character calendar form of a time in local time, with its own line end:
// "Tue Mar 05 14:07:09 2024\n" (the day always two digits).
std::string calendar_time(std::time_t time);

// Header of page `page` (1 for the first page) of the listing of a source whose name
// part (without directory and ".pld") is `name_part`.
std::string listing_page_header(std::string_view name_part, int page, std::time_t created);

class Listing {
 public:
  // Starts the text with the header of page 1.
  Listing(std::string name_part, std::time_t created);

  // A source line: a new page first when (line number + added lines), the added lines
  // counting this line's messages and marker line, is a multiple of 54; then
  // "%3d:%s\n". With messages, the marker line cut after its last "^" as "    %s\n",
  // then the messages (each with its line end).
  void add_source_line(int number, std::string_view text, std::string_view markers,
                       const std::vector<std::string>& messages);
  // A message printed at once (with its line end); it does not count towards paging.
  void add_message(std::string_view text);

  // Text built since the last take_pending().
  std::string take_pending();
  const std::string& pending() const { return pending_; }
  int page() const { return page_; }  // the page being filled
  int added_lines() const { return added_lines_; }

 private:
  void new_page();

  std::string name_part_;
  std::time_t created_;
  int page_ = 0;
  int added_lines_ = 0;
  std::string pending_;
};

// The listing on disk. Every write is flushed at once, so the later phases and a reader
// after a fatal error find what was written so far. The file is this run's own: made
// exclusively and renamed over the name at open, so a link there is replaced, never
// written through (the later phases append to it through common::ListingAppend).
class ListingFile {
 public:
  ListingFile() = default;
  ~ListingFile();
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  bool open(const std::string& path);  // a new empty listing in place of any file; false when it cannot
  bool write(std::string_view text);   // false on a stream error
  bool close();                        // false on a stream error; true when not open
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  common::FilePtr file_;
  std::string path_;
};

}  // namespace drom::parser
