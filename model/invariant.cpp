/*
 * Handles a failed invariant: a ScopedRecorder live on this thread collects its text; otherwise it
 * goes to stderr and, with LEXORA_CHECKS_ABORT, the process aborts.
 */
#include "model/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace invariant {
namespace {

thread_local ScopedRecorder* recorder = nullptr;

void Report(const Site& site) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", site.file, site.line, site.what);
}

}  // namespace

bool Failed(Site& site) {
  if (recorder != nullptr) {
    recorder->failures_.emplace_back(site.what);
    return false;
  }
#ifdef LEXORA_CHECKS_ABORT
  Report(site);
  std::abort();
#else
  // The atomic flag lets each site print only once.
  if (!site.reported.exchange(true, std::memory_order_relaxed)) Report(site);
  return false;
#endif
}

ScopedRecorder::ScopedRecorder() : outer_(recorder) { recorder = this; }

ScopedRecorder::~ScopedRecorder() { recorder = outer_; }

}  // namespace invariant
