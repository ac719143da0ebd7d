#include "platform/modules/braille_display.h"

#include <brlapi.h>

#include <cstdlib>
#include <thread>

#include "platform/modules/reader_commands.h"
#include "platform/modules/sigpipe_held.h"
#include "platform/sjis.h"

namespace platform::reader {

namespace {

// How long a display that could not be reached is left alone.
constexpr std::chrono::seconds kRetryInterval{3};
// The window of the caller's terminal, or the whole screen when it has
// none: brltty shows a client of the root to whoever has no other.
constexpr int kRootPathLength = 0;
constexpr const char* kCommandKeys = nullptr;
constexpr const char* kTextCharset = "UTF-8";
constexpr int kFirstCell = 1;
constexpr char32_t kBlankCell = 0x2800;

// Errors the server reports after the fact close the connection; the
// library's own handler would end the program.
void IgnoreException(brlapi_handle_t*, int, brlapi_packetType_t, const void*, size_t) {}

}  // namespace

struct BrailleDisplay::Connection {
  explicit Connection()
      : handle(static_cast<brlapi_handle_t*>(std::malloc(brlapi_getHandleSize()))) {}
  ~Connection() {
    if (open) {
      const SigpipeHeld held;
      brlapi__closeConnection(handle);
    }
    std::free(handle);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Open() {
    if (handle == nullptr) return false;
    const SigpipeHeld held;
    // BRLAPI_HOST and BRLAPI_AUTH choose the server, else the local one.
    if (brlapi__openConnection(handle, nullptr, nullptr) == BRLAPI_INVALID_FILE_DESCRIPTOR)
      return false;
    open = true;
    brlapi__setExceptionHandler(handle, &IgnoreException);
    unsigned int height = 0;
    const std::span<const uint64_t> taken = BrailleCommandsTaken();
    return brlapi__getDisplaySize(handle, &width, &height) == 0 && width > 0 &&
           brlapi__enterTtyModeWithPath(handle, nullptr, kRootPathLength, kCommandKeys) == 0 &&
           brlapi__ignoreAllKeys(handle) == 0 &&
           brlapi__acceptKeys(handle, brlapi_rangeType_command, taken.data(),
                              static_cast<unsigned int>(taken.size())) == 0;
  }

  brlapi_handle_t* handle;
  bool open = false;
  unsigned int width = 0;
};

BrailleDisplay::BrailleDisplay() = default;
BrailleDisplay::~BrailleDisplay() = default;

std::shared_ptr<BrailleDisplay::Connection> BrailleDisplay::Connected() {
  if (connection_ != nullptr) return connection_;
  const auto now = std::chrono::steady_clock::now();
  if (tried_ && now - lastTry_ < kRetryInterval) return nullptr;
  tried_ = true;
  lastTry_ = now;
  auto connection = std::make_shared<Connection>();
  if (!connection->Open()) return nullptr;
  connection_ = std::move(connection);
  if (table_.Size() == 0) table_.Load(kJapaneseBrailleTable);
  if (kanji_ == nullptr)
    kanji_ = std::make_unique<KanjiReader>(LEXORA_MECAB_DICTIONARY, LEXORA_MECAB_READING_FIELD);
  return connection_;
}

// Under the lock; a connection already replaced is left as it is.
void BrailleDisplay::Disconnect(const std::shared_ptr<Connection>& lost) {
  if (connection_ != lost) return;
  connection_.reset();
  lastTry_ = std::chrono::steady_clock::now();
}

std::u32string BrailleDisplay::CellsOf(std::string_view sjis) const {
  const std::string utf8 = SjisToUtf8(sjis).value_or(std::string{});
  return table_.Translate(kanji_->Readable(utf8));
}

void BrailleDisplay::Show(std::string_view sjis, size_t cursorByte) {
  std::lock_guard lock(mutex_);
  const std::shared_ptr<Connection> connection = Connected();
  if (connection == nullptr) return;
  // The cursor goes to the cell where the caret's character begins, so
  // the text before it is read apart from the rest.
  size_t split = 0;
  while (split < sjis.size() && split < cursorByte) split += CharLengthAt(sjis, split);
  const bool hasCursor = cursorByte != kNoCursor && split == cursorByte;
  const std::u32string before = CellsOf(sjis.substr(0, split));
  const std::u32string cells = before + CellsOf(sjis.substr(split));
  const size_t width = connection->width;
  const size_t cursor = hasCursor ? before.size() : 0;
  const size_t start = cursor / width * width;
  std::u32string shown = cells.substr(std::min(start, cells.size()), width);
  if (shown.empty()) shown = kBlankCell;
  const std::string text = Utf8Of(shown);

  brlapi_writeArguments_t write = BRLAPI_WRITEARGUMENTS_INITIALIZER;
  write.regionBegin = kFirstCell;
  // A negative size pads the rest of the display with blanks.
  write.regionSize = -static_cast<int>(shown.size());
  write.text = text.c_str();
  write.textSize = static_cast<int>(text.size());
  write.charset = kTextCharset;
  write.cursor = hasCursor ? static_cast<int>(cursor - start) + kFirstCell : BRLAPI_CURSOR_OFF;
  const SigpipeHeld held;
  if (brlapi__write(connection->handle, &write) != 0) Disconnect(connection);
}

std::optional<uint64_t> BrailleDisplay::NextKey(std::chrono::milliseconds limit) {
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard lock(mutex_);
    connection = Connected();
  }
  if (connection == nullptr) {
    std::this_thread::sleep_for(limit);
    return std::nullopt;
  }
  // The library lets one thread wait for a key while another writes on
  // the same connection.
  brlapi_keyCode_t code = 0;
  const int read =
      brlapi__readKeyWithTimeout(connection->handle, static_cast<int>(limit.count()), &code);
  if (read > 0) return code;
  if (read < 0) {
    std::lock_guard lock(mutex_);
    Disconnect(connection);
  }
  return std::nullopt;
}

}  // namespace platform::reader
