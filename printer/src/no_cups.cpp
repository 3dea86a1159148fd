// A build without CUPS (the web build): there is no print service to hand
// a printout to; the printer device keeps it as a PDF file instead.
#include "zub/printer/cups.h"

namespace zub::printer {

CupsSubmission send_to_cups(std::span<const std::uint8_t>, std::string_view queue, std::string_view, Paper, Turn) {
  return {"this build has no print service (CUPS)", CupsSubmission::Failure::no_service, std::string(queue), 0};
}

}  // namespace zub::printer
