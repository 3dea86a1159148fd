// The key script of a headless run: what the child "types".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zub/platform/keys.h"

namespace zub::platform {

struct ScriptItem {
  enum class Kind { key, wait, ctrl_break };
  Kind kind = Kind::key;
  Key key{};
  std::uint32_t ticks = 0;  // for wait
};

// Characters are typed as they stand, letters beyond ASCII in UTF-8 as the
// window's text input types them (typeable_text); whitespace and line breaks are
// ignored; named keys stand in angle brackets (<Enter>, <Esc>, <Space>,
// <Backspace>, <Tab>, <Up>, <Down>, <Left>, <Right>, <F1>...<F10>, <lt>,
// <Ctrl-C>, <Ctrl-Break>, <wait N>).  Throws std::runtime_error naming the
// script and the offending text.
std::vector<ScriptItem> parse_key_script(std::string_view text, const std::string& name);

// A key script is at most this long: what a person can mean to type.
inline constexpr std::size_t kMaxKeyScriptBytes = 1 << 20;

// Reads the key script file `path` (ZUB_KEYS): a file or a device, never a
// named pipe or a folder (see small_file.h).  Throws std::runtime_error when
// it cannot be read or is longer than kMaxKeyScriptBytes.
std::string read_key_script(const std::string& path);

// "the key script NAME" (or "the key script" for one without a name), as
// messages name it.
std::string script_description(const std::string& name);

}  // namespace zub::platform
