#include "zub/printer/cups.h"

#include <cups/cups.h>

#include <memory>

namespace zub::printer {

namespace {

struct HttpClose {
  void operator()(http_t* h) const { httpClose(h); }
};
struct DestFree {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoFree {
  void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
struct Options {
  int count = 0;
  cups_option_t* list = nullptr;
  ~Options() { cupsFreeOptions(count, list); }
  void add(const char* name, const char* value) { count = cupsAddOption(name, value, count, &list); }
};

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// The print service's reason, to go on inside a line: its full stop and
// trailing blanks go ("... not accepting jobs." would end up "jobs.; kept").
std::string reason() {
  const char* text = cupsLastErrorString();
  std::string said = text != nullptr ? text : "";
  while (!said.empty() && (said.back() == '.' || said.back() == ' ')) said.pop_back();
  return said.empty() ? "no reason given" : said;
}

}  // namespace

CupsSubmission send_to_cups(std::span<const std::uint8_t> pdf, std::string_view queue, std::string_view title,
                            Paper paper, Turn turn) {
  CupsSubmission result;
  result.destination = std::string(queue);
  const std::string queue_name(queue);
  const std::string job_title(title);

  // A connection of our own: a print service that is not there is told
  // apart from a queue that is not there, and nothing waits for ever.
  std::unique_ptr<http_t, HttpClose> http(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr));
  if (!http) {
    const std::string server = cupsServer();
    const std::string where = server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
    result.error = "cannot reach the print service (CUPS) at " + where + "; is cupsd running?";
    result.failure = CupsSubmission::Failure::no_service;
    return result;
  }
  std::unique_ptr<cups_dest_t, DestFree> dest(
      cupsGetNamedDest(http.get(), queue.empty() ? nullptr : queue_name.c_str(), nullptr));
  if (!dest) {
    if (queue.empty()) {
      result.error = "no default printer is set up";
      result.failure = CupsSubmission::Failure::no_default_queue;
    } else {
      result.error = "there is no printer queue named " + queue_name;
      result.failure = CupsSubmission::Failure::no_such_queue;
    }
    return result;
  }
  result.destination = dest->name;
  std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http.get(), dest.get()));
  // From here on the queue is there: whatever fails, it did not take the job.
  result.failure = CupsSubmission::Failure::refused;
  if (!info) {
    result.error = "cannot reach the printer " + result.destination + ": " + reason();
    return result;
  }

  Options options;
  options.add(CUPS_MEDIA, paper == Paper::letter ? CUPS_MEDIA_LETTER : CUPS_MEDIA_A4);
  options.add("print-scaling", "none");
  // A landscape page goes onto the portrait sheet turned back the way it
  // was turned: "reverse-landscape" turns it clockwise, "landscape"
  // anticlockwise.  (Left to itself, the print service would turn every
  // landscape page anticlockwise.)
  if (turn == Turn::left) options.add(CUPS_ORIENTATION, "5");
  if (turn == Turn::right) options.add(CUPS_ORIENTATION, "4");
  int job = 0;
  if (failed(cupsCreateDestJob(http.get(), dest.get(), info.get(), &job, job_title.c_str(), options.count,
                               options.list))) {
    result.error = "the printer " + result.destination + " refused the job: " + reason();
    return result;
  }
  const auto cancel = [&](const std::string& what) {
    result.error = what + reason();
    cupsCancelDestJob(http.get(), dest.get(), job);
    return result;
  };
  if (cupsStartDestDocument(http.get(), dest.get(), info.get(), job, job_title.c_str(), CUPS_FORMAT_PDF, 0,
                            nullptr, 1) != HTTP_STATUS_CONTINUE)
    return cancel("the printer " + result.destination + " did not take the document: ");
  if (cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(pdf.data()), pdf.size()) !=
      HTTP_STATUS_CONTINUE)
    return cancel("sending the document to " + result.destination + " failed: ");
  if (failed(cupsFinishDestDocument(http.get(), dest.get(), info.get())))
    return cancel("the printer " + result.destination + " refused the document: ");
  result.job_id = job;
  result.failure = CupsSubmission::Failure::none;
  return result;
}

}  // namespace zub::printer
