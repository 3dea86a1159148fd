/*
 * Holds the keys waiting for the program and feeds them from the parsed script, one item at a
 * time. The script's place only moves forward, so no item is typed twice.
 */
#include "keyboard.h"

#include <algorithm>

namespace zub::platform {
namespace {
constexpr std::size_t kBufferKeys = 16;
}  // namespace

Keyboard::Keyboard(const std::optional<std::string>& script, std::string script_name)
    : script_name_(std::move(script_name)) {
  if (script) {
    script_ = parse_key_script(*script, script_name_);
    script_given_ = true;
  }
}

bool Keyboard::push(Key key) {
  if (buffer_.size() >= kBufferKeys) return false;
  buffer_.push_back(key);
  return true;
}

// The buffer must hold a key: callers see has_key() true first.
Key Keyboard::pop() {
  const Key k = buffer_.front();
  buffer_.pop_front();
  return k;
}

Keyboard::Scripted Keyboard::type_from_script(std::uint64_t ticks) {
  while (position_ < script_.size()) {
    const ScriptItem& item = script_[position_];
    switch (item.kind) {
      case ScriptItem::Kind::key:
        push(item.key);
        ++position_;
        return Scripted::typed;
      case ScriptItem::Kind::ctrl_break:
        ++position_;
        return Scripted::ctrl_break;
      case ScriptItem::Kind::wait:
        // The end is fixed at the first look and kept between calls: <wait 5> first met at tick
        // 100 waits until 105, and the call at 105 goes straight on to the next item.
        if (!wait_until_tick_) wait_until_tick_ = ticks + item.ticks;
        if (ticks < *wait_until_tick_) return Scripted::waiting;
        wait_until_tick_.reset();
        ++position_;
        break;
    }
  }
  return Scripted::used_up;
}

std::string Keyboard::used_up_message() const {
  return script_given_ ? script_description(script_name_) + " is used up while the program waits for a key"
                       : "no key script (ZUB_KEYS) was given while the program waits for a key";
}

}  // namespace zub::platform
