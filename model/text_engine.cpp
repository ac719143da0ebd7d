/*
 * Keeps a text document as paragraph, line and cell lists that one store binds, and hands that
 * binding to a navigator for queries, an editor for changes and a layout part for drawing, while a
 * formats part holds the typing font and page format. Positions given by callers are mapped to
 * paragraph, line and cell nodes through the navigator. The caret is the store's current node at
 * each level, and every caret change is pushed into all four store copies together. Initialize
 * must succeed first; nearly every later call returns 0, -1 or an empty result until it has. Text
 * moves between two engines as a block written to a memory file and read back, with anchors
 * carried over cell by cell and endContinuesInNext_ marking a paragraph that a split cut in two.
 */
#include "model/text_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/renderer.h"

namespace {

// Bytes at or below this value count as plain ASCII in IsPlainAscii; 127 and every high byte do
// not.
constexpr uint8_t kAsciiLimit = 126;
// Line walks longer than this are kept for the next measurement: more
// lines than any page holds.
constexpr int32_t kLinesWorthKeeping = 1024;
// The only two kinds DeleteChar acts on; any other kind is handed back unchanged without deleting.
constexpr int kDeleteAtCaret = 1;
constexpr int kDeleteBeforeCaret = 2;

// On these codes InsertText always inserts, even in overwrite mode, so a paragraph end, page break
// or the end of the text is never typed over.
bool IsRecordBreak(uint16_t code) {
  return code == kCodeParagraphEnd || code == kCodePageBreak || code == kCodeEndOfText;
}

}  // namespace

// Initialize sets the same default again when it binds the lists.
CTextEngine::CTextEngine() { typingFont_ = CTextFormatDefaults::DefaultFontState(); }

CTextEngine::~CTextEngine() = default;

// An engine whose store is already bound returns 1 at once and changes nothing. The parts are set
// up in dependency order: formats first, then the navigator (which uses formats), then the editor
// and the layout (which both use the navigator). A failure at any step returns 0 and leaves built_
// unset.
int CTextEngine::Initialize(CDocRenderer* renderer, DocFeedback* feedback) {
  if (store_.IsBound()) return 1;
  renderer_ = renderer;
  feedback_ = feedback;
  // Without a renderer there is no font-use list, and the parts are given null for it.
  fontUse_ = renderer != nullptr ? &renderer->FontUseList() : nullptr;
  paragraphs_ = std::make_unique<ParagraphList>();
  lines_ = std::make_unique<LineList>();
  cells_ = std::make_unique<CellList>();
  spare_ = std::make_unique<SpareList>();
  // The store only borrows the lists; this engine's unique_ptrs keep ownership until Clear.
  store_.Bind(paragraphs_.get(), lines_.get(), cells_.get(), spare_.get());
  typingFont_ = CTextFormatDefaults::DefaultFontState();
  typingDecoration_ = CellDecoration{};
  typingDesign_ = CellDesign{};
  if (formats_.Init(&typingFont_, &typingDecoration_, &typingDesign_, &pageFormat_, fontUse_) ==
      0) {
    return 0;
  }
  // Each part copies the bound store before its Init, so that all parts work on the same lists as
  // the store.
  navigator_.CopyFrom(store_);
  if (navigator_.Init(&formats_, fontUse_, &options_) == 0) return 0;
  editor_.CopyFrom(store_);
  if (editor_.Init(renderer_, &pageFormat_, &options_, &navigator_, &formats_) == 0) return 0;
  layout_.CopyFrom(store_);
  if (layout_.Init(renderer_, &navigator_, &formats_) == 0) return 0;
  built_ = 1;
  return 1;
}

// The lists are emptied and pending layout is dropped first, then an unbound store is copied into
// all four parts so that none keeps handles into lists that the resets below free. Once unbound,
// the store lets a later Initialize bind new lists.
int CTextEngine::Clear() {
  if (!store_.IsBound() || !Built()) return 0;
  store_.ClearAll();
  editor_.ForgetLaterLayout();
  CTextStore unbound;
  for (CTextStore* part :
       std::initializer_list<CTextStore*>{&store_, &navigator_, &editor_, &layout_}) {
    part->CopyFrom(unbound);
  }
  paragraphs_.reset();
  lines_.reset();
  cells_.reset();
  spare_.reset();
  return 1;
}

// The check and typing-font reset run before anything is replaced. The font is saved first because
// formats_ holds a pointer to typingFont_ and ResetTypingFont changes it through that pointer.
int CTextEngine::SetPageFormat(const PageFormat* format) {
  if (format == nullptr || !store_.IsBound() || !Built()) return 0;
  if (formats_.CheckPageFormat(*format) == 0) return 0;
  const CharFontState savedFont = typingFont_;
  if (formats_.ResetTypingFont(*format) == 0) return 0;
  const PageFormat savedFormat = pageFormat_;
  // The new format is put in place before the template is made, because formats_ reads pageFormat_
  // through the pointer it was given in Initialize.
  pageFormat_ = *format;
  CharCell cellTemplate;
  if (formats_.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate) == 0 ||
      editor_.NewDocument(cellTemplate) == 0) {
    // A format the fonts cannot serve leaves the old one.
    pageFormat_ = savedFormat;
    typingFont_ = savedFont;
    return 0;
  }
  CVedTextPos end;
  navigator_.GetEndPosition(&end);
  // A new document puts the caret at its end.
  SetCaret(end);
  return 1;
}

// Starts an empty document with a cell template from the current formats; the page format stays as
// it is. The merge flag is cleared because the new text continues nothing.
int CTextEngine::Reset() {
  if (!Built()) return 0;
  CharCell cellTemplate;
  if (formats_.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate) == 0 ||
      editor_.NewDocument(cellTemplate) == 0) {
    return 0;
  }
  endContinuesInNext_ = false;
  CVedTextPos end;
  navigator_.GetEndPosition(&end);
  return SetCaret(end);
}

// Never examines the format: every call reports kFormatFits.
int CTextEngine::CheckPageFormat(const PageFormat*) { return kFormatFits; }

// Takes no action and reports success for any format, null included.
int CTextEngine::ApplyPageFormat(const PageFormat*) { return 1; }

int CTextEngine::GetPageFormat(PageFormat* out) {
  if (out == nullptr) return 0;
  *out = pageFormat_;
  return 1;
}

// Each flag is treated as 0 or 1; a larger value falls back to 0 for freeCursor and
// followNeighbours and to 1 for insertMode, so an insertMode of 5 means insert.
int CTextEngine::SetOptions(const DocObjOptions* options) {
  if (options == nullptr) return 0;
  options_ = *options;
  if (options_.freeCursor > 1) options_.freeCursor = 0;
  if (options_.followNeighbours > 1) options_.followNeighbours = 0;
  if (options_.insertMode > 1) options_.insertMode = 1;
  return 1;
}

DocObjOptions* CTextEngine::GetOptions(DocObjOptions* out) {
  if (out != nullptr) *out = options_;
  return out;
}

// Built from the store's current paragraph, line and cell nodes, which SetCurrentNodes keeps equal
// in all parts.
CVedTextPos CTextEngine::CaretPosition() const {
  CVedTextPos pos;
  CTextNavigator::MakePosition({store_.CurrentNode(kLevelParagraph), store_.CurrentNode(kLevelLine),
                                store_.CurrentNode(kLevelCell)},
                               &pos);
  return pos;
}

// These three helpers give the meaning of a null position argument across the engine: the caret,
// the start of the text or its end.
CVedTextPos CTextEngine::OrCaret(const CVedTextPos* pos) const {
  return pos != nullptr ? *pos : CaretPosition();
}

CVedTextPos CTextEngine::OrStart(const CVedTextPos* pos) const {
  if (pos != nullptr) return *pos;
  CVedTextPos start;
  navigator_.GetStartPosition(&start);
  return start;
}

CVedTextPos CTextEngine::OrEnd(const CVedTextPos* pos) const {
  if (pos != nullptr) return *pos;
  CVedTextPos end;
  navigator_.GetEndPosition(&end);
  return end;
}

bool CTextEngine::MapNodes(const CVedTextPos& pos, TextNodes* out) const {
  return navigator_.MapPosition(&pos, out) != 0;
}

// Each part keeps its own current nodes, so all four are set together; a kNoNode argument leaves
// that level unchanged in every part.
void CTextEngine::SetCurrentNodes(NodeHandle paragraph, NodeHandle line, NodeHandle cell) {
  for (CTextStore* part :
       std::initializer_list<CTextStore*>{&store_, &navigator_, &editor_, &layout_}) {
    if (paragraph != kNoNode) part->SetCurrentNode(kLevelParagraph, paragraph);
    if (line != kNoNode) part->SetCurrentNode(kLevelLine, line);
    if (cell != kNoNode) part->SetCurrentNode(kLevelCell, cell);
  }
}

// A position that does not map leaves the caret where it was and gives 0.
int CTextEngine::SetCaret(const CVedTextPos& pos) {
  TextNodes nodes;
  if (!MapNodes(pos, &nodes)) return 0;
  SetCurrentNodes(nodes.paragraph, nodes.line, nodes.cell);
  return 1;
}

// Hands both positions by reference to the free function of the same name together with this
// engine; the callers then use a as the range's start and b as its end.
void CTextEngine::OrderPositions(CVedTextPos& a, CVedTextPos& b) { ::OrderPositions(*this, a, b); }

// Empty text gives 0, not 1. Each char is read as unsigned, so high bytes compare as 128 to 255
// instead of as negative numbers: "abc" gives 1, while any text holding a byte of 127 or more
// gives 0.
int CTextEngine::IsPlainAscii(std::string_view text) {
  if (text.empty()) return 0;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) <= kAsciiLimit; })
             ? 1
             : 0;
}

// Slot 0 is set to text even when the call then fails; slot 1 is set only after the position maps
// and its cell can be read.
int CTextEngine::GetKindAt(const CVedTextPos* pos, ObjectDescription* out) {
  if (out == nullptr) return 0;
  (*out)[0] = kObjectText;
  TextNodes nodes;
  CharCell cell;
  if (!Built() || !MapNodes(OrCaret(pos), &nodes) || navigator_.GetInfo(nodes.cell, cell) == 0) {
    return 0;
  }
  (*out)[1] = cell.code == kCodeEndOfText ? kSubKindEndOfText : kSubKindText;
  return 1;
}

// One measurement is held by the store and reused only when both ends name the same paragraph and
// line; cells play no part. A new measurement is stored only when its walk covered more than
// kLinesWorthKeeping lines: a 5-line walk is returned but not kept, so a held 3000-line walk
// survives it.
int32_t CTextEngine::HeightBetween(const TextNodes& from, const TextNodes& to) const {
  const MeasuredHeight* held = store_.HeldHeight();
  if (held != nullptr && held->fromParagraph == from.paragraph && held->fromLine == from.line &&
      held->toParagraph == to.paragraph && held->toLine == to.line) {
    return held->height;
  }
  MeasuredHeight measured;
  measured.fromParagraph = from.paragraph;
  measured.fromLine = from.line;
  measured.toParagraph = to.paragraph;
  measured.toLine = to.line;
  int32_t widest = 0;
  int32_t lines = 0;
  navigator_.MeasureBetween(from, to, true, &widest, &measured.height, &lines);
  // A walk short enough to repeat (the caret's place on its page) does not
  // push a long one out.
  if (lines > kLinesWorthKeeping) store_.KeepHeight(measured);
  return measured.height;
}

// The rect is zeroed first, so every failure returns an empty rect. A null pos means the caret and
// a null base means the start of the text.
platform::RECT* CTextEngine::GetPositionRect(platform::RECT* out, int mode, const CVedTextPos* pos,
                                             const CVedTextPos* base) {
  *out = platform::RECT{};
  TextNodes at;
  TextNodes from;
  if (!Built() || !MapNodes(OrCaret(pos), &at) || !MapNodes(OrStart(base), &from)) return out;
  if (navigator_.GetCellRect(at.paragraph, at.line, at.cell, mode, out) == 0) {
    *out = platform::RECT{};
    return out;
  }
  const CVedTextPos basePos = OrStart(base);
  const CVedTextPos atPos = OrCaret(pos);
  // The offset is added only when base lies before pos on another line. It is the height from
  // base's line down to the line above pos; when pos is on the first line, the measurement ends at
  // pos's own nodes instead.
  if (from.line != at.line && ComparePositions(&basePos, &atPos) < 0) {
    TextNodes before = at;
    if (navigator_.IsFirst(kLevelLine, at.line) == 0) {
      before.line = navigator_.Navigate(kLevelLine, kNavPrevious, at.line);
      before.paragraph = navigator_.ParagraphOfNeighbourLine(at, before.line, false);
    }
    const int32_t above = HeightBetween(from, before);
    out->top += above;
    out->bottom += above;
  }
  return out;
}

// Never describes a frame: every call fills the rect with -1.
platform::RECT* CTextEngine::GetFrameRect(platform::RECT* out, const CVedTextPos*) {
  *out = platform::RECT{-1, -1, -1, -1};
  return out;
}

// Both outputs are zeroed first and stay 0 on any failure. A pos of depth 0 stands for the end of
// the text. The line comes from counting line steps from base's line to pos's line, and the column
// from the cell's index within its line; a count of 0 from either is treated as failure.
int CTextEngine::GetLineColumn(int32_t* line, int32_t* column, const CVedTextPos* pos,
                               const CVedTextPos* base) {
  *line = 0;
  *column = 0;
  if (!Built()) return 0;
  CVedTextPos target = OrCaret(pos);
  if (pos != nullptr && pos->depth == 0) target = OrEnd(nullptr);
  TextNodes at;
  TextNodes from;
  if (!MapNodes(target, &at) || !MapNodes(OrStart(base), &from)) return 0;
  const int32_t lines = navigator_.CountSteps(kLevelLine, from.line, kNoNode, at.line);
  const int32_t place = navigator_.IndexInParent(kLevelCell, at.line, at.cell);
  if (lines == 0 || place == 0) return 0;
  *line = lines;
  *column = place;
  return 1;
}

// Returns -1 when unbuilt or when the navigator fails; otherwise the line value as the navigator
// left it, since it is passed by pointer and may be changed.
int CTextEngine::PositionFromLineColumn(int32_t line, int32_t column, const CVedTextPos* base,
                                        CVedTextPos* out) {
  if (!Built()) return -1;
  const CVedTextPos from = OrStart(base);
  if (navigator_.PositionFromLineColumn(&from, &line, &column, out) == 0) return -1;
  return line;
}

// Null ends mean the whole text. Equal positions count as one line, without mapping either of
// them.
int32_t CTextEngine::CountLines(const CVedTextPos* from, const CVedTextPos* to) {
  if (!Built()) return 0;
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  if (a == b) return 1;
  TextNodes na;
  TextNodes nb;
  if (!MapNodes(a, &na) || !MapNodes(b, &nb)) return 0;
  return navigator_.CountLinesBetween(na, nb);
}

// Goes through HeightBetween, so asking twice for the same long stretch reuses the held
// measurement.
int32_t CTextEngine::GetHeight(const CVedTextPos* from, const CVedTextPos* to) {
  if (!Built()) return 0;
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  TextNodes na;
  TextNodes nb;
  if (!MapNodes(a, &na) || !MapNodes(b, &nb)) return 0;
  return HeightBetween(na, nb);
}

// Zeroed first; it stays zero when the engine is unbuilt or the position does not map.
LineMetrics* CTextEngine::GetLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  *out = LineMetrics{};
  TextNodes nodes;
  if (Built() && MapNodes(OrCaret(pos), &nodes)) navigator_.GetLineMetrics(nodes, out);
  return out;
}

// A qualified call, so a derived class's GetLineMetrics is not reached from here.
LineMetrics* CTextEngine::GetPageLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  // The engine's own answer: a derived object has already put its
  // positions into the engine's form.
  return CTextEngine::GetLineMetrics(out, pos);
}

int CTextEngine::StepLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  return Built() ? navigator_.StepLine(pos, direction, out) : 0;
}

// A qualified call: a derived class's StepLine is not reached from here.
int CTextEngine::StepPageLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  return CTextEngine::StepLine(pos, direction, out);
}

// A 0 also comes back when unbuilt or unmapped, so 0 alone does not show that the line has a line
// before it.
int CTextEngine::IsFirstLine(const CVedTextPos* pos) {
  TextNodes nodes;
  if (!Built() || !MapNodes(OrCaret(pos), &nodes)) return 0;
  return navigator_.IsFirst(kLevelLine, nodes.line);
}

int CTextEngine::IsLastLine(const CVedTextPos* pos) {
  TextNodes nodes;
  if (!Built() || !MapNodes(OrCaret(pos), &nodes)) return 0;
  return navigator_.IsLast(kLevelLine, nodes.line);
}

int CTextEngine::IsEmpty() { return store_.IsEmptyDocument(); }

// Stored in the page format; SetCharFormat refuses to act while it is null.
int CTextEngine::SetReferenceDC(platform::HDC dc) {
  pageFormat_.referenceDC = dc;
  return 1;
}

// Counts every cell, so cells holding control codes such as a paragraph end are counted like
// characters.
int32_t CTextEngine::CountChars() { return store_.Count(kLevelCell); }

int32_t CTextEngine::CountAux() { return 0; }

int CTextEngine::GetCursor(CVedTextPos* out) {
  if (!Built() || out == nullptr) return 0;
  *out = CaretPosition();
  return 1;
}

// Stricter than SetCaret: a null position is refused, and the cell it maps to must also give its
// info.
int CTextEngine::SetCursor(const CVedTextPos* pos) {
  TextNodes nodes;
  CharCell cell;
  if (!Built() || pos == nullptr || !MapNodes(*pos, &nodes) ||
      navigator_.GetInfo(nodes.cell, cell) == 0) {
    return 0;
  }
  SetCurrentNodes(nodes.paragraph, nodes.line, nodes.cell);
  return 1;
}

// Null params mean default MoveParams and a null from means the caret. Any status other than
// kMoveDone is returned without moving the caret or filling out; the caret moves only when the
// params ask for it.
int CTextEngine::MoveCursor(int command, const MoveParams* params, const CVedTextPos* from,
                            CVedTextPos* out) {
  if (!Built()) return kMoveFailed;
  const MoveParams p = params != nullptr ? *params : MoveParams{};
  const CVedTextPos start = OrCaret(from);
  CVedTextPos moved;
  int result = kMoveDone;
  if (navigator_.MoveCaret(command, p, &start, &moved, &result) == 0) return kMoveFailed;
  if (result != kMoveDone) return result;
  if (p.setCursor != 0) SetCaret(moved);
  if (out != nullptr && out != &moved) *out = moved;
  return kMoveDone;
}

// Three hit kinds count as found: they set the caret when setCursor is 1, fill out when given, and
// return 0. Any other hit code is returned as it is, with nothing set; -1 means the engine is
// unbuilt.
int32_t CTextEngine::PositionFromPoint(int setCursor, const CVedTextPos* base, int32_t x, int32_t y,
                                       CVedTextPos* out) {
  if (!Built()) return -1;
  CVedTextPos found;
  const int32_t hit = navigator_.PositionFromPoint(base, x, y, &found);
  if (hit == kHitInLine || hit == kHitLeftOfLine || hit == kHitPastLine) {
    if (setCursor == 1) SetCaret(found);
    if (out != nullptr) *out = found;
    return 0;
  }
  return hit;
}

// The navigator offers two insert formats. When their fonts differ and the text is plain ASCII,
// the second is used, otherwise the first: "abc" with fonts 3 and 7 takes the second, while empty
// text always takes the first because IsPlainAscii gives 0 for it.
bool CTextEngine::InsertTemplate(std::string_view text, CharCell* out) const {
  CharCell first;
  CharCell second;
  CharFontState firstFont;
  CharFontState secondFont;
  if (navigator_.GetInsertFormat(&first, &firstFont, &second, &secondFont) == 0) return false;
  *out = first.fontId != second.fontId && IsPlainAscii(text) != 0 ? second : first;
  return true;
}

// Extends the edit's range end to the end of the paragraph holding the new cursor; if that move
// fails, rangeEnd stays as the edit left it.
void CTextEngine::EndRangeAtParagraphEnd(EditResult* out) {
  CVedTextPos end;
  int result = 0;
  if (navigator_.MoveCaret(kMoveParagraphEnd, MoveParams{0, 0, 1}, &out->newCursor, &end,
                           &result) != 0) {
    out->rangeEnd = end;
  }
}

// Typing needs a realised font (fontId of 0 or more). The result starts as "no change at the
// caret", so every early return still leaves out describing the caret.
int CTextEngine::InsertText(std::string_view text, EditResult* out) {
  if (!Built() || typingFont_.fontId < 0) return 0;
  const CVedTextPos caret = CaretPosition();
  CTextEditor::NoChangeResult(caret, out);
  CharCell cellTemplate;
  CharCell cell;
  TextNodes nodes;
  if (!InsertTemplate(text, &cellTemplate) || !MapNodes(caret, &nodes) ||
      navigator_.GetInfo(nodes.cell, cell) == 0) {
    return 0;
  }
  // Example: in overwrite mode, with the caret on a paragraph end, text is still inserted; a tab
  // typed over an ordinary character is also inserted rather than replacing that character.
  const bool insert = IsRecordBreak(cell.code) || (!IsControlCode(cell.code) && text[0] == '\t') ||
                      options_.insertMode == 1;
  const int done = insert ? editor_.InsertText(&caret, text, cellTemplate, out)
                          : editor_.OverwriteText(&caret, text, cellTemplate, out);
  if (done == 1) {
    SetCaret(out->newCursor);
    EndRangeAtParagraphEnd(out);
  }
  // Returns the editor's changed count rather than the editor's own status.
  return out->changed;
}

// Deleting before the caret steps back one character and deletes there; at the first cell nothing
// happens and 0 is returned. On success the caret moves to the editor's new cursor.
int CTextEngine::DeleteChar(int kind, EditResult* out) {
  if (!Built()) return 0;
  const CVedTextPos caret = CaretPosition();
  CVedTextPos at = caret;
  if (kind == kDeleteBeforeCaret) {
    if (navigator_.IsFirst(kLevelCell, store_.CurrentNode(kLevelCell)) != 0) {
      CTextEditor::NoChangeResult(caret, out);
      return 0;
    }
    int result = 0;
    if (navigator_.MoveCaret(kMovePrevChar, MoveParams{0, 0, 1}, &caret, &at, &result) == 0 ||
        result != kMoveDone) {
      return 0;
    }
  } else if (kind != kDeleteAtCaret) {
    return kind;
  }
  const int done = editor_.DeleteChar(&at, out);
  if (done == 1) SetCaret(out->newCursor);
  return done;
}

int CTextEngine::ContinueLayout(int32_t height, EditResult* out) {
  if (!Built()) return 0;
  return editor_.ContinueLayout(height, out);
}

// Acts only while the editor has layout still to do. A position that does not map simply continues
// with a height of 0. Otherwise the height already composed from pos's paragraph and line is
// compared with height: with 500 asked and 320 composed, 180 more is laid out; 500 or more
// composed gives 0, and a negative value is passed as 0.
int CTextEngine::LayOutNear(const CVedTextPos* pos, int32_t height, EditResult* out) {
  if (!Built() || !editor_.HasLaterLayout()) return 0;
  const CVedTextPos at = pos != nullptr ? *pos : CaretPosition();
  TextNodes nodes;
  if (navigator_.MapPosition(&at, &nodes) == 0) return editor_.ContinueLayout(0, out);
  const int32_t composed = editor_.ComposedHeightFrom(nodes.paragraph, nodes.line, height);
  if (composed >= height) return 0;
  return editor_.ContinueLayout(composed < 0 ? 0 : height - composed, out);
}

// Null ends mean start and end of the text; the ends are ordered before the editor deletes, and
// the caret follows the editor's new cursor on success.
int CTextEngine::DeleteRange(const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  if (!Built()) return 0;
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  const int done = editor_.DeleteRange(&a, &b, out);
  if (done == 1) SetCaret(out->newCursor);
  return done;
}

// out always starts as a copy of in and 1 is returned whenever both are given. The end is changed
// only when the start is empty or at the end of the text, the end is not the start of the text,
// and the end sits on the last cell of its paragraph's last line; then, if the cell just before it
// is a paragraph end, the end pulls back onto that cell.
int CTextEngine::AdjustRange(const CVedTextRange* in, CVedTextRange* out) {
  if (in == nullptr || out == nullptr) return 0;
  *out = *in;
  if (!Built() || in->end.IsEmpty()) return 1;
  const CVedTextPos docEnd = OrEnd(nullptr);
  const CVedTextPos docStart = OrStart(nullptr);
  if (!(in->start.IsEmpty() || in->start == docEnd) || in->end == docStart) return 1;
  TextNodes end;
  ParagraphInfo paragraph;
  LineInfo line;
  if (!MapNodes(in->end, &end) || navigator_.GetInfo(end.paragraph, paragraph) == 0 ||
      paragraph.lastLine != end.line || navigator_.GetInfo(end.line, line) == 0 ||
      line.lastCell != end.cell) {
    return 1;
  }
  CVedTextPos before = in->end;
  CharCell cell;
  TextNodes prev;
  if (navigator_.StepBack(&before) != 0 && MapNodes(before, &prev) &&
      navigator_.GetInfo(prev.cell, cell) != 0 && cell.code == kCodeParagraphEnd) {
    out->end = before;
  }
  return 1;
}

int CTextEngine::FindText(int options, int direction, std::string_view text, CVedTextRange* out) {
  if (!Built() || out == nullptr) return 0;
  return navigator_.SearchText(options, direction, text, &out->start, &out->end);
}

// out is zeroed first. Drawing needs a built engine and a ready layout. From start, the first
// position at skipHeight and the last at bandHeight - 1 are looked up: with skip 0 and band 1000,
// the last is found at height 999.
int CTextEngine::Draw(const CVedTextPos* from, int flags, int32_t skipHeight, int flags2,
                      int32_t bandHeight, DrawResult* out) {
  *out = DrawResult{};
  if (!Built() || !layout_.IsReady()) return 0;
  const CVedTextPos start = OrStart(from);
  CVedTextPos first;
  CVedTextPos last;
  int32_t before = 0;
  int32_t through = 0;
  // The band ends before bandHeight: a line that starts there belongs to
  // what follows (the next page, when a whole page is drawn).
  if (navigator_.PositionAtHeight(&start, skipHeight, kNavFirst, &first, &before) == 0 ||
      navigator_.PositionAtHeight(&start, bandHeight - 1, kNavLast, &last, &through) == 0) {
    return 0;
  }
  TextNodes a;
  TextNodes b;
  // Draws only a non-empty band whose second lookup reached at least skipHeight, passing flags2 -
  // flags and the height before the first line to the layout.
  if (skipHeight < bandHeight && through >= skipHeight && MapNodes(first, &a) &&
      MapNodes(last, &b)) {
    return layout_.DrawRange(a, b, flags2 - flags, before, out);
  }
  TextNodes s;
  TextNodes e;
  // When nothing is drawn, out still carries the height from start to the end of the text, and 0
  // is returned.
  if (MapNodes(start, &s) && MapNodes(OrEnd(nullptr), &e)) out->height = HeightBetween(s, e);
  return 0;
}

// Refused while no reference DC is set. Setting the same format as the current typing format
// returns 1 without calling into formats_, but only once the typing font is realised.
int CTextEngine::SetCharFormat(const CharFormat* format) {
  if (format == nullptr || pageFormat_.referenceDC == nullptr) return 0;
  CharFormat current;
  formats_.GetTypingFormat(&current);
  CharFormat probe = *format;
  // The page's base font is only named until a format realises it; the
  // same format must still realise it then, or nothing could be typed.
  const CharFontState* typing = formats_.TypingFont();
  const bool realised = typing != nullptr && typing->fontId >= 0;
  if (realised && CTextFormats::IsSameCharFormat(probe, current) != 0) return 1;
  return formats_.SetTypingFormat(*format);
}

int CTextEngine::GetCharFormat(CharFormat* out) { return formats_.GetTypingFormat(out); }

// The common path for the range getters: null ends mean start and end, the ends are ordered and
// mapped, and read gets the node triples; being unbuilt or failing to map gives 0 without calling
// read.
template <typename Read>
int CTextEngine::ReadRange(const CVedTextPos* from, const CVedTextPos* to, Read read) {
  if (!Built()) return 0;
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  TextNodes na;
  TextNodes nb;
  if (!MapNodes(a, &na) || !MapNodes(b, &nb)) return 0;
  return read(na, nb);
}

// The character attribute setters: the caret stays, and the result says
// how many cells were visited.
template <typename Change>
int CTextEngine::ChangeCells(const CVedTextPos* from, const CVedTextPos* to, EditResult* out,
                             Change change) {
  // The result starts as "no change at the caret"; change fills in out, and the changed count it
  // leaves is returned.
  if (!Built()) return 0;
  CTextEditor::NoChangeResult(CaretPosition(), out);
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  change(a, b);
  return out->changed;
}

// Takes no action for any value or range and always returns 0.
int CTextEngine::ApplyFontValue(int32_t, const CVedTextPos*, const CVedTextPos*) { return 0; }

int CTextEngine::SetCharFont(const CharFormat* format, const CVedTextPos* from,
                             const CVedTextPos* to, EditResult* out) {
  if (format == nullptr) return 0;
  const int changed = ChangeCells(from, to, out, [&](const CVedTextPos& a, const CVedTextPos& b) {
    editor_.ApplyCharFont(*format, &a, &b, out);
  });
  // Characters set larger or smaller break their lines anew.
  if (changed != 0) FollowCaretCell(store_.CurrentNode(kLevelCell), out);
  return changed;
}

int CTextEngine::SetCharDecoration(const CharDecoration* decoration, const CVedTextPos* from,
                                   const CVedTextPos* to, EditResult* out) {
  if (decoration == nullptr) return 0;
  return ChangeCells(from, to, out, [&](const CVedTextPos& a, const CVedTextPos& b) {
    editor_.ApplyDecoration(*decoration, &a, &b, out);
  });
}

int CTextEngine::SetCharDesign(const CharDesign* design, const CVedTextPos* from,
                               const CVedTextPos* to, EditResult* out) {
  if (design == nullptr) return 0;
  return ChangeCells(from, to, out, [&](const CVedTextPos& a, const CVedTextPos& b) {
    editor_.ApplyDesign(*design, &a, &b, out);
  });
}

// The editor may swap caretCell through the pointer for the cell that replaces it, and
// FollowCaretCell then runs whether or not the change applied. The changed count is returned only
// when the editor reports the format applied.
int CTextEngine::SetParaFormat(const ParaFormat* format, const CVedTextPos* from,
                               const CVedTextPos* to, EditResult* out) {
  if (!Built() || format == nullptr) return 0;
  CTextEditor::NoChangeResult(CaretPosition(), out);
  CVedTextPos a = OrStart(from);
  CVedTextPos b = OrEnd(to);
  OrderPositions(a, b);
  // The caret's cell survives a paragraph change, or hands the caret to
  // the cell that takes its place.
  NodeHandle caretCell = store_.CurrentNode(kLevelCell);
  const int applied = editor_.ApplyParaFormat(&a, &b, *format, out, &caretCell);
  FollowCaretCell(caretCell, out);
  return applied != 0 ? out->changed : 0;
}

// The caret's cell survives lines broken anew; its line may not, and a
// caret left naming a line that is gone takes no more text.
void CTextEngine::FollowCaretCell(NodeHandle caretCell, EditResult* out) {
  // The current paragraph and line serve as the starting point for finding the cell. When it is
  // not found, both the caret and out->newCursor stay as they were.
  CVedTextPos caret;
  if (navigator_.LocateCell(
          caretCell,
          TextNodes{store_.CurrentNode(kLevelParagraph), store_.CurrentNode(kLevelLine), caretCell},
          &caret) != 0) {
    out->newCursor = caret;
    SetCursor(&out->newCursor);
  }
}

// A null out still maps the range first and then gives 0; the same holds for the three getters
// below.
int CTextEngine::GetCharFont(CharFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  return ReadRange(from, to, [&](const TextNodes& a, const TextNodes& b) {
    return out != nullptr ? navigator_.GetRangeFont(a, b, out) : 0;
  });
}

int CTextEngine::GetCharDecoration(CharDecoration* out, const CVedTextPos* from,
                                   const CVedTextPos* to) {
  return ReadRange(from, to, [&](const TextNodes& a, const TextNodes& b) {
    return out != nullptr ? navigator_.GetRangeDecoration(a, b, out) : 0;
  });
}

int CTextEngine::GetCharDesign(CharDesign* out, const CVedTextPos* from, const CVedTextPos* to) {
  return ReadRange(from, to, [&](const TextNodes& a, const TextNodes& b) {
    return out != nullptr ? navigator_.GetRangeDesign(a, b, out) : 0;
  });
}

int CTextEngine::GetParaFormat(ParaFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  return ReadRange(from, to, [&](const TextNodes& a, const TextNodes& b) {
    return out != nullptr ? navigator_.GetRangeParaFormat(a, b, out) : 0;
  });
}

// The baseline is the caret line's baseline, or 0 when that line cannot be read. Without insert
// formats from the navigator, the typing format is returned instead. Flag 0 takes the second cell
// and font, any other flag the first; colour and placement come from the cell, and every mask
// field is marked set.
int CTextEngine::GetCursorFormat(int flag, CursorFormat* out) {
  if (!Built() || out == nullptr) return 0;
  TextNodes nodes;
  LineInfo line;
  out->baseline = MapNodes(CaretPosition(), &nodes) && store_.GetInfo(nodes.line, line) != 0
                      ? line.baseline
                      : 0;
  CharCell first;
  CharCell second;
  CharFontState firstFont;
  CharFontState secondFont;
  if (navigator_.GetInsertFormat(&first, &firstFont, &second, &secondFont) == 0) {
    return formats_.GetTypingFormat(&out->format);
  }
  const CharCell& cell = flag == 0 ? second : first;
  const CharFontState& font = flag == 0 ? secondFont : firstFont;
  formats_.FontStateToCharFormat(font, &out->format);
  out->format.color = cell.color;
  out->format.placement = cell.placement;
  out->format.mask = kMaskEveryField;
  return 1;
}

// A line anchor is stored on the position's line; any other kind is stored in the cell's info and
// written back, and the result of that write is returned.
int CTextEngine::SetAnchor(int kind, CVedAnchor* anchor, const CVedTextPos* pos) {
  TextNodes nodes;
  if (!Built() || !MapNodes(OrCaret(pos), &nodes)) return 0;
  if (kind == kAnchorLine) return store_.SetLineAnchor(nodes.line, anchor);
  CharCell cell;
  if (store_.GetInfo(nodes.cell, cell) == 0) return 0;
  cell.anchor = anchor;
  return store_.SetInfo(nodes.cell, cell);
}

// Line anchors are searched backwards, from the last line or, with from given, from its line (next
// nonzero) or the line before it; the first line holding an anchor wins. Cell anchors are searched
// forwards, from the first cell or, with from given, from its cell or (next nonzero) the cell
// after it. A cell anchor found has its position rewritten before it is returned.
CVedAnchor* CTextEngine::FindAnchor(int kind, const CVedTextPos* from, int next) {
  if (!Built()) return nullptr;
  TextNodes nodes;
  if (kind == kAnchorLine) {
    NodeHandle line = store_.Navigate(kLevelLine, kNavLast, kNoNode);
    if (from != nullptr) {
      if (!MapNodes(*from, &nodes)) return nullptr;
      line = next != 0 ? nodes.line : store_.Navigate(kLevelLine, kNavPrevious, nodes.line);
    }
    for (; line != kNoNode; line = store_.Navigate(kLevelLine, kNavPrevious, line)) {
      LineInfo info;
      if (store_.GetInfo(line, info) != 0 && info.anchor != nullptr) return info.anchor;
    }
    return nullptr;
  }
  NodeHandle cell = store_.Navigate(kLevelCell, kNavFirst, kNoNode);
  if (from != nullptr) {
    if (!MapNodes(*from, &nodes)) return nullptr;
    cell = next != 0 ? store_.Navigate(kLevelCell, kNavNext, nodes.cell) : nodes.cell;
  }
  for (; cell != kNoNode; cell = store_.Navigate(kLevelCell, kNavNext, cell)) {
    CharCell info;
    if (store_.GetInfo(cell, info) != 0 && info.anchor != nullptr) {
      // The anchor lies at or after the search's start: its line and
      // paragraph are found from there, not from the text's start. A start
      // given as the path an anchor had before an edit broke its lines anew
      // may name a line that no longer holds its cell: the cell may have
      // gone back to an earlier line.
      if (navigator_.PositionOfCell(kNavNext, from != nullptr ? nodes.paragraph : kNoNode,
                                    from != nullptr ? nodes.line : kNoNode, cell,
                                    &info.anchor->position) == 0 &&
          from != nullptr) {
        navigator_.LocateCell(cell, nodes, &info.anchor->position);
      }
      return info.anchor;
    }
  }
  return nullptr;
}

int CTextEngine::ComparePositions(const CVedTextPos* a, const CVedTextPos* b) {
  TextNodes na;
  TextNodes nb;
  if (a == nullptr || b == nullptr || !MapNodes(*a, &na) || !MapNodes(*b, &nb)) {
    return kCompareIncomparable;
  }
  if (na.paragraph != nb.paragraph) {
    const NodeHandle first = store_.Earlier(kLevelParagraph, na.paragraph, nb.paragraph);
    if (first == kNoNode) return kCompareIncomparable;
    return first == na.paragraph ? kCompareBefore : kCompareAfter;
  }
  ParagraphInfo paragraph;
  if (store_.GetInfo(na.paragraph, paragraph) == 0) return kCompareIncomparable;
  if (na.line != nb.line) {
    return navigator_.FollowsWithin(kLevelLine, na.line, paragraph.firstLine, paragraph.lastLine,
                                    nb.line)
               ? kCompareBefore
               : kCompareAfter;
  }
  if (na.cell == nb.cell) return kCompareEqual;
  LineInfo line;
  if (store_.GetInfo(na.line, line) == 0) return kCompareIncomparable;
  return navigator_.FollowsWithin(kLevelCell, na.cell, line.firstCell, line.lastCell, nb.cell)
             ? kCompareBefore
             : kCompareAfter;
}

// out is written only on success, from the description of the position's line.
int CTextEngine::DescribePosition(const CVedTextPos* pos, PositionDescription* out) {
  TextNodes nodes;
  LineDescription line;
  if (!Built() || !MapNodes(OrCaret(pos), &nodes) ||
      navigator_.DescribeLine(nodes.paragraph, nodes.line, &line) == 0) {
    return 0;
  }
  *out = PositionDescription{line.height, line.left,   line.right,
                             line.width,  line.length, line.endMarkColumns};
  return 1;
}

// A new transfer object is built on every call, over this engine's editor, navigator, formats,
// renderer, page format and options.
CTextTransfer CTextEngine::Transfer() {
  return CTextTransfer(editor_, navigator_, formats_, renderer_, pageFormat_, options_);
}

// Both ends are required here; no null stands for start or end.
int CTextEngine::WriteTextBlock(const CVedTextPos* from, const CVedTextPos* to,
                                platform::CMemFile& file) {
  if (!Built() || from == nullptr || to == nullptr) return 0;
  return Transfer().StreamOutBlock(from, to, file);
}

// The file is rewound first, so a block just written into it can be read straight back. Success
// needs both a good read and at least one inserted piece; platform exceptions and allocation
// failures become 0.
int CTextEngine::ReadTextBlock(platform::CMemFile& file, const CVedTextPos* pos, EditResult* out) {
  if (!Built() || pos == nullptr) return 0;
  try {
    file.Seek(0, platform::CFile::kBegin);
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    int inserted = 0;
    return Transfer().ReadBlock(archive, pos, &inserted, out) != 0 && inserted != 0 ? 1 : 0;
  } catch (const platform::CException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// Returns 0 when the file holds nothing past its position and -1 on any later failure. The loaded
// template and flag are kept so that AppendLoadedText can add more text the same way.
int CTextEngine::LoadPlainText(platform::CArchive& archive, EditResult* out) {
  platform::CFile* file = archive.GetFile();
  const uint64_t length = file->GetLength() - file->GetPosition();
  if (length < 1) return 0;
  // A text already in memory that needs no cleaning goes in from where it
  // is: a long one is not held twice while its cells are made.
  std::string copy;
  std::string_view text = InPlaceText(file, length);
  if (text.empty()) {
    copy.assign(length, '\0');
    // The string is cut to the bytes actually read, so a short read leaves no trailing zeros;
    // CheckPlainText may then change it, and text empty after the check is refused.
    copy.resize(archive.Read(copy.data(), copy.size()));
    if (CTextTransfer::CheckPlainText(&copy) == 0 || copy.empty()) return -1;
    text = copy;
  }
  CharCell cellTemplate;
  if (!InsertTemplate(text, &cellTemplate)) return -1;
  loadTemplate_ = cellTemplate;
  loadedPlainText_ = true;
  const CVedTextPos caret = CaretPosition();
  return editor_.InsertText(&caret, text, cellTemplate, out) == 1 ? 1 : -1;
}

// Only a memory file with data can serve text in place. The view starts at the file's current
// position and covers length bytes; the file is then moved past them, as a normal read would be.
// An empty view tells the caller to read a copy instead.
std::string_view CTextEngine::InPlaceText(platform::CFile* file, uint64_t length) {
  auto* memory = dynamic_cast<platform::CMemFile*>(file);
  if (memory == nullptr || memory->Data() == nullptr) return {};
  const std::string_view text(reinterpret_cast<const char*>(memory->Data()) + memory->GetPosition(),
                              length);
  if (!CTextTransfer::IsCleanPlainText(text)) return {};
  memory->Seek(static_cast<int64_t>(length), platform::CFile::kCurrent);
  return text;
}

// Allowed only after a plain-text load. The text is refused when the check changes its length, and
// otherwise goes in at the end of the text with the load's template.
int CTextEngine::AppendLoadedText(std::string_view text, EditResult* out) {
  if (!Built() || !loadedPlainText_ || out == nullptr) return 0;
  std::string checked(text);
  if (CTextTransfer::CheckPlainText(&checked) == 0 || checked.size() != text.size()) return 0;
  const CVedTextPos end = OrEnd(nullptr);
  return editor_.InsertText(&end, checked, loadTemplate_, out) == 1 ? 1 : 0;
}

int CTextEngine::SerializeRange(platform::CArchive& archive, int tag, int /*mode*/,
                                const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  // Storing reports 0 on success and -1 on failure; loading returns the load's own result, with -1
  // for failure.
  if (!Built()) return archive.IsStoring() ? 0 : -1;
  try {
    if (archive.IsStoring()) {
      CVedTextPos a = OrStart(from);
      CVedTextPos b = OrEnd(to);
      OrderPositions(a, b);
      // A write that failed must not pass for a stored range.
      return Transfer().WriteBlock(tag, &a, &b, archive) != 0 ? 0 : -1;
    }
    CTextEditor::NoChangeResult(CaretPosition(), out);
    int result = -1;
    if (tag == kFormatPlainText) {
      result = LoadPlainText(archive, out);
    } else {
      int inserted = 0;
      const CVedTextPos caret = CaretPosition();
      if (Transfer().ReadBlock(archive, &caret, &inserted, out) != 0) result = out->changed;
    }
    // For plain text only a result of exactly 1 moves the caret; for other tags any positive
    // changed count does.
    if (result == 1 || (tag != kFormatPlainText && result > 0)) {
      SetCaret(out->newCursor);
      EndRangeAtParagraphEnd(out);
    }
    return result;
  } catch (const platform::CException&) {
    return archive.IsStoring() ? 0 : -1;
  } catch (const std::bad_alloc&) {
    return archive.IsStoring() ? 0 : -1;
  }
}

// Gives kNoNode when pos does not map or sits on the first cell. Paired with CellAfter, it finds
// the first cell a read inserts: the cell after the one before the read point, or the first cell
// of the text when there was none.
NodeHandle CTextEngine::CellBefore(const CVedTextPos& pos) const {
  TextNodes at;
  return MapNodes(pos, &at) ? store_.Navigate(kLevelCell, kNavPrevious, at.cell) : kNoNode;
}

NodeHandle CTextEngine::CellAfter(NodeHandle cell) const {
  return cell == kNoNode ? store_.Navigate(kLevelCell, kNavFirst, kNoNode)
                         : store_.Navigate(kLevelCell, kNavNext, cell);
}

// Walks from the first cell up to, but not including, the last one. Every cell gets a slot, null
// when it has no anchor, so slot i belongs to the i-th cell; anchors found are cleared from their
// cells. Cells x, A, y give {null, A, null}. When no anchor was found, the vector comes back
// empty.
std::vector<CVedAnchor*> CTextEngine::TakeAnchors(const CVedTextPos& from, const CVedTextPos& to) {
  std::vector<CVedAnchor*> anchors;
  TextNodes first;
  TextNodes last;
  if (!MapNodes(from, &first) || !MapNodes(to, &last)) return anchors;
  bool any = false;
  for (NodeHandle cell = first.cell; cell != kNoNode && cell != last.cell;
       cell = store_.Navigate(kLevelCell, kNavNext, cell)) {
    CharCell info;
    CVedAnchor* anchor = nullptr;
    if (store_.GetInfo(cell, info) != 0 && info.anchor != nullptr) {
      anchor = info.anchor;
      info.anchor = nullptr;
      store_.SetInfo(cell, info);
      any = true;
    }
    anchors.push_back(anchor);
  }
  if (!any) anchors.clear();
  return anchors;
}

// Places anchors by offset from first, skipping null slots, and stops once the cells run out.
void CTextEngine::GiveAnchors(NodeHandle first, const std::vector<CVedAnchor*>& anchors) {
  NodeHandle cell = first;
  for (CVedAnchor* anchor : anchors) {
    if (cell == kNoNode) return;
    CharCell info;
    if (anchor != nullptr && store_.GetInfo(cell, info) != 0) {
      info.anchor = anchor;
      store_.SetInfo(cell, info);
    }
    cell = store_.Navigate(kLevelCell, kNavNext, cell);
  }
}

// Flag 1 appends the other engine's text at the end; any other flag puts it before this text. The
// other engine's ends are found with qualified MoveCursor calls, bypassing any override. The text
// travels as a block written into a memory file and read back here.
int CTextEngine::MergeFrom(CDocObject* other, int flag, EditResult* out) {
  auto* source = dynamic_cast<CTextEngine*>(other);
  if (!Built() || source == nullptr) return 0;
  EditResult result;
  CTextEditor::NoChangeResult(CaretPosition(), &result);
  if (out != nullptr) *out = result;
  const MoveParams still{0, 0, 0};
  CVedTextPos otherStart;
  CVedTextPos otherEnd;
  if (source->CTextEngine::MoveCursor(kMoveDocumentStart, &still, nullptr, &otherStart) !=
          kMoveDone ||
      source->CTextEngine::MoveCursor(kMoveDocumentEnd, &still, nullptr, &otherEnd) != kMoveDone) {
    return 0;
  }
  const bool otherEmpty = otherStart == otherEnd;
  platform::CMemFile block;
  if (!otherEmpty && source->WriteTextBlock(&otherStart, &otherEnd, block) == 0) return 0;
  const bool atEnd = flag == 1;
  // A paragraph a split cut in two is joined again without a break, also
  // when one of its halves has since been emptied.
  const bool continues = atEnd ? endContinuesInNext_ : source->endContinuesInNext_;
  // Appending puts a paragraph end between the two texts, as does prepending an empty text, unless
  // the paragraph continues: prepending a non-empty text adds no separator.
  const bool separator = (atEnd || otherEmpty) && !continues;

  const CVedTextPos target = atEnd ? OrEnd(nullptr) : OrStart(nullptr);
  SetCaret(target);
  const NodeHandle firstBefore = store_.Navigate(kLevelCell, kNavFirst, kNoNode);
  EditResult step;
  if (separator) {
    CharCell cellTemplate;
    if (!InsertTemplate("\r", &cellTemplate) ||
        editor_.InsertText(&target, "\r", cellTemplate, &step) == 0) {
      return 0;
    }
  } else {
    CTextEditor::NoChangeResult(target, &step);
    // An emptied half joins by adding nothing: the merge is done all the
    // same.
    if (otherEmpty) step.changed = 1;
  }
  result = step;
  if (!otherEmpty) {
    // When appending, the block goes after the separator; when prepending, at the start of the
    // range the separator step reported.
    const CVedTextPos readAt = atEnd ? step.newCursor : step.rangeStart;
    const NodeHandle before = CellBefore(readAt);
    EditResult read;
    if (ReadTextBlock(block, &readAt, &read) == 0) return 0;
    GiveAnchors(CellAfter(before), source->TakeAnchors(otherStart, otherEnd));
    // The caret goes to the first cell of the appended text or, when prepending, to the cell that
    // was first before the merge.
    const NodeHandle first = atEnd ? store_.Navigate(kLevelCell, kNavNext, before) : firstBefore;
    if (navigator_.PositionOfCell(kNavNext, kNoNode, kNoNode, first, &result.newCursor) == 0) {
      return 0;
    }
    result.rangeStart = atEnd ? step.rangeStart : read.rangeStart;
    result.heightDelta = step.heightDelta + read.heightDelta;
    result.changed = read.changed;
    // When the prepended text ended inside a split paragraph, the paragraph end its block put
    // before the old text is removed again.
    if (!atEnd && source->endContinuesInNext_ && JoinBefore(read.newCursor, &result) == 0) {
      return 0;
    }
  }
  EndRangeAtParagraphEnd(&result);
  if (result.changed != 0) {
    if (out != nullptr) *out = result;
    SetCaret(result.newCursor);
    // After appending, this text ends where the other text ended, so it takes over that flag.
    if (atEnd) endContinuesInNext_ = source->endContinuesInNext_;
  }
  return result.changed;
}

// The paragraph end that a read block put before `at` is taken away,
// joining the block's last paragraph with the one that begins at `at`.
int CTextEngine::JoinBefore(const CVedTextPos& at, EditResult* result) {
  CVedTextPos before = at;
  TextNodes prev;
  CharCell info;
  if (navigator_.StepBack(&before) == 0 || !MapNodes(before, &prev) ||
      navigator_.GetInfo(prev.cell, info) == 0 || info.code != kCodeParagraphEnd) {
    // Nothing to join, which still counts as success.
    return 1;
  }
  EditResult joined;
  // A range from before to before removes just that one paragraph-end cell.
  if (editor_.DeleteRange(&before, &before, &joined) == 0) return 0;
  result->heightDelta += joined.heightDelta;
  result->newCursor = joined.newCursor;
  return 1;
}

// Moves the text from the split point to the end into the other engine at its caret, along with
// its anchors, then deletes it here. When the cell before the split is a paragraph end, that end
// is deleted as well.
int CTextEngine::SplitInto(const CVedTextPos* pos, CDocObject* other, EditResult* out) {
  auto* target = dynamic_cast<CTextEngine*>(other);
  if (!Built() || target == nullptr || out == nullptr) return 0;
  const CVedTextPos split = OrCaret(pos);
  const CVedTextPos end = OrEnd(nullptr);
  CVedTextPos deleteFrom = split;
  CVedTextPos before = split;
  TextNodes prev;
  CharCell cell;
  if (navigator_.StepBack(&before) != 0 && MapNodes(before, &prev) &&
      navigator_.GetInfo(prev.cell, cell) != 0 && cell.code == kCodeParagraphEnd) {
    deleteFrom = before;
  }
  // A split at the very end copies nothing; only the deletion runs.
  if (!(split == end)) {
    platform::CMemFile block;
    CVedTextPos otherCaret;
    EditResult read;
    if (WriteTextBlock(&split, &end, block) == 0 ||
        target->CTextEngine::GetCursor(&otherCaret) == 0) {
      return 0;
    }
    const NodeHandle readAfter = target->CellBefore(otherCaret);
    if (target->ReadTextBlock(block, &otherCaret, &read) == 0) return 0;
    target->GiveAnchors(target->CellAfter(readAfter), TakeAnchors(split, end));
  }
  const int result = editor_.DeleteRange(&deleteFrom, &end, out);
  if (result == 0) return 0;
  const CVedTextPos newEnd = OrEnd(nullptr);
  // All three positions are set to the new end of this text, and the caret moves there.
  out->rangeStart = out->rangeEnd = out->newCursor = newEnd;
  out->changed = result;
  SetCaret(newEnd);
  target->endContinuesInNext_ = endContinuesInNext_;
  // The flag is set when no paragraph end stood before the split, that is, when the split cut a
  // paragraph: splitting "abc" after "ab" sets it, splitting right after a paragraph end clears
  // it. The other engine takes this engine's old flag, because it now holds the text's old end.
  endContinuesInNext_ = deleteFrom == split;
  return result;
}
