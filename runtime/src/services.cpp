// Run-time state, errors, keyboard, clock, random numbers, the built-in
// list and the program end.
#include "zub/runtime/services.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "zub/platform/bit_cast.h"

namespace zub::runtime {

std::string_view error_text(RunError error) {
  switch (error) {
    case RunError::out_of_data: return "Out of DATA";
    case RunError::illegal_function_call: return "Illegal function call";
    case RunError::overflow: return "Overflow";
    case RunError::type_mismatch: return "Type mismatch";
    case RunError::bad_file_number: return "Bad file number";
    case RunError::file_not_found: return "File not found";
    case RunError::bad_file_mode: return "Bad file mode";
    case RunError::file_already_open: return "File already open";
    case RunError::device_io_error: return "Device I/O error";
    case RunError::disk_full: return "Disk full";
    case RunError::input_past_end: return "Input past end";
    case RunError::bad_file_name: return "Bad file name";
    case RunError::path_file_access_error: return "Path/File access error";
  }
  return "Unknown error";
}

Services::Services(platform::Pc& pc) : pc_(pc) {}

Services::~Services() = default;

void Services::fail(RunError error, std::string_view operation, std::string_view detail) {
  std::string message = std::string(error_text(error)) + " in " + std::string(operation);
  if (!detail.empty()) message += " (" + std::string(detail) + ")";
  // Files still open for writing are dropped unclosed: the platform then
  // keeps the old file of that name, never a half-written one.
  files_.clear();
  // On the screen the message goes where the next text would (the cursor
  // follows the text over the screen).
  pc_.fatal(message, static_cast<int>(error));
}

// ---- Keyboard ---------------------------------------------------------

void Services::clear_keys() { pc_.clear_keys(); }

namespace {

// A key as INKEY$ gives it: one character, or code 0 and the scan code.
std::string key_text(platform::Key key) {
  if (key.ascii != 0) return std::string(1, static_cast<char>(key.ascii));
  return std::string{'\0', static_cast<char>(key.scan)};
}

}  // namespace

std::string Services::inkey() {
  // key_ready() lets time pass when nothing waits, so a loop of polls
  // sleeps (or jumps the virtual clock) instead of spinning.
  if (!pc_.key_ready()) return {};
  return key_text(pc_.read_key());
}

std::string Services::wait_key() { return key_text(pc_.read_key()); }

// ---- Random numbers and clock -----------------------------------------

namespace {
constexpr std::uint32_t kRandomMask = 0xFFFFFF;  // 24 bits, single precision
}

void Services::randomize(double seed) {
  // Fold all bits of the number into the 24-bit state, so that seeds that
  // differ anywhere (also in the fraction of a clock value) start apart.
  const auto bits = zub::bit_cast<std::uint64_t>(seed);
  std::uint32_t s = static_cast<std::uint32_t>(bits ^ (bits >> 24) ^ (bits >> 48));
  random_state_ = s & kRandomMask;
}

double Services::rnd() {
  // Linear congruential generator modulo 2^24 with full period.
  random_state_ = (random_state_ * 214013u + 2531011u) & kRandomMask;
  return static_cast<double>(random_state_) / static_cast<double>(kRandomMask + 1u);
}

double Services::timer() { return pc_.seconds_since_midnight(); }

// ---- Built-in list ----------------------------------------------------

void Services::set_data(std::span<const DataItem> items) {
  data_.clear();
  data_.reserve(items.size());
  for (const DataItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      data_.emplace_back(std::string(*text));
    } else {
      data_.emplace_back(std::get<std::int32_t>(item));
    }
  }
  data_next_ = 0;
}

void Services::restore() { data_next_ = 0; }

std::string Services::read_string() {
  if (data_next_ >= data_.size()) {
    fail(RunError::out_of_data, "READ", "item " + std::to_string(data_next_ + 1) + " of " +
                                            std::to_string(data_.size()));
  }
  const auto& item = data_[data_next_++];
  if (const auto* text = std::get_if<std::string>(&item)) return *text;
  return std::to_string(std::get<std::int32_t>(item));
}

std::int32_t Services::read_integer() {
  if (data_next_ >= data_.size()) {
    fail(RunError::out_of_data, "READ", "item " + std::to_string(data_next_ + 1) + " of " +
                                            std::to_string(data_.size()));
  }
  const std::size_t index = data_next_++;
  const auto& item = data_[index];
  if (const auto* number = std::get_if<std::int32_t>(&item)) return *number;
  // A text item that is a whole number in decimal reads as that number.
  const std::string& text = std::get<std::string>(item);
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  if (first != std::string::npos) {
    const char* begin = text.data() + first;
    if (*begin == '+') ++begin;
    const char* end = text.data() + last + 1;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc{} && ptr == end) return value;
  }
  fail(RunError::type_mismatch, "READ",
       "item " + std::to_string(index + 1) + " \"" + text + "\" is not a number");
}

// ---- Program end ------------------------------------------------------

void Services::end() {
  close_all();
  pc_.exit(0);
}

}  // namespace zub::runtime
