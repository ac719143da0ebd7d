// The CUPS destinations as spooler printers: their papers and printable
// margins from the server's media list, and a document sent to one as a
// single PDF job. Only the spooler (platform/spooler.h) asks for them.
//
// Every question goes over a connection of the program's own whose waits
// are bounded. A server that takes connections and does not answer (a
// hung cupsd, a print host asleep) is remembered as silent: it is not
// asked again until a quiet time has passed, so that one action of the
// user waits for it once, not once a question.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/spooler.h"

namespace platform {

// The destinations of the CUPS server the environment names (CUPS_SERVER,
// the client configuration), the server's default marked; none when no
// server answers.
std::vector<PrinterModel> CupsPrinters();

// Whether the print server lately took a connection or a question and
// did not answer in time: until the quiet time has passed it is not
// asked, and what it would name (its queues, its default) is unknown.
bool PrintServerSilent();

// How long the program waits for its print server.
struct PrintServerPatience {
  // For the server to take or refuse a connection.
  uint32_t connectMs = 1000;
  // For an answer to one call, or for the server to take a job's data.
  uint32_t answerMs = 5000;
  // How long a server that did not answer in time is left alone.
  uint32_t quietMs = 30000;
};

// Puts the patience in place for the scope; tests make the waits short.
class ScopedPrintServerPatience {
 public:
  explicit ScopedPrintServerPatience(const PrintServerPatience& patience);
  ~ScopedPrintServerPatience();
  ScopedPrintServerPatience(const ScopedPrintServerPatience&) = delete;
  ScopedPrintServerPatience& operator=(const ScopedPrintServerPatience&) = delete;

 private:
  PrintServerPatience previous_;
};

}  // namespace platform
