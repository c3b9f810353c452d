/*
 * Formats the compiler listing in memory and writes text to a file. Listing gathers page headers,
 * numbered source lines and messages in pending_, and take_pending() hands that text over and
 * leaves the buffer empty. ListingFile is independent of it: it owns the open stream and reports
 * failures through its return values.
 */
#include "compiler/phases/parser/listing.hpp"

#include "compiler/common/text_format.hpp"

namespace drom::parser {
namespace {

constexpr int kNameColumns = 29;  // the name part is padded to this width after "FILE: "
constexpr const char* kBanner = "DROM(WM): DROM Logic Compiler\nVersion 5.0a\n";

}  // namespace

std::string calendar_time(std::time_t time) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm parts{};
  // If the conversion fails, the cleared structure prints as "Sun Jan 00 00:00:00 1900".
  if (localtime_r(&time, &parts) == nullptr) parts = std::tm{};
  const int day = parts.tm_wday >= 0 && parts.tm_wday < 7 ? parts.tm_wday : 0;
  const int month = parts.tm_mon >= 0 && parts.tm_mon < 12 ? parts.tm_mon : 0;
  return common::format("%s %s %02d %02d:%02d:%02d %4d\n", kDays[day], kMonths[month], parts.tm_mday,
                        parts.tm_hour, parts.tm_min, parts.tm_sec, parts.tm_year + 1900);
}

std::string listing_page_header(std::string_view name_part, int page, std::time_t created) {
  std::string text = page > 1 ? "\f\n" : "";
  text += "LISTING FOR LOGIC DESCRIPTION FILE: ";
  text += name_part;
  text += ".pld";
  if (static_cast<int>(name_part.size()) < kNameColumns) {
    text.append(static_cast<std::size_t>(kNameColumns) - name_part.size(), ' ');
  }
  text += common::format("Page %d\n\n", page);
  text += kBanner;
  // calendar_time() already ends in a line feed, so the second one leaves a blank line under the
  // header.
  text += "Created " + calendar_time(created) + "\n";
  return text;
}

Listing::Listing(std::string name_part, std::time_t created)
    : name_part_(std::move(name_part)), created_(created) {
  new_page();
}

void Listing::new_page() {
  ++page_;
  pending_ += listing_page_header(name_part_, page_, created_);
}

void Listing::add_source_line(int number, std::string_view text, std::string_view markers,
                              const std::vector<std::string>& messages) {
  // The extra one is the marker line, so a source line with two messages adds three. The count is
  // kept across pages because it is combined with the source line number to find page breaks.
  if (!messages.empty()) added_lines_ += static_cast<int>(messages.size()) + 1;
  if ((number + added_lines_) % kListingPageLines == 0) new_page();
  pending_ += common::format("%3d:", number);
  pending_ += text;
  pending_ += '\n';
  if (messages.empty()) return;
  const std::size_t last = markers.find_last_of('^');
  // Four blanks match the width of "%3d:", which keeps the markers under their columns for numbers
  // below 1000.
  pending_ += "    ";
  if (last != std::string_view::npos) pending_ += markers.substr(0, last + 1);
  pending_ += '\n';
  for (const std::string& message : messages) pending_ += message;
}

void Listing::add_message(std::string_view text) { pending_ += text; }

std::string Listing::take_pending() {
  std::string text;
  text.swap(pending_);
  return text;
}

ListingFile::~ListingFile() { close(); }

bool ListingFile::open(const std::string& path) {
  close();
  path_ = path;
  file_ = platform::create_replacing(path);
  return file_ != nullptr;
}

bool ListingFile::write(std::string_view text) {
  if (file_ == nullptr) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) return false;
  return std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
}

// The error flag is read first because the stream is gone after fclose(), and release() gives up
// ownership so that the stream is not closed twice. With no file open the result is true, so
// open() and the destructor can call this freely.
bool ListingFile::close() {
  if (file_ == nullptr) return true;
  const bool ok = std::ferror(file_.get()) == 0;
  const bool closed = std::fclose(file_.release()) == 0;
  return ok && closed;
}

}  // namespace drom::parser
