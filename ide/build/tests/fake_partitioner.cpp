// A stand-in for the three outside partitioning libraries (the test copies it as
// cstest.so, cslist.so and cspld.so into its partitioning directory). Each entry appends
// "<entry>|<options>|<design>|<file>" to "calls.log" of the record's directory and keeps
// the record it got, byte for byte, in "<entry>.record". cstest logs a line, sends the
// status messages a search sends (which the window drops) and empty texts, and returns
// the number written in "solutions.txt" (2 without it); cslist adds that many solutions,
// each ended by one character that the list drops; cspld logs the solution file's line.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ide/build/partition_entries.h"
#include "platform/window_messages.hpp"

#define FAKE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

using namespace drom::platform;

std::string field(const char (&text)[256]) {
  std::string s(text, sizeof text);
  return s.substr(0, s.find('\0'));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void send_text(std::uint32_t window, std::uint32_t message, const std::string& text) {
  send_message(window, message, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
}

void record_call(const char* entry, const partition_request* r) {
  const std::string dir = field(r->directory);
  std::ofstream(dir + "calls.log", std::ios::app)
      << entry << "|" << field(r->options) << "|" << field(r->design) << "|" << field(r->file) << "\n";
  std::ofstream(dir + entry + ".record", std::ios::binary).write(reinterpret_cast<const char*>(r), sizeof *r);
}

int solutions(const partition_request* r) {
  const std::string text = read_file(field(r->directory) + "solutions.txt");
  return text.empty() ? 2 : std::atoi(text.c_str());
}

}  // namespace

FAKE_ENTRY int32_t cstest(partition_request* r) {
  record_call("cstest", r);
  send_text(r->text_window, kListAddString, "Searching " + field(r->design));
  send_text(r->text_window, kNotifyStatus, "status text");
  send_text(r->list_window, kNotifyStatus, "status text");
  send_message(r->text_window, kNotifyKeepAlive, 1, 0);
  send_text(r->text_window, kListAddString, "");
  send_text(r->list_window, kListAddString, "");
  const int n = solutions(r);
  send_text(r->text_window, kListAddString, std::to_string(n) + " solutions");
  return n;
}

FAKE_ENTRY int32_t cslist(partition_request* r) {
  record_call("cslist", r);
  const int n = solutions(r);
  for (int i = 0; i < n; ++i) {
    send_text(r->list_window, kListAddString,
              "  " + std::to_string(10 + i) + "   " + std::to_string(20 - i) + "   " + std::to_string(i + 1) +
                  "   g22v10 g16v8" + std::string(50, ' ') + "tail*");
  }
  send_text(r->text_window, kListAddString, "Listed");
  return 0;
}

FAKE_ENTRY int32_t cspld(partition_request* r) {
  record_call("cspld", r);
  std::string line = read_file(field(r->file));
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
  send_text(r->text_window, kListAddString, "Fitting " + line);
  return 0;
}
