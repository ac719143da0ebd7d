// The editing surface's own composition window: the input method's
// composition drawn over the text at the caret in the document's
// character format, in rows that wrap to the text area's left, each run
// of one clause attribute in that attribute's colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/attribute_records.h"
#include "model/doc_object.h"
#include "platform/gdi.h"
#include "platform/imm.h"
#include "platform/window_message.h"

class CVedEdView;

// The one buffer the program hands IME text through: a result on its way
// to the engine, or the text last handed to reconversion.
inline constexpr size_t kImeTextBufferSize = 1024;
extern char ImeTextBuffer[kImeTextBufferSize];

// The composition font record: face name and size of the caret's format.
inline constexpr size_t kCompositionFontRecordSize = 40;
inline constexpr int32_t kCompositionFontSizeLimit = 400;  // tenths of a point
inline constexpr size_t kMaxCompositionRows = 512;
inline constexpr size_t kCompositionBytes = 1024;

// Whether the caret context (kind, part, then further codes) takes no
// composition.
bool ImeRefusesContext(const ObjectDescription& context, bool hasSelection);
// The caret's format as the composition shows it: the size limited, and
// 明朝 shown as ゴシック where the display asks for it.
CharFormat CompositionFontFor(CharFormat format, bool minchoAsGothic);

// Where the rows of a composition stand: on the lines of the text below
// the caret. Row r's baseline is the page point `baselineTwips` plus r
// line pitches, at the zoom on a device of `dpiY`, less `pageTop` (the
// page pixel row at the window's top). Each row is converted on its own,
// as the engine converts each line it draws, so that the rows never drift
// from the lines under them however the pitch falls on pixels.
struct CompositionRowGrid {
  int32_t baselineTwips = 0;
  int32_t pitchTwips = 0;
  int32_t zoom = 1;
  int32_t dpiY = 0;
  int32_t pageTop = 0;
  // Window pixels.
  int32_t Baseline(size_t row) const;
};

class CImeCompositionWnd {
 public:
  struct Row {
    int32_t bytes = 0;
    int32_t width = 0;
  };

  // Makes the window over the surface's client with the font the font
  // table gives the format (face, size, scales, weight and slant: the
  // first 40 bytes of the caret's format) at the surface's zoom.
  bool Create(CVedEdView* surface, const CharFormat& format);
  void Destroy();
  bool Exists() const { return window_ != platform::kNoWindow; }
  platform::HWND Window() const { return window_; }

  void SetComposition(const std::string& text, const std::vector<uint8_t>& attributes);
  void SetOwnCaret(bool own) { ownCaret_ = own; }
  void SetCaretPoint(platform::POINT point) { caretPoint_ = point; }
  platform::POINT CaretPoint() const { return caretPoint_; }
  // Lays the rows out from x on the grid's first line within left..right,
  // wrapping to `left` on the following lines; moves, shapes and shows
  // the window. 1 when the rows reach below `bottom`.
  int LayoutRows(int32_t x, const CompositionRowGrid& grid, int32_t left, int32_t right,
                 int32_t bottom);
  void Hide();
  void Show();

  const std::vector<Row>& Rows() const { return rows_; }
  const std::string& Text() const { return text_; }
  const std::vector<uint8_t>& Attributes() const { return attributes_; }
  platform::POINT CandidatePoint() const { return candidatePoint_; }
  // A row's height: the font's cell. Its top, window pixels.
  int32_t RowHeight() const { return tmHeight_; }
  int32_t RowTop(size_t row) const { return grid_.Baseline(row) - tmAscent_; }
  const platform::LOGFONTA& LogFont() const { return logFont_; }
  platform::POINT Origin() const { return origin_; }

  void Paint();

 private:
  static platform::LRESULT Proc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);
  std::vector<int32_t> Extents(platform::HDC dc) const;

  CVedEdView* surface_ = nullptr;
  platform::HWND window_ = platform::kNoWindow;
  platform::UniqueFont font_;
  platform::LOGFONTA logFont_{};
  int32_t tmHeight_ = 0;
  int32_t tmAscent_ = 0;
  CompositionRowGrid grid_;
  std::string text_;
  std::vector<uint8_t> attributes_;
  std::vector<Row> rows_;
  platform::POINT origin_{};  // the first row's top-left, surface pixels
  int32_t firstRowX_ = 0;     // where the first row's text starts
  int32_t left_ = 0;
  platform::POINT caretPoint_{};
  platform::POINT candidatePoint_{};
  bool ownCaret_ = false;
  bool caretShown_ = false;
};

// The program's one composition window.
CImeCompositionWnd& ImeCompositionWindow();
