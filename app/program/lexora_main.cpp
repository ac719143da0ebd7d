// The program: the registry kept between runs (the user's file, the
// defaults installed beside the program), the X display when one answers
// (else nothing is shown, as for printing from the command line), the
// program's own Japanese input method, and the application object run
// with the command line. File names given on the command line are made
// absolute and handed on as the program's own (Windows) paths, so that a
// later start or the history finds them again from anywhere.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/lxr_app.h"
#include "framework/win_app.h"
#include "platform/anthy_input_method.h"
#include "platform/control_classes.h"
#include "platform/display_backend.h"
#include "platform/file_registry.h"
#include "platform/input_method.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/x11/x11_backend.h"

namespace {

constexpr char kMachineDefaultsFile[] = "machine-registry.txt";
// The input method's own choice: the .anthy folder in the user's $HOME.
constexpr char kUsersAnthyFolder[] = "";

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : program.parent_path();
}

std::string Quoted(const std::string& argument) { return '"' + argument + '"'; }

bool IsPrintFlag(const std::string& argument) { return argument == "/p" || argument == "/pt"; }

// A start that prints and ends takes no typing.
bool OnlyPrints(int argc, char** argv) {
  for (int at = 1; at < argc; ++at)
    if (IsPrintFlag(argv[at])) return true;
  return false;
}

std::string CommandLineOf(int argc, char** argv) {
  std::string line;
  for (int at = 1; at < argc; ++at) {
    std::string argument = argv[at];
    const bool flag = IsPrintFlag(argument);
    if (!flag) {
      std::error_code error;
      const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
      const std::optional<std::string> system =
          error ? std::nullopt : platform::SystemPath(absolute.lexically_normal().string());
      if (system) argument = *system;
    }
    if (!line.empty()) line += ' ';
    line += flag ? argument : Quoted(argument);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  platform::InitWindowClasses();
  platform::FileRegistry registry(platform::DefaultUserRegistryPath(),
                                  (ProgramFolder() / kMachineDefaultsFile).string());
  platform::ScopedRegistry useRegistry(registry);
  const std::unique_ptr<platform::DisplayBackend> display = platform::x11::OpenDisplayBackend();
  platform::ScopedDisplay useDisplay(*display);
  // Japanese is typed through the program's own input method, which
  // learns in the user's own Anthy folder; without Anthy the desktop's
  // input method alone serves. Printing from the command line loads no
  // dictionary it would never use.
  platform::AnthyInputMethod japanese;
  if (!OnlyPrints(argc, argv) && platform::AnthyInputMethod::StartAnthy(kUsersAnthyFolder))
    platform::InstallInputMethod(&japanese);
  int result = 0;
  {
    CLxrApp app;
    result = framework::AfxWinMain(CommandLineOf(argc, argv).c_str(), platform::SW_SHOWNORMAL);
  }
  platform::InstallInputMethod(nullptr);
  registry.Flush();
  return result;
}
