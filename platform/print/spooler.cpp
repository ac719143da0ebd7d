/*
 * Emulates the Windows print-spooler calls over a list of printer models: the CUPS queues plus a
 * built-in PDF printer, or a list a test installs through ScopedPrinters. CurrentPrinters builds
 * that list afresh on every call and lays each printer's defaults kept in the registry over it;
 * FindPrinter, EnumPrintersA and DeviceCapabilitiesA work from that list. OpenPrinterA copies one
 * model into a handle table guarded by the spooler mutex, and GetPrinterA, SetPrinterA and
 * DocumentPropertiesA read that copy until ClosePrinter drops it. SetPrinterA stores chosen
 * defaults for later lookups, and SetupFor turns a model and a DEVMODE into page metrics in device
 * pixels.
 */
#include "platform/spooler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/cups_printers.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/muldiv.h"
#include "platform/paths.h"
#include "platform/print_setup_dialog.h"
#include "platform/registry.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// 25.4 mm to the inch, counted in the tenths of a millimetre that every paper size and margin here
// uses.
constexpr int32_t kTenthMmPerInch = 254;
// The PDF printer leaves a border of 4.2 mm on every side, as a laser
// printer does.
constexpr int32_t kPdfBorder = 42;
constexpr RECT kPdfMargins{kPdfBorder, kPdfBorder, kPdfBorder, kPdfBorder};
// Smallest and largest user-defined paper, in tenths of a millimetre; MergedDevMode clamps a
// requested width and length into this range.
constexpr SIZE kPdfMinExtent{250, 250};
constexpr SIZE kPdfMaxExtent{4200, 5940};
// Reported unchanged in every level-5 record.
constexpr DWORD kNotSelectedTimeout = 15000;
constexpr DWORD kRetryTimeout = 45000;
constexpr char kPdfPort[] = "FILE:";
// Name of the DMPAPER_USER entry, whose real size comes from the DEVMODE and not from the table.
constexpr char kUserPaperName[] = "User-Defined Size";
constexpr char kWinIniKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\";
constexpr char kPdfExtension[] = ".pdf";
// What a file made by any program gets, through the creation mask.
constexpr mode_t kPdfFileMode = 0666;
constexpr char kUntitledName[] = "document";

}  // namespace

// The printers a test put in place of the real ones, and the open
// printer handles.
struct Spooler {
  // The printer list is shared through the desktop slot; the mutex guards both the override and
  // the handle table.
  static constexpr DesktopSlot kSlot = DesktopSlot::kSpooler;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  // Null means the CUPS queues are used; ScopedPrinters sets and restores it.
  std::shared_ptr<const std::vector<PrinterModel>> override;
  // Each handle keeps a copy of the model taken when it was opened, so later changes to the list
  // or the stored defaults don't reach it.
  std::map<HANDLE, PrinterModel> handles;
  // Handles start at 1 and only increase, so a closed handle's value is never handed out again.
  HANDLE nextHandle = 1;
};

namespace {

Spooler& TheSpooler() { return Desktop::Current().Get<Spooler>(); }

// The PDF printer's file. It takes the place of a file of the same name
// only when the document is whole: a job that fails or is given up leaves
// the one there was, and no half-written file.
class PdfFile final : public JobOutput {
 public:
  // Whether the file opened must be checked with IsOpen before any write; PdfFileOutput does this.
  explicit PdfFile(const std::string& path) : file_(path, kPdfFileMode), path_(path) {}

  bool IsOpen() const { return file_.IsOpen(); }
  bool Write(const unsigned char* data, unsigned int size) override {
    return file_.Write(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  // Commit is what replaces any earlier file of that name; Abort leaves the earlier file in place.
  bool Finish() override { return file_.Commit(); }
  void Abort() override { file_.GiveUp(); }
  std::string Where() const override { return path_; }

 private:
  ReplacingFile file_;
  std::string path_;
};

// The file a document or output name stands for: a system path, drive and all.
std::string SpoolHostPath(const std::string& cp932) { return HostPath(cp932).value_or(cp932); }

// Copies `text` into `out` (at most size - 1 bytes and a NUL); answers
// the bytes copied without the NUL.
DWORD CopyBounded(const std::string& text, char* out, DWORD size) {
  // A null or empty buffer gets nothing, and the answer is 0.
  if (out == nullptr || size == 0) return 0;
  // Example: "abcdef" into size 4 copies "abc", writes the NUL at out[3] and answers 3.
  const DWORD count = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
  return count;
}

// Lays out records of type Info and their strings in one buffer, as the
// spooler hands them out.
template <class Info>
class InfoWriter {
 public:
  // Strings are packed right after the array of records, so the first one starts at records *
  // sizeof(Info).
  InfoWriter(BYTE* buffer, DWORD records) : buffer_(buffer), strings_(records * sizeof(Info)) {}

  // Sum of one record plus each string and its NUL; Record and String rely on the buffer being at
  // least this large.
  static DWORD Needed(const std::vector<std::vector<std::string>>& strings) {
    DWORD needed = 0;
    for (const auto& record : strings) {
      needed += sizeof(Info);
      for (const std::string& s : record) needed += static_cast<DWORD>(s.size() + 1);
    }
    return needed;
  }

  Info* Record(DWORD index) { return reinterpret_cast<Info*>(buffer_) + index; }
  // Copies the string with its NUL into the next free bytes and answers a pointer into the buffer,
  // which is what the record fields hold.
  char* String(const std::string& s) {
    char* at = reinterpret_cast<char*>(buffer_) + strings_;
    std::memcpy(at, s.c_str(), s.size() + 1);
    strings_ += static_cast<DWORD>(s.size() + 1);
    return at;
  }

 private:
  BYTE* buffer_;
  DWORD strings_;
};

// Must list exactly the strings WriteInfos later writes for each level, or the size from Needed
// would not match what is written.
std::vector<std::vector<std::string>> StringsOf(const std::vector<PrinterModel>& printers,
                                                DWORD level) {
  std::vector<std::vector<std::string>> strings;
  for (const PrinterModel& printer : printers) {
    if (level == 4) {
      strings.push_back({printer.name});
    } else {
      strings.push_back({printer.name, printer.port});
    }
  }
  return strings;
}

bool WriteInfos(const std::vector<PrinterModel>& printers, DWORD level, BYTE* buffer, DWORD size,
                DWORD* needed) {
  const auto strings = StringsOf(printers, level);
  const DWORD count = static_cast<DWORD>(printers.size());
  const DWORD required = level == 4 ? InfoWriter<PRINTER_INFO_4A>::Needed(strings)
                                    : InfoWriter<PRINTER_INFO_5A>::Needed(strings);
  // The size is reported even when the buffer is missing or short, so a caller can ask once with
  // no buffer and then call again with enough room.
  if (needed != nullptr) *needed = required;
  if (buffer == nullptr || size < required) return false;
  if (level == 4) {
    InfoWriter<PRINTER_INFO_4A> writer(buffer, count);
    for (DWORD i = 0; i < count; ++i) {
      // Placement new starts the record's lifetime in the caller's raw buffer before its fields
      // are filled.
      PRINTER_INFO_4A* info = new (writer.Record(i)) PRINTER_INFO_4A;
      info->pPrinterName = writer.String(printers[i].name);
      info->Attributes = printers[i].attributes;
    }
  } else {
    InfoWriter<PRINTER_INFO_5A> writer(buffer, count);
    for (DWORD i = 0; i < count; ++i) {
      PRINTER_INFO_5A* info = new (writer.Record(i)) PRINTER_INFO_5A;
      info->pPrinterName = writer.String(printers[i].name);
      info->pPortName = writer.String(printers[i].port);
      info->Attributes = printers[i].attributes;
      info->DeviceNotSelectedTimeout = kNotSelectedTimeout;
      info->TransmissionRetryTimeout = kRetryTimeout;
    }
  }
  return true;
}

// Profile sections and keys match ignoring ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form of std::equal makes strings of different lengths compare unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool KnownLevel(DWORD level) { return level == 4 || level == 5; }

// The printer's own defaults; orientation is flagged only for a printer that can turn paper, and
// otherwise stays portrait.
DEVMODEA DefaultDevMode(const PrinterModel& printer) {
  DEVMODEA mode;
  // At most one byte fewer than the field holds, so a long name is cut short.
  std::memcpy(mode.dmDeviceName, printer.name.data(),
              std::min(printer.name.size(), sizeof mode.dmDeviceName - 1));
  mode.dmFields = DM_PAPERSIZE | DM_DEFAULTSOURCE | (printer.turnsPaper ? DM_ORIENTATION : 0);
  mode.dmOrientation = printer.turnsPaper ? printer.defaultOrientation : DMORIENT_PORTRAIT;
  mode.dmPaperSize = static_cast<int16_t>(printer.defaultPaper);
  mode.dmDefaultSource = static_cast<int16_t>(printer.defaultBin);
  return mode;
}

bool HasBin(const PrinterModel& printer, WORD id) {
  return std::any_of(printer.bins.begin(), printer.bins.end(),
                     [id](const PaperBin& bin) { return bin.id == id; });
}

// The default DEVMODE changed by what `in` asks for and the printer takes.
DEVMODEA MergedDevMode(const PrinterModel& printer, const DEVMODEA& in) {
  DEVMODEA mode = DefaultDevMode(printer);
  // Orientation is taken only when flagged, when the printer can turn paper and when the value is
  // portrait or landscape.
  if ((in.dmFields & DM_ORIENTATION) != 0 && printer.turnsPaper &&
      (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE)) {
    mode.dmOrientation = in.dmOrientation;
  }
  if ((in.dmFields & DM_PAPERSIZE) != 0) {
    const WORD id = static_cast<WORD>(in.dmPaperSize);
    const DWORD userFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    // A user size needs a printer that takes one and both DM_PAPERWIDTH and DM_PAPERLENGTH set;
    // otherwise the default paper stays.
    if (id == DMPAPER_USER && printer.TakesUserSizes() &&
        (in.dmFields & userFields) == userFields) {
      mode.dmPaperSize = in.dmPaperSize;
      mode.dmFields |= userFields;
      // Example: a width of 100 on the PDF printer is raised to its minimum of 250, and 5000 is
      // lowered to 4200.
      mode.dmPaperWidth = static_cast<int16_t>(
          std::clamp<int32_t>(in.dmPaperWidth, printer.minExtent.cx, printer.maxExtent.cx));
      mode.dmPaperLength = static_cast<int16_t>(
          std::clamp<int32_t>(in.dmPaperLength, printer.minExtent.cy, printer.maxExtent.cy));
    } else if (id != DMPAPER_USER && printer.FindPaper(id) != nullptr) {
      mode.dmPaperSize = in.dmPaperSize;
    }
  }
  // The bin is checked against the printer's bins whatever dmFields says, and an unknown bin keeps
  // the default.
  if (HasBin(printer, static_cast<WORD>(in.dmDefaultSource))) {
    mode.dmDefaultSource = in.dmDefaultSource;
  }
  return mode;
}

// One level-2 record, its strings, then its DEVMODE on a boundary it can
// be read at.
bool WriteInfoTwo(const PrinterModel& printer, BYTE* buffer, DWORD size, DWORD* needed) {
  const std::vector<std::vector<std::string>> strings = {
      {printer.name, printer.port, printer.driver}};
  const DWORD strings_end = InfoWriter<PRINTER_INFO_2A>::Needed(strings);
  // Rounds the end of the strings up to the DEVMODE's alignment; for example, strings ending at
  // 123 with an alignment of 8 put the DEVMODE at (123 + 7) / 8 * 8 = 128.
  const DWORD modeAt =
      (strings_end + alignof(DEVMODEA) - 1) / alignof(DEVMODEA) * alignof(DEVMODEA);
  const DWORD required = modeAt + sizeof(DEVMODEA);
  if (needed != nullptr) *needed = required;
  if (buffer == nullptr || size < required) return false;
  InfoWriter<PRINTER_INFO_2A> writer(buffer, 1);
  PRINTER_INFO_2A* info = new (writer.Record(0)) PRINTER_INFO_2A;
  info->pPrinterName = writer.String(printer.name);
  info->pPortName = writer.String(printer.port);
  info->pDriverName = writer.String(printer.driver);
  // The record points at a DEVMODE built in the same buffer, so the whole answer lives in the
  // caller's memory.
  info->pDevMode = new (buffer + modeAt) DEVMODEA(DefaultDevMode(printer));
  info->Attributes = printer.attributes;
  return true;
}

// Height in the high 16 bits and width in the low 16; {250, 250} packs to 250 * 65536 + 250 =
// 16384250.
int32_t PackExtent(SIZE extent) {
  return static_cast<int32_t>((static_cast<uint32_t>(extent.cy) << 16) |
                              static_cast<uint16_t>(extent.cx));
}

// Example: A4's 2100 tenths of a millimetre at 300 dpi is 2100 * 300 / 254, about 2480 pixels.
int32_t DevicePixels(int32_t tenthMm, int32_t dpi) { return MulDiv(tenthMm, dpi, kTenthMmPerInch); }

constexpr char kPrinterDefaultsKey[] = "Software\\Lexora\\Printers\\";
constexpr char kDefaultPaperValue[] = "PaperSize";
constexpr char kDefaultSourceValue[] = "DefaultSource";
constexpr char kDefaultOrientationValue[] = "Orientation";

std::vector<PrinterModel> SpoolerPrinters();
void ApplyStoredDefaults(PrinterModel& printer);

}  // namespace

// First paper with that id, or null when the printer has none.
const PaperForm* PrinterModel::FindPaper(WORD id) const {
  const auto found = std::find_if(papers.begin(), papers.end(),
                                  [id](const PaperForm& paper) { return paper.id == id; });
  return found != papers.end() ? &*found : nullptr;
}

PrinterModel MakePdfPrinter() {
  PrinterModel printer;
  printer.name = kPdfPrinterName;
  printer.port = kPdfPort;
  printer.papers = {
      {DMPAPER_A3, "A3", SIZE{2970, 4200}, kPdfMargins},
      {DMPAPER_A4, "A4", SIZE{2100, 2970}, kPdfMargins},
      {DMPAPER_A5, "A5", SIZE{1480, 2100}, kPdfMargins},
      {DMPAPER_B4, "B4 (JIS)", SIZE{2570, 3640}, kPdfMargins},
      {DMPAPER_B5, "B5 (JIS)", SIZE{1820, 2570}, kPdfMargins},
      {DMPAPER_LETTER, "Letter", SIZE{2159, 2794}, kPdfMargins},
      {DMPAPER_LEGAL, "Legal", SIZE{2159, 3556}, kPdfMargins},
      {DMPAPER_JAPANESE_POSTCARD, "Japanese Postcard", SIZE{1000, 1480}, kPdfMargins},
      {DMPAPER_USER, kUserPaperName, SIZE{}, kPdfMargins},
  };
  // A single automatic bin, so DC_BINS answers 1 for this printer.
  printer.bins = {{DMBIN_AUTO}};
  printer.minExtent = kPdfMinExtent;
  printer.maxExtent = kPdfMaxExtent;
  return printer;
}

// The PDF goes beside the document under its stem; a name with no folder uses the current
// directory, and an empty stem becomes "document.pdf".
std::string DefaultPdfPath(const std::string& docName) {
  const std::filesystem::path doc(SpoolHostPath(docName));
  std::filesystem::path folder = doc.parent_path();
  if (folder.empty()) folder = std::filesystem::current_path();
  std::string stem = doc.stem().string();
  if (stem.empty()) stem = kUntitledName;
  return (folder / (stem + kPdfExtension)).string();
}

std::unique_ptr<JobOutput> PdfFileOutput(const std::string& docName,
                                         const std::string& outputPath) {
  // An explicit output path wins; without one the file is named after the document.
  const std::string path = outputPath.empty() ? DefaultPdfPath(docName) : SpoolHostPath(outputPath);
  auto file = std::make_unique<PdfFile>(path);
  // Null when the file can't be created, so callers never write to an unopened file.
  if (!file->IsOpen()) return nullptr;
  return file;
}

std::vector<PrinterModel> CurrentPrinters() {
  std::shared_ptr<const std::vector<PrinterModel>> override;
  {
    Spooler& spooler = TheSpooler();
    const std::lock_guard lock(spooler.mutex);
    override = spooler.override;
  }
  std::vector<PrinterModel> printers = override != nullptr ? *override : SpoolerPrinters();
  // Stored defaults are laid on every call, so a SetPrinterA takes effect in the next lookup.
  for (PrinterModel& printer : printers) ApplyStoredDefaults(printer);
  return printers;
}

namespace {

std::vector<PrinterModel> SpoolerPrinters() {
  // The PDF printer is appended last, after any CUPS queues.
  std::vector<PrinterModel> printers = CupsPrinters();
  // A queue of the built-in printer's name could never be opened.
  std::erase_if(printers, [](const PrinterModel& p) { return p.name == kPdfPrinterName; });
  PrinterModel pdf = MakePdfPrinter();
  const bool cupsDefault = std::any_of(printers.begin(), printers.end(), [](const PrinterModel& p) {
    return (p.attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0;
  });
  // A server that does not answer may have a default of its own: the
  // PDF printer does not take its place unasked.
  if (!cupsDefault && !PrintServerSilent()) pdf.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  printers.push_back(std::move(pdf));
  return printers;
}

// Where the printer's defaults chosen in its properties are kept.
std::string DefaultsKey(const PrinterModel& printer) { return kPrinterDefaultsKey + printer.name; }

// Each stored value is used only when it is valid for this printer; a missing or foreign value
// leaves the model's own default.
void ApplyStoredDefaults(PrinterModel& printer) {
  const Registry& registry = CurrentRegistry();
  const std::string key = DefaultsKey(printer);
  const auto paper = registry.ReadDword(RegistryHive::kCurrentUser, key, kDefaultPaperValue);
  if (paper && printer.FindPaper(static_cast<WORD>(*paper)) != nullptr)
    printer.defaultPaper = static_cast<WORD>(*paper);
  const auto bin = registry.ReadDword(RegistryHive::kCurrentUser, key, kDefaultSourceValue);
  if (bin && HasBin(printer, static_cast<WORD>(*bin))) printer.defaultBin = static_cast<WORD>(*bin);
  const auto orientation =
      registry.ReadDword(RegistryHive::kCurrentUser, key, kDefaultOrientationValue);
  if (orientation && (*orientation == DMORIENT_PORTRAIT || *orientation == DMORIENT_LANDSCAPE))
    printer.defaultOrientation = static_cast<int16_t>(*orientation);
}

}  // namespace

// Exact, case-sensitive match on the name; the first printer of that name wins.
std::optional<PrinterModel> FindPrinter(const std::string& name) {
  for (PrinterModel& printer : CurrentPrinters()) {
    if (printer.name == name) return std::move(printer);
  }
  return std::nullopt;
}

ScopedPrinters::ScopedPrinters(std::vector<PrinterModel> printers) {
  {
    // The list that was visible before is read from the instance Get answers, which may be
    // inherited.
    Spooler& inherited = TheSpooler();
    const std::lock_guard lock(inherited.mutex);
    previous_ = inherited.override;
  }
  // The new list goes into the current desktop's own instance, and the destructor restores the
  // saved list there.
  place_ = &Desktop::Current().Own<Spooler>();
  const std::lock_guard lock(place_->mutex);
  place_->override = std::make_shared<const std::vector<PrinterModel>>(std::move(printers));
}

ScopedPrinters::~ScopedPrinters() {
  const std::lock_guard lock(place_->mutex);
  place_->override = std::move(previous_);
}

bool EnumPrintersA(DWORD flags, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                   DWORD* returned) {
  // Zero is reported on every failure path, including a short buffer.
  if (returned != nullptr) *returned = 0;
  if (!KnownLevel(level)) return false;
  std::vector<PrinterModel> printers = CurrentPrinters();
  // PRINTER_ENUM_DEFAULT keeps only default printers; with neither the local nor the connections
  // flag the list is empty, which still succeeds with a needed size of 0.
  if ((flags & PRINTER_ENUM_DEFAULT) != 0) {
    std::erase_if(printers, [](const PrinterModel& printer) {
      return (printer.attributes & PRINTER_ATTRIBUTE_DEFAULT) == 0;
    });
  } else if ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)) == 0) {
    printers.clear();
  }
  // A short or null buffer fails here, but needed has already been set.
  if (!WriteInfos(printers, level, buffer, size, needed)) return false;
  if (returned != nullptr) *returned = static_cast<DWORD>(printers.size());
  return true;
}

bool OpenPrinterA(const char* name, HANDLE* printer, const void*) {
  if (name == nullptr || printer == nullptr) return false;
  // Only names present at open time can be opened; the handle keeps the model as it was then.
  std::optional<PrinterModel> found = FindPrinter(name);
  if (!found) return false;
  Spooler& spooler = TheSpooler();
  const std::lock_guard lock(spooler.mutex);
  *printer = spooler.nextHandle++;
  spooler.handles.emplace(*printer, std::move(*found));
  return true;
}

bool GetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD size, DWORD* needed) {
  std::vector<PrinterModel> one;
  {
    Spooler& spooler = TheSpooler();
    const std::lock_guard lock(spooler.mutex);
    const auto found = spooler.handles.find(printer);
    // Only levels 2 and 5 are answered for a handle; level 4 is served only by EnumPrintersA.
    if (found == spooler.handles.end() || (level != 2 && level != 5)) return false;
    one.push_back(found->second);
  }
  if (level == 2) return WriteInfoTwo(one.front(), buffer, size, needed);
  return WriteInfos(one, level, buffer, size, needed);
}

bool SetPrinterA(HANDLE printer, DWORD level, BYTE* buffer, DWORD) {
  // Only level 2 is taken, and only its DEVMODE is read; every other field of the record is
  // ignored.
  if (level != 2 || buffer == nullptr) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer);
  if (info->pDevMode == nullptr) return false;
  std::optional<PrinterModel> model;
  {
    Spooler& spooler = TheSpooler();
    const std::lock_guard lock(spooler.mutex);
    const auto found = spooler.handles.find(printer);
    if (found != spooler.handles.end()) model = found->second;
  }
  if (!model) return false;
  // The request is merged against the handle's model, so unsupported values are dropped before
  // anything is stored.
  const DEVMODEA taken = MergedDevMode(*model, *info->pDevMode);
  Registry& registry = CurrentRegistry();
  const std::string key = DefaultsKey(*model);
  // The writes stop at the first one that fails, and the result is true only when all three
  // succeeded and the registry was flushed.
  const bool written =
      registry.WriteDword(RegistryHive::kCurrentUser, key, kDefaultPaperValue,
                          static_cast<WORD>(taken.dmPaperSize)) &&
      registry.WriteDword(RegistryHive::kCurrentUser, key, kDefaultSourceValue,
                          static_cast<WORD>(taken.dmDefaultSource)) &&
      registry.WriteDword(RegistryHive::kCurrentUser, key, kDefaultOrientationValue,
                          static_cast<DWORD>(taken.dmOrientation));
  return written && registry.Flush();
}

bool ClosePrinter(HANDLE printer) {
  Spooler& spooler = TheSpooler();
  const std::lock_guard lock(spooler.mutex);
  // False for an unknown handle or one already closed.
  return spooler.handles.erase(printer) == 1;
}

int32_t DeviceCapabilitiesA(const char* device, const char*, WORD capability, char* output,
                            const DEVMODEA*) {
  // Every capability is answered from the current list by name, not from an open handle.
  if (device == nullptr) return -1;
  const std::optional<PrinterModel> printer = FindPrinter(device);
  if (!printer) return -1;
  const auto& papers = printer->papers;
  const auto count = static_cast<int32_t>(papers.size());
  switch (capability) {
    case DC_PAPERS:
      // With a null output each case answers only the count, so a caller can size its buffer
      // first.
      for (int32_t i = 0; output != nullptr && i < count; ++i) {
        std::memcpy(output + i * sizeof(WORD), &papers[i].id, sizeof(WORD));
      }
      return count;
    case DC_PAPERSIZE:
      for (int32_t i = 0; output != nullptr && i < count; ++i) {
        const POINT size{papers[i].size.cx, papers[i].size.cy};
        std::memcpy(output + i * sizeof(POINT), &size, sizeof(POINT));
      }
      return count;
    case DC_PAPERNAMES:
      for (int32_t i = 0; output != nullptr && i < count; ++i) {
        char* field = output + i * kPaperNameBytes;
        // Each name field is zeroed first; a name as long as the field fills it with no NUL, and a
        // longer one is cut short.
        std::memset(field, 0, kPaperNameBytes);
        std::memcpy(field, papers[i].name.data(),
                    std::min<size_t>(papers[i].name.size(), kPaperNameBytes));
      }
      return count;
    case DC_BINS:
      for (size_t i = 0; output != nullptr && i < printer->bins.size(); ++i) {
        std::memcpy(output + i * sizeof(WORD), &printer->bins[i].id, sizeof(WORD));
      }
      return static_cast<int32_t>(printer->bins.size());
    case DC_BINNAMES:
      for (size_t i = 0; output != nullptr && i < printer->bins.size(); ++i) {
        char* field = output + i * kBinNameBytes;
        const std::string& name = printer->bins[i].name;
        std::memset(field, 0, kBinNameBytes);
        std::memcpy(field, name.data(), std::min<size_t>(name.size(), kBinNameBytes));
      }
      return static_cast<int32_t>(printer->bins.size());
    case DC_MINEXTENT:
      // Only printers that take user sizes report extents; any other printer answers -1.
      return printer->TakesUserSizes() ? PackExtent(printer->minExtent) : -1;
    case DC_MAXEXTENT:
      return printer->TakesUserSizes() ? PackExtent(printer->maxExtent) : -1;
    default:
      return -1;
  }
}

namespace {

// The printer's properties: the print-setup dialog held to the printer.
int32_t PromptProperties(HWND window, const PrinterModel& printer, DEVMODEA* out,
                         const DEVMODEA* in, DWORD mode) {
  PrintSetupRequest request;
  request.owner = window;
  request.printer = printer.name;
  request.onlyThisPrinter = true;
  // The dialog starts from the caller's DEVMODE only when DM_IN_BUFFER asks for it.
  if ((mode & DM_IN_BUFFER) != 0 && in != nullptr) request.mode = *in;
  const PrintSetupResult result = RunPrintSetup(request);
  // Cancel is passed through; any other answer but OK becomes -1 and leaves `out` untouched.
  if (result.answer != IDOK) return result.answer == IDCANCEL ? IDCANCEL : -1;
  if ((mode & DM_OUT_BUFFER) != 0 && out != nullptr) *out = result.mode;
  return IDOK;
}

}  // namespace

int32_t DocumentPropertiesA(HWND window, HANDLE printer, const char* device, DEVMODEA* out,
                            const DEVMODEA* in, DWORD mode) {
  // An open handle is looked up first, and the device name is used only when the handle is
  // unknown.
  std::optional<PrinterModel> model;
  {
    Spooler& spooler = TheSpooler();
    const std::lock_guard lock(spooler.mutex);
    const auto found = spooler.handles.find(printer);
    if (found != spooler.handles.end()) model = found->second;
  }
  if (!model && device != nullptr) model = FindPrinter(device);
  if (!model) return -1;
  // Mode 0 asks only for the size of the DEVMODE.
  if (mode == 0) return sizeof(DEVMODEA);
  // Any flag other than in-buffer, out-buffer or prompt is refused.
  if ((mode & ~(DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT)) != 0) return -1;
  if ((mode & DM_IN_PROMPT) != 0) return PromptProperties(window, *model, out, in, mode);
  const bool merge = (mode & DM_IN_BUFFER) != 0;
  if (merge && in == nullptr) return -1;
  if ((mode & DM_OUT_BUFFER) != 0) {
    if (out == nullptr) return -1;
    *out = merge ? MergedDevMode(*model, *in) : DefaultDevMode(*model);
  }
  return IDOK;
}

PrinterSetup SetupFor(const PrinterModel& printer, const DEVMODEA* devmode) {
  const DEVMODEA mode =
      devmode != nullptr ? MergedDevMode(printer, *devmode) : DefaultDevMode(printer);
  const WORD id = static_cast<WORD>(mode.dmPaperSize);
  const PaperForm* paper = printer.FindPaper(id);
  // An id missing from the table falls back to the printer's default paper; when that is missing
  // too, the size and margins are all zero.
  if (paper == nullptr) paper = printer.FindPaper(printer.defaultPaper);
  SIZE size = paper != nullptr ? paper->size : SIZE{};
  // A user size comes from the merged DEVMODE's width and length, not from the table entry, whose
  // size is empty.
  if (id == DMPAPER_USER) size = SIZE{mode.dmPaperWidth, mode.dmPaperLength};
  RECT margins = paper != nullptr ? paper->margins : RECT{};
  if (mode.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(size.cx, size.cy);
    // Landscape turns the sheet a quarter turn: the old top margin becomes the left, the left
    // becomes the top, the bottom becomes the right and the right becomes the bottom.
    margins = RECT{margins.top, margins.left, margins.bottom, margins.right};
  }
  PrinterSetup setup;
  setup.dpiX = printer.dpi;
  setup.dpiY = printer.dpi;
  setup.paper = SIZE{DevicePixels(size.cx, printer.dpi), DevicePixels(size.cy, printer.dpi)};
  setup.physicalOffset =
      POINT{DevicePixels(margins.left, printer.dpi), DevicePixels(margins.top, printer.dpi)};
  // Printable area is the paper less the margins on both sides; at 300 dpi a 42 margin is about 50
  // pixels, so an A4 width of about 2480 leaves about 2380.
  setup.printable =
      SIZE{setup.paper.cx - setup.physicalOffset.x - DevicePixels(margins.right, printer.dpi),
           setup.paper.cy - setup.physicalOffset.y - DevicePixels(margins.bottom, printer.dpi)};
  return setup;
}

DWORD GetProfileStringA(const char* section, const char* key, const char* fallback, char* out,
                        DWORD size) {
  const std::string sectionName = section != nullptr ? section : "";
  const std::string keyName = key != nullptr ? key : "";
  // Profile reads go to the registry under the section's name, read from the current user's hive.
  std::optional<std::string> value =
      CurrentRegistry().ReadString(RegistryHive::kCurrentUser, kWinIniKey + sectionName, keyName);
  // Only when nothing is stored does the windows/device pair compose "name,driver,port" from the
  // first default printer.
  if (!value && EqualsIgnoringCase(sectionName, "windows") &&
      EqualsIgnoringCase(keyName, "device")) {
    for (const PrinterModel& printer : CurrentPrinters()) {
      if ((printer.attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0) {
        value = printer.name + "," + printer.driver + "," + printer.port;
        break;
      }
    }
  }
  // A null fallback counts as the empty string, and the copy is bounded by the caller's size.
  return CopyBounded(value.value_or(fallback != nullptr ? fallback : ""), out, size);
}

}  // namespace platform
