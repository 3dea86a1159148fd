// The visit in the browser: the launcher and the activities on one virtual
// PC whose window is the page.  The page has put its settings into the
// ZUB_* variables, the game folder (kept in the browser's storage) at /zub
// and the pictures at /share; the folder is saved after every activity (the
// page's host does it) and at the end, and the page is told the visit's
// status.
#include <exception>
#include <iostream>

#include "zub/platform/options.h"
#include "zub/platform/web_page.h"
#include "zub/visit/visit.h"

namespace {

int visit() {
  zub::platform::Options options;
  try {
    options = zub::platform::options_from_environment();
  } catch (const std::exception& e) {
    std::cerr << "zub: " << e.what() << "\n";
    return 2;
  }
  options.directory = "/zub";
  return zub::visit::play_visit(std::move(options));
}

}  // namespace

int main() {
  const int status = visit();
  zub_page_save();
  zub_page_ended(status);
  return status;
}
