// A voice-input program for the tests: it notes its arguments and the one
// variable of its environment, "path", in "voice-input.log" of the folder
// that variable names, and ends.
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* path = std::getenv("path");
  if (path == nullptr) return 1;
  std::ofstream log(std::string(path) + "/voice-input.log", std::ios::app);
  log << "arguments";
  for (int i = 1; i < argc; ++i) log << ' ' << argv[i];
  log << "\npath " << path << '\n';
  return 0;
}
