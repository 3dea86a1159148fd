// Owned cairo objects and cairo's error model, for the code that draws with
// cairo (the printer's pages, the progress report): a surface and a drawing
// context released when they go out of scope, a failed status turned into an
// exception, and a cairo write function that collects the bytes of a PDF or
// PNG in memory.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zub::printer {

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// Throws std::runtime_error("cannot WHAT: <cairo's reason>") unless the
// status is success.
inline void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot ") + what + ": " + cairo_status_to_string(status));
}

// A cairo_write_func_t: `closure` is a std::vector<std::uint8_t> the bytes
// are appended to.
inline cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace zub::printer
