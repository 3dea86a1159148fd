// Handing a rendered printout to the system's print service (CUPS).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zub/printer/paper.h"

namespace zub::printer {

struct CupsSubmission {
  // What kept the job from being printed, for the words a program shows.
  enum class Failure {
    none,
    no_service,        // the print service is not running, or not reachable
    no_such_queue,     // no queue of the name asked for
    no_default_queue,  // no queue asked for, and no default one set up
    refused,           // the queue is there but did not take the job
  };
  // nullopt when the job was accepted; else one line: what failed and why
  // ("cannot reach the print service", "no printer queue named X", the
  // queue refused the job ...), without a full stop at its end.
  std::optional<std::string> error;
  Failure failure = Failure::none;
  std::string destination;  // the queue the job went to (or was meant for)
  int job_id = 0;
};

// The job's name in the print queue: "Zub certificate for NAME".
std::string certificate_job_title(std::string_view child_name);

// Sends a PDF document to a CUPS queue, or to the default destination when
// `queue` is empty, under the given job title.  The job asks for the paper
// the document was made for and for no scaling, so that the printout keeps
// its size.  Pages that show the sheet turned (render.h) are turned back
// onto the sheet: each dot is printed where the printer bytes put it.  The
// server is the one libcups finds (CUPS_SERVER, client.conf, the local one).
CupsSubmission send_to_cups(std::span<const std::uint8_t> pdf, std::string_view queue, std::string_view title,
                            Paper paper, Turn turn = Turn::none);

}  // namespace zub::printer
