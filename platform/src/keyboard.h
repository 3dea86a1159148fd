// The BIOS keyboard buffer (16 keys) and the key script that types into it
// when the program looks for a key (parsing in key_script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "key_script.h"
#include "zub/platform/keys.h"

namespace zub::platform {

class Keyboard {
 public:
  // `script`: the key script's text, when one is used; `script_name` names
  // it in messages.  Throws std::runtime_error for a script it cannot read.
  Keyboard(const std::optional<std::string>& script, std::string script_name);

  // Puts a key into the buffer as the keyboard interrupt does; false (and
  // the key lost) when the buffer is full.
  bool push(Key key);
  bool has_key() const { return !buffer_.empty(); }
  Key pop();
  // Empties the buffer: keys typed before are not answers to what comes.
  void clear() { buffer_.clear(); }

  // What the key script does when the program looks for a key and the
  // buffer is empty, at tick `ticks` of the clock.
  enum class Scripted {
    typed,       // a key is in the buffer now
    waiting,     // a <wait N> is running
    ctrl_break,  // <Ctrl-Break>
    used_up,     // nothing more to type
  };
  Scripted type_from_script(std::uint64_t ticks);
  // Why a program that waits for a key with nothing left to type ends.
  std::string used_up_message() const;

  // A program starts or ends: a <wait N> of the script that was running
  // is over (the keys and the script's place go on from program to program).
  void program_changed() { wait_until_tick_.reset(); }

 private:
  std::deque<Key> buffer_;
  std::vector<ScriptItem> script_;
  bool script_given_ = false;
  std::string script_name_;
  std::size_t position_ = 0;
  std::optional<std::uint64_t> wait_until_tick_;
};

}  // namespace zub::platform
