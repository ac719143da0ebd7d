// Converter modules that fail on purpose, for the foreign-format loads'
// error paths. One source, several modules: the definitions choose which
// entry points a module has and what they answer. Every target path a
// pre-converter is given is appended to the file LEXORA_FAULT_LOG names,
// so that a test can see that the temporary file went away.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kLogVariable[] = "LEXORA_FAULT_LOG";

void Log(const char* target) {
  const char* log = std::getenv(kLogVariable);
  if (log == nullptr) return;
  if (std::FILE* file = std::fopen(log, "a")) {
    std::fprintf(file, "%s\n", target);
    std::fclose(file);
  }
}

// Writes something to the target, as a converter that did its work, and
// answers `answer`.
[[maybe_unused]] int Convert(const char* target, int answer) {
  Log(target);
  if (std::FILE* file = std::fopen(target, "wb")) {
    std::fputs("{\\rtf1 converted\\par}", file);
    std::fclose(file);
  }
  return answer;
}

}  // namespace

extern "C" {

#if defined(LEXORA_FAULT_RICH_ANSWER)
int DocToRich(const char*, const char* target) { return Convert(target, LEXORA_FAULT_RICH_ANSWER); }
#endif

#if defined(LEXORA_FAULT_NK2_ANSWER)
int Nk2ToLxb(const char*, const char* target, int, int, int) {
  return Convert(target, LEXORA_FAULT_NK2_ANSWER);
}
#endif

// A document converter whose InitConvert answers LEXORA_FAULT_INIT_ANSWER,
// and that lacks ExitConvert when LEXORA_FAULT_NO_EXIT is set.
#if defined(LEXORA_FAULT_INIT_ANSWER)
int InitConvert(const char*) { return LEXORA_FAULT_INIT_ANSWER; }
int GetDocStyle(void*) { return 0; }
int GetObjectInf(void*) { return 0; }
void LoadObject(void*) {}
#if !defined(LEXORA_FAULT_NO_EXIT)
void ExitConvert() {}
#endif
#endif

// A module with a name but none of the entry points asked for.
int FaultModule_Present() { return 1; }

}  // extern "C"
