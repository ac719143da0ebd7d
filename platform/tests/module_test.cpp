/*
 * Tests how module names map onto shared libraries and how entry points are found. A .dll suffix
 * in either case becomes .so and a name without one gains it; a stdcall decoration _Name@digits is
 * stripped only when all its parts are there. Loading by bare name looks only in the folder a
 * ScopedModuleFolder chooses, here the recording-modules folder or an empty temp folder, while a
 * name that carries its folder loads from that folder.
 */
#include "platform/module.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/reader_module.h"

namespace {

using platform::ModuleFileName;

TEST(ModuleTest, ModuleNamesBecomeSharedLibraryNames) {
  EXPECT_EQ(ModuleFileName("vxtrusr.dll"), "vxtrusr.so");
  EXPECT_EQ(ModuleFileName("TOVELUSR.DLL"), "TOVELUSR.so");
  EXPECT_EQ(ModuleFileName("plain"), "plain.so");
  EXPECT_EQ(ModuleFileName(".dll"), ".so");
}

TEST(ModuleTest, DecoratedStdcallNamesLoseTheirDecoration) {
  struct Case {
    const char* name;
    const char* host;
  };
  // Only the first four lose anything: a leading underscore, a non-empty name and an @ followed by
  // digits alone are all needed, so a bare @, a letter after the digits, an empty name or no
  // underscore leave the name as given.
  const Case cases[] = {
      {"_RuveloBook_Load@16", "RuveloBook_Load"},
      {"_RuveloBook_Unload@4", "RuveloBook_Unload"},
      {"_X@0", "X"},
      {"InitConvert", "InitConvert"},
      {"_NoSize@", "_NoSize@"},
      {"_Letters@1a", "_Letters@1a"},
      {"_@4", "_@4"},
      {"Plain@4", "Plain@4"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::UndecoratedEntryPoint(c.name), c.host) << c.name;
}

TEST(ModuleTest, DecoratedNamesFindTheUndecoratedEntryPoint) {
  platform::ScopedModuleFolder folder(LEXORA_RECORDING_MODULES);
  platform::Module reader(platform::reader::kReaderModule);
  ASSERT_TRUE(reader.IsLoaded());
  // A decorated lookup resolves to the same symbol as the undecorated name, and an unknown
  // decorated name still gives null.
  EXPECT_EQ(reader.Find("_VXTRGetVersion@0"), reader.Find(platform::reader::kGetVersion));
  EXPECT_EQ(reader.Find("_NoSuchEntryPoint@4"), nullptr);
}

TEST(ModuleTest, LoadsByNameFromTheChosenFolderOnly) {
  {
    platform::ScopedModuleFolder folder(LEXORA_RECORDING_MODULES);
    platform::Module reader(platform::reader::kReaderModule);
    ASSERT_TRUE(reader.IsLoaded());
    EXPECT_NE(reader.Find(platform::reader::kGetVersion), nullptr);
    EXPECT_EQ(reader.Bind<platform::reader::GetVersionFn>(platform::reader::kGetVersion)(),
              0x06000000);
    EXPECT_EQ(reader.Find("NoSuchEntryPoint"), nullptr);
    EXPECT_FALSE(platform::Module("nosuchmodule.dll").IsLoaded());
  }
  platform::ScopedModuleFolder empty(::testing::TempDir());
  // With the empty temp folder chosen, the same bare name finds nothing.
  EXPECT_FALSE(platform::Module(platform::reader::kReaderModule).IsLoaded());
}

TEST(ModuleTest, AModuleNamedWithItsFolderIsLoadedFromThere) {
  platform::ScopedModuleFolder empty(::testing::TempDir());
  const std::optional<std::string> folder = platform::SystemPath(LEXORA_RECORDING_MODULES);
  ASSERT_TRUE(folder);
  const std::string path = platform::JoinPath(*folder, "VXTRUSR.DLL");
  EXPECT_TRUE(platform::Module(path.c_str()).IsLoaded()) << path;
  // A path through a subfolder that does not exist loads nothing, even though the file sits one
  // level up.
  const std::string elsewhere = platform::JoinPath(*folder, "nosuch\\VXTRUSR.DLL");
  EXPECT_FALSE(platform::Module(elsewhere.c_str()).IsLoaded());
}

// Null or empty names and a null handle give null or false rather than failing.
TEST(ModuleTest, NullHandlesAreHarmless) {
  EXPECT_EQ(platform::LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(platform::LoadLibraryA(""), nullptr);
  EXPECT_EQ(platform::GetProcAddress(nullptr, "x"), nullptr);
  EXPECT_FALSE(platform::FreeLibrary(nullptr));
}

}  // namespace
