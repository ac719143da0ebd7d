// Another program's document opened as the program opens it: an RTF file
// read by the document converter module, or an HTML page turned into RTF
// by the pre-converter module first; the modules loaded by name from the
// program's module folder, the page style they state fitted and applied,
// their text objects put into the document's engine, which is then
// stored, walked, edited and painted.
//
// Byte 0 chooses the kind: bit 0 set, an HTML page; else RTF. The rest is
// the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "app/foreign_formats.h"
#include "fuzz_support.h"
#include "platform/module.h"
#include "platform/synthetic_fonts.h"
#include "views/wp_doc.h"

namespace {

constexpr char kRtfName[] = "document.rtf";
constexpr char kHtmlName[] = "page.html";
constexpr char kConverterModule[] = "VIZUro.dll";
constexpr char kPreConverterModule[] = "DocToTxt.dll";

// The modules stay loaded for the whole run, past its end too: a load
// frees its module right after, and the coverage counters inside must
// outlive the input, as must the libraries' own state for the leak check
// at the end.
void KeepModulesLoaded() {
  static const platform::ScopedModuleFolder* const folder =
      new platform::ScopedModuleFolder(LEXORA_FUZZ_MODULES);
  static const platform::Module* const converter = new platform::Module(kConverterModule);
  static const platform::Module* const preConverter = new platform::Module(kPreConverterModule);
  lexora_fuzz::Check(folder != nullptr && converter->IsLoaded() && preConverter->IsLoaded());
}

// A4, 40 characters by 30 lines of the synthetic face, page numbers at
// the foot: the page setup a document has before a load replaces it.
struct StartingSetup {
  StartingSetup() {
    paper.MarginTop = paper.MarginBottom = 300;
    paper.MarginLeft = paper.MarginRight = 250;
    std::strcpy(blocks.font.FontName, platform::kSyntheticFixedFace);
    blocks.font.FontSize = 120;
    blocks.layout.Chars = 40;
    blocks.layout.Lines = 30;
    blocks.layout.TabSpace = 4;
    std::strcpy(blocks.pageNumber.NFontName, platform::kSyntheticFixedFace);
    blocks.pageNumber.NFontSize = 90;
    blocks.pageNumber.AreaRectStr = platform::RECT{250, 2600, 1850, 2900};
    blocks.pageNumber.PrintOut = 1;
    blocks.pageNumber.Start = 1;
  }
  PageSetupBlocks blocks;
  PageSetupPaper& paper = blocks.paper;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool html = (data[0] & 1) != 0;
  const std::span<const uint8_t> file(data + 1, size - 1);
  KeepModulesLoaded();
  lexora_fuzz::Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string path = folder.Put(html ? kHtmlName : kRtfName, file);

  CVedWpDoc document;
  CVedWpCtrl* engine = document.GetEngine();
  if (engine == nullptr) return 0;
  StartingSetup setup;
  if (document.ApplyPageSetup(setup.blocks.record, 0) != 0) return 0;
  framework::CString title;
  if (LoadByFileType(path.c_str(), "", document, title) == kForeignLoaded)
    lexora_fuzz::Exercise(*engine);
  return 0;
}
