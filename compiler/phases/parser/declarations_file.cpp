/*
 * Reads a small declarations text into named entities with their entries and answers whether an
 * entity declares a given member. The text passes through a tokenizer, then a parser that fills
 * the entity list, which lookups scan linearly. The file is loaded on the first query, and a
 * non-empty result is kept for later ones.
 */
#include "compiler/phases/parser/declarations_file.hpp"

#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/dynamic_library.hpp"

namespace drom::parser {
namespace {

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '&' || c == '_'; }

// The tokens of a declarations text: words and single characters; nullopt at the end.
class DeclarationTokens {
 public:
  // Keeps only a view, so the text must outlive the tokenizer.
  explicit DeclarationTokens(std::string_view text) : text_(text) {}

  std::optional<std::string> next() {
    for (;;) {
      // A Ctrl-Z character ends the text just like its real end, and whatever follows it is
      // ignored.
      if (at_ >= text_.size() || text_[at_] == '\x1a') return std::nullopt;
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
    const std::size_t start = at_;
    if (is_word_char(text_[at_])) {
      while (at_ < text_.size() && is_word_char(text_[at_])) ++at_;
    } else {
      // Any other character is a token by itself, so "A,B;" yields "A", ",", "B" and ";".
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A token read as a decimal number: its leading digits (with a sign), 0 when there are none.
int decimal(const std::optional<std::string>& token) {
  if (!token) return 0;
  long value = 0;
  std::size_t i = 0;
  const bool negative = !token->empty() && (*token)[0] == '-';
  if (negative) ++i;
  for (; i < token->size() && std::isdigit(static_cast<unsigned char>((*token)[i])) != 0; ++i) {
    value = value * 10 + ((*token)[i] - '0');
    if (value > 0x7fffffffL) value = 0x7fffffffL;
  }
  return static_cast<int>(negative ? -value : value);
}

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

// Tolerates truncated input: an entity cut off by the end of the text is still stored with the
// entries read so far, and a missing number becomes 0. Entities beyond the limit are not read.
std::vector<DeclarationEntity> parse_declarations(std::string_view text) {
  std::vector<DeclarationEntity> entities;
  DeclarationTokens tokens(text);
  while (entities.size() < kMaxDeclarationEntities) {
    std::optional<std::string> name = tokens.next();
    if (!name) break;
    DeclarationEntity entity{std::move(*name), {}};
    tokens.next();  // not interpreted
    bool more = true;
    while (more) {
      std::optional<std::string> entry_name = tokens.next();
      if (!entry_name) {
        more = false;
        break;
      }
      DeclarationEntry entry{std::move(*entry_name), decimal(tokens.next()), 0};
      // Only kind 3 carries a further number. "X : A 3 7 , B 1 ;" gives entity X with A (kind 3,
      // value 7) and B (kind 1, value 0).
      if (entry.kind == 3) entry.value = decimal(tokens.next());
      entity.entries.push_back(std::move(entry));
      const std::optional<std::string> separator = tokens.next();
      // Any separator except ";" continues the entity.
      if (!separator || *separator == ";") more = false;
    }
    entities.push_back(std::move(entity));
  }
  return entities;
}

// The result points into the given vector and is valid only while that stays unchanged. Entities
// sharing a name are all searched, the first match winning.
const DeclarationEntry* find_declaration(const std::vector<DeclarationEntity>& entities,
                                         std::string_view entity, std::string_view member) {
  for (const DeclarationEntity& e : entities) {
    if (e.name != entity) continue;
    for (const DeclarationEntry& entry : e.entries)
      if (entry.name == member) return &entry;
  }
  return nullptr;
}

std::string declarations_path(std::string_view directory, std::string_view installation_dir) {
  std::string path(directory.empty() ? installation_dir : directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + "declare.def";
}

std::string installation_shared_dir() {
  return platform::directory_of_address(reinterpret_cast<const void*>(&installation_shared_dir));
}

bool Declarations::declares(std::string_view entity, std::string_view member) {
  // An empty list means "not loaded", so a file without entities is read again on every call.
  if (entities_.empty()) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path_.c_str(), "rb"));
    // The code below relies on fatal not returning, since it reads from the handle
    // unconditionally.
    if (!file) messages_.fatal(kCouldNotOpen, path_);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, n);
    // A zero count from fread means either end of file or an error, so the two are told apart here
    // before parsing.
    if (std::ferror(file.get()) != 0) messages_.fatal(kCouldNotOpen, path_);
    entities_ = parse_declarations(text);
  }
  return find_declaration(entities_, entity, member) != nullptr;
}

}  // namespace drom::parser
