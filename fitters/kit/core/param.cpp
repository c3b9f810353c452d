/*
 * Turns command text or separate words into a list of {key, value} parameters, and looks up,
 * removes and copies entries in such lists. NextWord does the splitting for both word readers;
 * ParamListFromString pulls words through StrNextWord and decides from a leading '-' whether a
 * word is a key or a value. Both list builders cut keys and values through Field and fill a local
 * list, which is handed over only at the end, so bad usage leaves the caller without a list.
 */
#include "fitters/kit/core/param.hpp"

#include "fitters/kit/core/message_table.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next word at cursor, as the two word readers see it; the cursor moves past it.
std::optional<std::string> NextWord(std::string_view& cursor, bool keep_quotes) {
  std::size_t at = 0;
  while (at < cursor.size() && IsBlank(cursor[at])) ++at;
  std::string word;
  if (at < cursor.size() && cursor[at] == '"') {
    const std::size_t close = cursor.find('"', at + 1);
    const std::size_t end = close == std::string_view::npos ? cursor.size() : close;
    word = cursor.substr(at + 1, end - at - 1);
    // The kept opening quote stops a quoted word such as "-5" from being taken for an option. An
    // unclosed quote gets no closing one.
    if (keep_quotes) word = '"' + word + (close == std::string_view::npos ? "" : "\"");
    at = close == std::string_view::npos ? end : close + 1;
  } else {
    const std::size_t start = at;
    while (at < cursor.size() && !IsBlank(cursor[at])) ++at;
    word = cursor.substr(start, at - start);
  }
  cursor.remove_prefix(at);
  // A word that is returned is never empty, so callers may read front() once they know there is
  // one.
  if (word.empty()) return std::nullopt;
  return word;
}

bool StartsWithMinus(const std::optional<std::string>& word) { return word && word->front() == '-'; }

// A key or value cut to its field, with message 24 when it was longer.
std::string Field(KitRun& run, const std::string& text) {
  std::string field;
  // StrSafeCpyTX treats 255 characters as full already, but nothing is lost at that length, so
  // message 24 is asked for only from 256 on.
  StrSafeCpyTX(run, &field, text.c_str(), kParamFieldSize, text.size() >= kParamFieldSize);
  return field;
}

}  // namespace

Param ParamNew(const char* key, const char* value) {
  const auto cut = [](const char* text) {
    return std::string(text == nullptr ? std::string_view()
                                       : std::string_view(text).substr(0, kParamFieldSize - 1));
  };
  return Param{cut(key), cut(value)};
}

std::optional<std::string> ParamGet(const ParamList* list, const char* key) {
  if (list == nullptr) return std::nullopt;
  for (const Param& p : *list) {
    // Bare words have an empty key, so the key "" finds the first of them.
    if (StrCmp(p.key.c_str(), key) == 0) return p.value;
  }
  return std::nullopt;
}

void ParamDel(ParamList* list, const char* key) {
  if (list == nullptr) return;
  auto& items = list->items();
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (StrCmp(it->key.c_str(), key) == 0) {
      items.erase(it);
      return;
    }
  }
}

void ParamCopy(KitRun& run, const ParamList* from, ParamList& to, const char* key) {
  // A copy, so the value outlives the ParamDel below even when both lists are the same one.
  const std::optional<std::string> value = ParamGet(from, key);
  if (!value) return;
  const std::optional<std::string> old = ParamGet(&to, key);
  if (old && StrCmp(old->c_str(), value->c_str()) != 0) {
    MsgPrint(run, FormatKitMessage("Warning - Overwritting parameter %s\n", key == nullptr ? "" : key));
  }
  ParamDel(&to, key);
  to.add(ParamNew(key, value->c_str()));
}

std::optional<std::string> StrNextToken(std::string_view& cursor) { return NextWord(cursor, false); }

std::optional<std::string> StrNextWord(KitRun& run, std::string_view& cursor, bool rest) {
  constexpr std::size_t kRoom = kWordBufferSize - 1;
  const auto cut = [&](std::optional<std::string> word) {
    if (word && word->size() > kRoom) word->resize(kRoom);
    return word;
  };
  if (!rest) return cut(NextWord(cursor, true));
  std::optional<std::string> joined;
  for (;;) {
    // Reads ahead on a copy of the cursor: the option word that ends the value stays unread for
    // the caller.
    std::string_view ahead = cursor;
    const std::optional<std::string> word = cut(NextWord(ahead, true));
    if (!word || word->front() == '-') break;
    cursor = ahead;
    joined = joined ? *joined + ' ' + *word : *word;
  }
  if (joined && joined->size() > kRoom) {
    // The message shows the joined text before it is cut.
    MsgPrintCode(run, 24, *joined);
    joined->resize(kRoom);
  }
  return joined;
}

int ParamListFromString(KitRun& run, std::string_view text, std::optional<ParamList>& list) {
  list.reset();
  ParamList params;
  std::string_view cursor = text;
  std::optional<std::string> word = StrNextWord(run, cursor, false);
  for (; word && !StartsWithMinus(word); word = StrNextWord(run, cursor, false)) {
    params.add(Param{std::string(), Field(run, *word)});
  }
  while (word) {  // a word "-name"
    Param param{Field(run, word->substr(1)), std::string()};
    std::string_view before_value = cursor;
    std::optional<std::string> value = StrNextWord(run, cursor, false);
    // No value follows, so the key is stored with an empty one and the word just read becomes the
    // next key: "-a -b x" gives {a, ""} and {b, x}.
    if (!value || value->front() == '-') {
      params.add(std::move(param));
      word = std::move(value);
      continue;
    }
    // A key that starts with 'i' (an input) takes every word up to the next option.
    if (!param.key.empty() && param.key.front() == 'i') {
      // Goes back to before the first value word and reads it again with the others: "-i a b -o c"
      // gives {i, "a b"} and {o, "c"}. That first word is known not to start with '-', so a joined
      // value is certain to come back.
      cursor = before_value;
      value = StrNextWord(run, cursor, true);
    }
    param.value = Field(run, *value);
    params.add(std::move(param));
    word = StrNextWord(run, cursor, false);
    // "-o c d" ends here, because only a key starting with 'i' may take several words.
    if (word && !StartsWithMinus(word)) return 0;  // a bare word after a keyed value
  }
  if (!params.empty()) list = std::move(params);
  return 1;
}

int ParamListFromWords(KitRun& run, const std::vector<std::string>& words, std::optional<ParamList>& list) {
  list.reset();
  ParamList params;
  const auto is_key = [](const std::string& word) { return !word.empty() && word.front() == '-'; };
  std::size_t at = 0;
  for (; at < words.size() && !is_key(words[at]); ++at) params.add(Param{std::string(), Field(run, words[at])});
  while (at < words.size()) {
    if (!is_key(words[at])) return 0;  // a bare word after a keyed value
    Param param{Field(run, words[at].substr(1)), std::string()};
    ++at;
    // An empty word is not a key, so it is taken as a value here.
    if (at < words.size() && !is_key(words[at])) param.value = Field(run, words[at++]);
    params.add(std::move(param));
  }
  if (!params.empty()) list = std::move(params);
  return 1;
}

}  // namespace drom::fitkit
