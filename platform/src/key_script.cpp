/*
 * Turns the text of a key script into a list of keys, waits and breaks in one pass from left to
 * right, and reads that text from its file. The Keyboard later plays the list back in order. A
 * script is taken whole or not at all: the first character or name that cannot be typed throws,
 * naming the script and either the byte offset or the text as it was written. The position moves
 * past what was read in each branch, which is what brings the loop to its end.
 */
#include "key_script.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "zub/platform/small_file.h"
#include "zub/platform/utf8.h"

namespace zub::platform {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

ScriptItem key_item(Key k) { return ScriptItem{ScriptItem::Kind::key, k, 0}; }

}  // namespace

std::vector<ScriptItem> parse_key_script(std::string_view text, const std::string& name) {
  std::vector<ScriptItem> items;
  std::size_t i = 0;
  // This lambda never returns, and the code after a call counts on that: the optional just tested
  // is dereferenced without a second check.
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(script_description(name) + ": " + what);
  };
  while (i < text.size()) {
    const char c = text[i];
    // Blanks only lay the script out, so a space that is to be typed must be written <Space>.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      // A letter beyond ASCII, in UTF-8: typed as the window types it.
      const std::optional<CodePoint> letter = decode_utf8(text, i);
      if (!letter) fail("the byte " + std::to_string(static_cast<unsigned char>(c)) + " at offset " +
                        std::to_string(i) + " starts no UTF-8 character");
      const std::string typed = typeable_text(text.substr(i, letter->length));
      // A lone "?" is taken as the mark of a character that cannot be converted. A real question
      // mark is ASCII and does not reach this branch, so the two are not confused.
      if (typed == "?") {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(letter->value));
        fail("cannot type the character " + std::string(code) + " at offset " + std::to_string(i));
      }
      for (const char t : typed) items.push_back(key_item(*key_for_char(t)));
      i += letter->length;
      continue;
    }
    // Only '<' opens a name. A '>' that closes nothing comes through here and is typed as itself.
    if (c != '<') {
      const auto k = key_for_char(c);
      if (!k) fail("cannot type the character code " + std::to_string(static_cast<unsigned char>(c)) +
                   " at offset " + std::to_string(i));
      items.push_back(key_item(*k));
      ++i;
      continue;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) fail("unclosed '<' at offset " + std::to_string(i));
    // The name is compared in lower case, so <ENTER> and <Enter> are one key, while `shown` keeps
    // the spelling of the script for messages.
    const std::string inner = lower(text.substr(i + 1, close - i - 1));
    const std::string shown(text.substr(i, close - i + 1));
    i = close + 1;
    if (inner == "enter") items.push_back(key_item(keys::kEnter));
    else if (inner == "esc") items.push_back(key_item(keys::kEsc));
    else if (inner == "space") items.push_back(key_item(keys::kSpace));
    else if (inner == "backspace") items.push_back(key_item(keys::kBackspace));
    else if (inner == "tab") items.push_back(key_item(keys::kTab));
    else if (inner == "up") items.push_back(key_item(keys::kUp));
    else if (inner == "down") items.push_back(key_item(keys::kDown));
    else if (inner == "left") items.push_back(key_item(keys::kLeft));
    else if (inner == "right") items.push_back(key_item(keys::kRight));
    else if (inner == "lt") items.push_back(key_item(*key_for_char('<')));
    else if (inner == "ctrl-c") items.push_back(key_item(keys::kCtrlC));
    else if (inner == "ctrl-break") items.push_back(ScriptItem{ScriptItem::Kind::ctrl_break, {}, 0});
    else if (inner.size() >= 2 && inner[0] == 'f' && std::isdigit(static_cast<unsigned char>(inner[1]))) {
      int n = 0;
      // The number must fill the rest of the name: "f10" gives 10, while "f1x" stops early and
      // "f0" and "f11" are out of range.
      const auto r = std::from_chars(inner.data() + 1, inner.data() + inner.size(), n);
      if (r.ec != std::errc{} || r.ptr != inner.data() + inner.size() || n < 1 || n > 10)
        fail("unknown key " + shown);
      items.push_back(key_item(keys::function_key(n)));
    } else if (inner.rfind("wait ", 0) == 0) {
      std::uint32_t n = 0;
      const char* first = inner.data() + 5;
      while (*first == ' ') ++first;
      // The count starts after "wait " and any further spaces. A missing number, a minus sign,
      // trailing text or a value beyond 32 bits fails here, as the number read is unsigned.
      const auto r = std::from_chars(first, inner.data() + inner.size(), n);
      if (r.ec != std::errc{} || r.ptr != inner.data() + inner.size()) fail("bad tick count in " + shown);
      items.push_back(ScriptItem{ScriptItem::Kind::wait, {}, n});
    } else {
      fail("unknown key " + shown);
    }
  }
  return items;
}

std::string read_key_script(const std::string& path) {
  const SmallFile script = read_small_file(path, kMaxKeyScriptBytes);
  if (!script.error.empty()) throw std::runtime_error("cannot read the key script " + path + ": " + script.error);
  // The limit itself is allowed: 1048576 bytes pass, one more throws.
  if (script.text.size() > kMaxKeyScriptBytes)
    throw std::runtime_error("the key script " + path + " is longer than 1 MB (" + std::to_string(kMaxKeyScriptBytes) +
                             " bytes)");
  return script.text;
}

std::string script_description(const std::string& name) {
  return name.empty() ? "the key script" : "the key script " + name;
}

}  // namespace zub::platform
