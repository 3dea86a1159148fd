// The key script of a headless run: what the child "types".
#pragma once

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

// Characters are typed as they stand; whitespace and line breaks are
// ignored; named keys stand in angle brackets (<Enter>, <Esc>, <Space>,
// <Backspace>, <Tab>, <Up>, <Down>, <Left>, <Right>, <F1>...<F10>, <lt>,
// <Ctrl-C>, <Ctrl-Break>, <wait N>).  Throws std::runtime_error naming the
// script and the offending text.
std::vector<ScriptItem> parse_key_script(std::string_view text, const std::string& name);

}  // namespace zub::platform
