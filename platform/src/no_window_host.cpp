// Built without the SDL2 window back end: no window can be opened, so the
// programs run headless.
#include "zub/platform/host.h"

namespace zub::platform {

std::unique_ptr<Host> make_window_host(const WindowSettings&) { return nullptr; }

bool show_message_dialog(std::string_view, std::string_view) { return false; }

}  // namespace zub::platform
