#include "engine/page_table.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/desktop.h"

namespace {

constexpr int32_t kRecordValue = 1;
constexpr int32_t kRecordValid = 0;
// The whole-page rectangle reaches this many character pitches right of the
// text area, where characters hanging over the line end are drawn.
constexpr int32_t kHangingPitches = 2;
// Fewer pages than this are placed one by one rather than shifted.
constexpr int32_t kFewestShiftedPages = 2;
// How far either side of the page found last a record is looked for
// before the whole list is walked.
constexpr int32_t kNearbyPages = 4;

// One flag for every table of the desktop: the document root is shared by
// the engine's whole life, and a rebuild must not start a second one
// through it. Engine commands run on the UI thread only.
struct PageRebuild {
  static constexpr platform::DesktopSlot kSlot = platform::DesktopSlot::kPageRebuild;
  bool running = false;
};

bool& Rebuilding() { return platform::Desktop::Current().Get<PageRebuild>().running; }

class RebuildScope {
 public:
  RebuildScope() { Rebuilding() = true; }
  ~RebuildScope() { Rebuilding() = false; }
  RebuildScope(const RebuildScope&) = delete;
  RebuildScope& operator=(const RebuildScope&) = delete;
};

}  // namespace

CVedPageRecord::CVedPageRecord(InvalidPageRecords* invalid) {
  SetValue(kRecordValue);
  SetValue2(kRecordValid);
  invalid_ = invalid;
}

CVedPageRecord::~CVedPageRecord() {
  if (invalid_ != nullptr) invalid_->erase(this);
}

void CVedPageRecord::SetValue2(int32_t value2) {
  CVedAnchor::SetValue2(value2);
  NoteValidity();
}

void CVedPageRecord::ResetValue2() {
  CVedAnchor::ResetValue2();
  NoteValidity();
}

void CVedPageRecord::CopyValues(const CVedTag& other) {
  CVedAnchor::CopyValues(other);
  NoteValidity();
}

void CVedPageRecord::NoteValidity() {
  if (invalid_ == nullptr) return;
  if (IsValid()) {
    invalid_->erase(this);
  } else {
    invalid_->insert(this);
  }
}

bool CVedPageTable::IsRebuilding() { return Rebuilding(); }

void CVedPageTable::Attach(CDocObject* root) {
  ForgetLookup();
  records_.clear();
  root_ = root;
}

void CVedPageTable::Detach() {
  ForgetLookup();
  records_.clear();
  root_ = nullptr;
}

void CVedPageTable::SetPageMetrics(const DocStyle& style, int32_t charPitch) {
  metrics_ = PageMetrics{style.paperWidth,    style.paperHeight, style.textAreaTenthMm,
                         style.textAreaTwips, style.textWidth,   style.textHeight,
                         style.resolutionX,   style.resolutionY, charPitch};
}

// --- Page access -------------------------------------------------------------

CVedPageRecord* CVedPageTable::GetPageNode(int32_t n) {
  CVedPageRecord* record = PageAt(n);
  if (record != nullptr) Settle(*record);
  return record;
}

CVedPageRecord* CVedPageTable::PageAt(int32_t n) {
  const int32_t count = GetCount();
  if (n < 1 || n > count) return nullptr;
  // Walks from the nearest of the first record, the last and the one
  // found before.
  Node node = records_.begin();
  int32_t at = 1;
  if (count - n < n - 1) {
    node = std::prev(records_.end());
    at = count;
  }
  if (lookedUp_ > 0 && std::abs(n - lookedUp_) < std::abs(n - at)) {
    node = lookedUpNode_;
    at = lookedUp_;
  }
  std::advance(node, n - at);
  lookedUp_ = n;
  lookedUpNode_ = node;
  return &*node;
}

const CVedTextPos* CVedPageTable::GetPageStart(int32_t n) {
  const CVedPageRecord* record = GetPageNode(std::max(n, 1));
  return record != nullptr ? &record->position : nullptr;
}

int32_t CVedPageTable::GetPageHeight(int32_t n) {
  const CVedPageRecord* record = PageAt(n);
  return record != nullptr ? record->usedHeight : 0;
}

const CVedTextPos* CVedPageTable::FindPage(const CVedTextPos* position, int32_t* number) {
  int32_t found = 0;
  const Node node = FindPageNode(position, &found);
  if (number != nullptr) *number = found;
  return node != records_.end() ? &node->position : nullptr;
}

CVedPageRecord* CVedPageTable::FirstPage() {
  const Node node = FirstNode();
  return node != records_.end() ? &*node : nullptr;
}

CVedPageTable::Node CVedPageTable::FirstNode() {
  if (records_.empty()) Rebuild();
  if (records_.empty()) return records_.end();
  if (!records_.front().IsValid()) ReanchorAtFirstLine(records_.front());
  return records_.begin();
}

CVedPageTable::Node CVedPageTable::NearLookedUp(const CVedAnchor* record, int32_t* number) {
  if (lookedUp_ <= 0) return records_.end();
  Node ahead = lookedUpNode_;
  for (int32_t step = 0; step <= kNearbyPages && ahead != records_.end(); ++step, ++ahead) {
    if (&*ahead == record) {
      *number = lookedUp_ + step;
      return ahead;
    }
  }
  Node behind = lookedUpNode_;
  for (int32_t step = 1; step <= kNearbyPages && behind != records_.begin(); ++step) {
    --behind;
    if (&*behind == record) {
      *number = lookedUp_ - step;
      return behind;
    }
  }
  return records_.end();
}

CVedPageTable::Node CVedPageTable::NodeOf(const CVedAnchor* anchor, int32_t* number) {
  // The caret's page is asked for several times after each edit, and
  // edits and searches mostly go on through the pages in order: the
  // pages around the one found last are looked at before the whole list.
  Node found = NearLookedUp(anchor, number);
  if (found == records_.end()) {
    int32_t index = 1;
    for (Node node = records_.begin(); node != records_.end(); ++node, ++index) {
      if (&*node == anchor) {
        found = node;
        *number = index;
        break;
      }
    }
  }
  if (found != records_.end()) {
    lookedUp_ = *number;
    lookedUpNode_ = found;
  }
  return found;
}

int32_t CVedPageTable::IndexOf(Node node) {
  if (node == records_.end()) return GetCount();
  int32_t number = 0;
  if (NearLookedUp(&*node, &number) != records_.end()) return number - 1;
  return static_cast<int32_t>(std::distance(records_.begin(), node));
}

CVedPageTable::Node CVedPageTable::AppendRecord() {
  ForgetLookup();
  return records_.emplace(records_.end(), &invalid_);
}

CVedPageTable::Node CVedPageTable::FindPageNode(const CVedTextPos* position, int32_t* number) {
  *number = 0;
  if (root_ == nullptr) return records_.end();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (records_.empty()) Rebuild();
    Node node = AnchoredPageNode(position, number);
    // A page whose start is noted away from its anchor may begin before the
    // position while its anchor lies after it, or the other way round: the
    // records on either side of it are put on their first lines and the
    // page is looked for again.
    while (node != records_.end() && node->IsValid() &&
           (IsShifted(node) || IsShifted(std::next(node)))) {
      Settle(*node);
      if (const Node next = std::next(node); next != records_.end()) Settle(*next);
      node = AnchoredPageNode(position, number);
    }
    if (node != records_.end() && node->IsValid()) return node;
    *number = 0;
    if (attempt == 0) Rebuild();
  }
  return records_.end();
}

CVedPageTable::Node CVedPageTable::AnchoredPageNode(const CVedTextPos* position, int32_t* number) {
  // Only an anchor found in this table is ever looked into: the document
  // may still carry anchors of records dropped since.
  const CVedAnchor* anchor = root_->FindAnchor(kAnchorLine, position, 1);
  if (anchor == nullptr) {
    // The position lies before every anchored line: the first page, which
    // always begins at the document's first line.
    const Node first = FirstNode();
    if (first == records_.end()) return first;
    ReanchorAtFirstLine(*first);
    *number = 1;
    return first;
  }
  return NodeOf(anchor, number);
}

bool CVedPageTable::Settle(CVedPageRecord& record) {
  if (record.lineShift == 0) return true;
  const int32_t shift = std::exchange(record.lineShift, 0);
  RefreshRecord(record);
  if (!record.IsValid()) return false;
  CVedTextPos start = record.position;
  if (!StepLines(&start, shift < 0 ? kLinePrevious : kLineNext, std::abs(shift))) {
    Unanchor(record);
    record.ResetValue2();
    return false;
  }
  root_->SetAnchor(kAnchorLine, nullptr, &record.position);
  record.position = start;
  Anchor(record);
  return true;
}

void CVedPageTable::Unanchor(CVedPageRecord& record) {
  if (!record.attached || record.position.IsEmpty()) return;
  LineMetrics line;
  root_->GetLineMetrics(&line, &record.position);
  if (line.anchor == &record) root_->SetAnchor(kAnchorLine, nullptr, &record.position);
}

// --- Pagination --------------------------------------------------------------

void CVedPageTable::Anchor(CVedPageRecord& record) {
  // An empty path would name the caret's line, not the page's.
  record.attached =
      !record.position.IsEmpty() && root_->SetAnchor(kAnchorLine, &record, &record.position) != 0;
}

void CVedPageTable::ReanchorAtFirstLine(CVedPageRecord& record) {
  CVedTextPos first;
  root_->StepPageLine(nullptr, kLinePrevious, &first);
  record.position = first;
  record.SetValue2(kRecordValid);
  Anchor(record);
}

void CVedPageTable::Rebuild() {
  if (root_ == nullptr || Rebuilding()) return;
  const RebuildScope scope;
  // Lines may still point at the dropped records; the pass below measures
  // every line and takes each such pointer off before anything reads it.
  ForgetLookup();
  records_.clear();
  ++rebuilds_;
  ReanchorAtFirstLine(*AppendRecord());
  Paginate(records_.begin(), nullptr, records_.end());
}

bool CVedPageTable::RefreshRecord(CVedPageRecord& record) {
  if (!record.IsValid() || !record.attached) return false;
  LineMetrics line;
  root_->GetLineMetrics(&line, &record.position);
  CVedTextPos start;
  if (line.anchor != &record || root_->StepPageLine(&record.position, kLineThis, &start) == 0) {
    record.ResetValue2();
    return true;
  }
  if (start == record.position) return false;
  record.position = start;
  return true;
}

CVedPageTable::Node CVedPageTable::ChangedPageNode(const ChangeRecord& change) {
  const CVedAnchor* anchor = root_->FindAnchor(kAnchorLine, &change.lineStart, 1);
  if (anchor == nullptr) return records_.end();
  int32_t number = 0;
  return NodeOf(anchor, &number);
}

CVedPageTable::Node CVedPageTable::FirstTouchedNode(Node changedPage) {
  // Lines before the one holding the change keep their nodes and their
  // first cells, so the nearest page start at or before that line is the
  // first one the edit can have moved. Pagination may start a page
  // earlier, so that page's record is checked as well.
  if (changedPage == records_.end() || changedPage == records_.begin()) return records_.begin();
  Node first = std::prev(changedPage);
  // Pages noted away from their anchors may hold the change one page
  // before the anchors say.
  if (first != records_.begin() && (IsShifted(first) || IsShifted(changedPage))) --first;
  return first;
}

CVedPageTable::Node CVedPageTable::FirstTouchedNode(const ChangeRecord& change) {
  return FirstTouchedNode(ChangedPageNode(change));
}

const CVedTextPos& CVedPageTable::ReachOf(const ChangeRecord& change) {
  return change.relaidEnd.IsEmpty() ? change.changeEnd : change.relaidEnd;
}

bool CVedPageTable::RefreshRecords(const ChangeRecord& change, Node* lastMoved,
                                   Node* unchangedFrom) {
  const Node changedPage = ChangedPageNode(change);
  const CVedTextPos& reach = ReachOf(change);
  *lastMoved = records_.end();
  *unchangedFrom = records_.end();
  // Up to the record of the page that holds the change, the pages begin at
  // or before the change's first line and so never past the edit's reach:
  // they are not compared with it, which would walk every line between.
  bool beforeChange = changedPage != records_.end();
  for (Node node = FirstTouchedNode(changedPage); node != records_.end(); ++node) {
    const bool moved = IsShifted(node) ? SettledAcross(*node, reach) : RefreshRecord(*node);
    if (moved && node->IsValid()) *lastMoved = node;
    // Past the change, the first page start the edit left where it was
    // ends the edit's reach: the pages after it hold none of its lines.
    if (!moved && !beforeChange && node->IsValid() && node->attached &&
        IsPast(node->position, reach)) {
      *unchangedFrom = node;
      // The record after it is read as the end of its page.
      if (const Node next = std::next(node); next != records_.end()) Settle(*next);
      break;
    }
    // The page may hold lines the edit changed.
    node->uniformLines = LineRun{};
    if (node == changedPage) beforeChange = false;
  }
  return AnyInvalid();
}

bool CVedPageTable::IsPast(const CVedTextPos& position, const CVedTextPos& reach) {
  return root_->ComparePositions(&position, &reach) == kCompareAfter;
}

bool CVedPageTable::SettledAcross(CVedPageRecord& record, const CVedTextPos& reach) {
  // The lines between the anchored line and the first one are those the
  // shift was counted over only where the edit reached neither.
  const bool movedAnchor = RefreshRecord(record);
  const bool anchoredPast = record.IsValid() && IsPast(record.position, reach);
  return !Settle(record) || movedAnchor || !anchoredPast || !IsPast(record.position, reach);
}

bool CVedPageTable::LineCountHolds(Node page) {
  if (page->lineCount <= 0 || !page->IsValid()) return false;
  CVedTextPos line = page->position;
  for (int32_t i = 1; i < page->lineCount; ++i) {
    CVedTextPos next;
    if (root_->StepPageLine(&line, kLineNext, &next) == 0 || next == line) return false;
    line = next;
  }
  CVedTextPos following;
  const bool more = root_->StepPageLine(&line, kLineNext, &following) != 0 && !(following == line);
  const Node nextPage = std::next(page);
  if (nextPage == records_.end() || !more) return nextPage == records_.end() && !more;
  // The records checked have just taken their lines' starts.
  return following == nextPage->position;
}

bool CVedPageTable::LineCountsHold(Node from, Node to) {
  for (Node node = from; node != records_.end(); ++node) {
    if (!LineCountHolds(node)) return false;
    if (node == to) return true;
  }
  return true;
}

class CVedPageTable::PageCheck final : public CPageLineVisitor {
 public:
  PageCheck(CVedPageTable& table, int32_t lines) : table_(table), lines_(lines) {}

  bool VisitLine(const CPageLine& line) override {
    if (read == lines_) {
      following = true;
      line.GetPosition(&followingStart);
      followingMetrics = Metrics(line);
      return false;
    }
    const LineMetrics metrics = Metrics(line);
    if (pageBreak || !table_.FitsOnPage(used, metrics)) {
      fits = false;
      return false;
    }
    pageBreak = metrics.endKind == kLineEndPageBreak;
    used += metrics.height;
    ++read;
    return true;
  }

  int32_t read = 0;
  int32_t used = 0;
  bool fits = true;
  bool pageBreak = false;
  bool following = false;
  CVedTextPos followingStart;
  LineMetrics followingMetrics;

 private:
  // The heights the lines hold are read, as a record check reads them,
  // rather than measured for a page: where the two differ (a table's
  // rows against its bands) the page seems not to hold and is laid out
  // again, which is never wrong.
  LineMetrics Metrics(const CPageLine& line) const {
    LineMetrics metrics;
    if (line.MetricsAreTheLines()) {
      line.GetMetrics(&metrics);
    } else {
      CVedTextPos position;
      line.GetPosition(&position);
      table_.root_->GetLineMetrics(&metrics, &position);
    }
    return metrics;
  }

  CVedPageTable& table_;
  int32_t lines_;
};

bool CVedPageTable::PageHolds(Node page) {
  if (!page->IsValid() || page->lineCount <= 0) return false;
  PageCheck check(*this, page->lineCount);
  root_->WalkPageLines(&page->position, check);
  if (!check.fits || check.read < page->lineCount || check.used != page->usedHeight) return false;
  const Node nextPage = std::next(page);
  if (!check.following) return nextPage == records_.end();
  if (nextPage == records_.end() || !nextPage->IsValid() ||
      !(check.followingStart == nextPage->position)) {
    return false;
  }
  return check.pageBreak || !FitsOnPage(check.used, check.followingMetrics);
}

bool CVedPageTable::PagesHold(const ChangeRecord& change) {
  // The same lines of the same heights fill the same pages.
  if (change.linesKept) return true;
  const CVedTextPos& reach = ReachOf(change);
  CVedTextPos lastLine;
  if (reach.IsEmpty() || root_->StepPageLine(&reach, kLineThis, &lastLine) == 0) return false;
  // A change within one line that keeps the height keeps that line's.
  if (lastLine == change.lineStart) return true;
  // From the page before the change's, whose page end its first line may
  // now move across, to the last page that begins among the lines the
  // edit laid out again. Where the change's page begins before the
  // change's first line, that page's first line is as it was, and so is
  // every line of the page before: that page still holds.
  const Node changedPage = ChangedPageNode(change);
  const bool firstLineKept =
      changedPage != records_.end() && !(changedPage->position == change.lineStart);
  const Node first = firstLineKept ? changedPage : FirstTouchedNode(changedPage);
  for (Node node = first; node != records_.end(); ++node) {
    if (node != first && root_->ComparePositions(&node->position, &reach) == kCompareAfter) break;
    if (!PageHolds(node)) return false;
  }
  return true;
}

bool CVedPageTable::FitsOnPage(int32_t used, const LineMetrics& line) const {
  // A line too tall for any page stays on the page it begins rather than
  // leaving an empty page before it.
  return used == 0 || used + (line.height - line.gap) <= metrics_.textHeight;
}

void CVedPageTable::SetRecord(Node& current, const CVedTextPos& start, int32_t height,
                              int32_t lines, LineRun run) {
  if (current == records_.end()) current = AppendRecord();
  CVedPageRecord& record = *current;
  // A record noted away from its first line is still anchored where it was.
  if (record.lineShift != 0) {
    Unanchor(record);
    record.lineShift = 0;
  }
  if (&record.position != &start) record.position = start;
  record.SetValue(kRecordValue);
  record.SetValue2(kRecordValid);
  record.usedHeight = height;
  record.lineCount = lines;
  record.uniformLines = run;
  record.repaintState = kRepaintClean;
  record.dirtyRects.clear();
  Anchor(record);
  ++current;
}

bool CVedPageTable::StopsAt(Node& current, const CVedTextPos& newStart,
                            const CVedTextPos* stopMark) {
  if (current == records_.end() || stopMark == nullptr || stopMark->IsEmpty()) return false;
  if (!current->IsValid() || current->lineShift != 0 || !(current->position == newStart)) {
    return false;
  }
  if (root_->ComparePositions(&newStart, stopMark) != kCompareAfter) return false;
  SetRecord(current, current->position, current->usedHeight, current->lineCount,
            current->uniformLines);
  return true;
}

bool CVedPageTable::StepLines(CVedTextPos* position, int direction, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    CVedTextPos next;
    if (root_->StepPageLine(position, direction, &next) == 0 || next == *position) return false;
    *position = next;
  }
  return true;
}

CVedPageTable::Node CVedPageTable::EarliestStart(Node start) {
  if (!AnyInvalid()) return start;
  const int32_t startIndex = IndexOf(start);
  int32_t index = 0;
  const Node first = FirstInvalid(&index);
  if (first == records_.end() || index >= startIndex) return start;
  return first == records_.begin() ? FirstNode() : std::prev(first);
}

CVedPageTable::Node CVedPageTable::FirstInvalid(int32_t* index) {
  // Records go invalid where an edit changed lines, near the page found
  // last: each is found from there.
  Node first = records_.end();
  for (const CVedPageRecord* record : invalid_) {
    int32_t number = 0;
    const Node node = NodeOf(record, &number);
    if (node != records_.end() && (first == records_.end() || number - 1 < *index)) {
      first = node;
      *index = number - 1;
    }
  }
  return first;
}

class CVedPageTable::Pagination final : public CPageLineVisitor {
 public:
  Pagination(CVedPageTable& table, Node start, const CVedTextPos* stopMark, Node unchangedFrom)
      : table_(table),
        current_(start),
        currentIndex_(table.IndexOf(start)),
        stopMark_(stopMark),
        pageStart_(start->position),
        ahead_(unchangedFrom),
        aheadIndex_(table.IndexOf(unchangedFrom)) {}

  bool VisitLine(const CPageLine& line) override {
    LineMetrics metrics;
    line.GetMetrics(&metrics);
    // The walk hands over to the records where their lines can be placed
    // without being measured.
    if (!breakBefore_ && metrics.anchor != nullptr && AtPlaceableRecord(metrics.anchor)) {
      atPlaceable_ = true;
      return false;
    }
    CVedTextPos position;
    if (breakBefore_) {
      // The line after a page break starts the next page.
      breakBefore_ = false;
      line.GetPosition(&position);
      if (StopsAt(position)) return false;
      pageStart_ = position;
    }
    if (metrics.anchor != nullptr) {
      if (position.IsEmpty()) line.GetPosition(&position);
      table_.root_->SetAnchor(kAnchorLine, nullptr, &position);
    }
    if (!table_.FitsOnPage(used_, metrics)) {
      ClosePage(used_);
      if (position.IsEmpty()) line.GetPosition(&position);
      if (StopsAt(position)) return false;
      pageStart_ = position;
    }
    const bool pageBreak = metrics.endKind == kLineEndPageBreak;
    NoteLines(LineRun{metrics.height, metrics.gap}, 1, pageBreak);
    if (pageBreak) {
      ClosePage(used_ + metrics.height);
      breakBefore_ = true;
    } else {
      used_ += metrics.height;
    }
    return true;
  }

  // Whether the walk ended at a record whose lines PlaceRecords can place.
  bool AtPlaceable() const { return atPlaceable_; }
  bool Failed() const { return failed_; }

  // Places the lines of the unchanged records from the one the walk ended
  // at, one record at a time, while their lines all have one height. The
  // answer is the line the walk goes on from, empty when the lines ended
  // or pagination stopped.
  CVedTextPos PlaceRecords() {
    atPlaceable_ = false;
    while (true) {
      if (!ShiftSteadyPages()) return {};
      // The pages go on where the record's own page begins.
      if (!table_.Settle(*ahead_)) {
        failed_ = true;
        return {};
      }
      if (!Placeable(*ahead_)) return ahead_->position;
      if (!PlaceRecordLines(ahead_) || stopped_) return {};
      ++ahead_;
      ++aheadIndex_;
      if (ahead_ == table_.records_.end()) return {};
      // A page placed here is at most one ahead of the records placed, so
      // the next record still holds what it held.
      if (!ahead_->IsValid() || aheadIndex_ < currentIndex_) {
        failed_ = true;
        return {};
      }
    }
  }

  // After the last line: the last page, unless it would be empty, and no
  // records after it.
  void Finish() {
    if (stopped_ || failed_) return;
    if (used_ > 0 || current_ == table_.records_.begin()) ClosePage(used_);
    table_.ForgetLookup();
    table_.records_.erase(current_, table_.records_.end());
  }

 private:
  static bool Placeable(const CVedPageRecord& record) {
    return record.IsValid() && record.attached && record.lineShift == 0 && record.lineCount > 0 &&
           record.uniformLines.height > 0;
  }

  // The next unchecked record becomes the one the walk hands over at; one
  // noted away from its first line is put there first, so that the walk
  // meets it where its page begins.
  void AdvanceAhead() {
    ++ahead_;
    ++aheadIndex_;
    if (ahead_ != table_.records_.end()) table_.Settle(*ahead_);
  }

  // Whether a record continues a stretch of full pages of lines of `run`,
  // each holding `full` lines, that may all move by `shift` lines.
  bool Steady(Node record, const LineRun& run, int32_t full, int32_t shift) const {
    return std::next(record) != table_.records_.end() && record->IsValid() && record->attached &&
           record->lineCount == full && record->uniformLines == run &&
           std::abs(record->lineShift + shift) < full;
  }

  // Where the current page holds `carried` lines of one height and the
  // pages from the next record on are full pages of lines of that height,
  // every one of those pages begins `carried` lines before its old start
  // (or, when the current page is the record before's, the rest of a page
  // after it). Their records note the shift rather than being placed and
  // anchored one by one, and pagination goes on at the first record that
  // is not such a page. False when pagination failed.
  bool ShiftSteadyPages() {
    if (ahead_ == table_.records_.end() || breakBefore_ || stopped_) return true;
    const LineRun run = ahead_->uniformLines;
    const int32_t carried = lines_;
    if (run.height <= 0 || carried <= 0 || !uniform_ || !(pageRun_ == run) ||
        used_ != carried * run.height) {
      return true;
    }
    const int32_t full = LinesThatFit(0, run, std::numeric_limits<int32_t>::max());
    const bool lagging = currentIndex_ + 1 == aheadIndex_;
    if (carried >= full || (!lagging && currentIndex_ != aheadIndex_)) return true;
    const int32_t shift = lagging ? full - carried : -carried;
    Node end = ahead_;
    int32_t count = 0;
    while (Steady(end, run, full, shift)) {
      ++end;
      ++count;
    }
    // A lagging current page is the last shifted record's: that record
    // stays to be placed.
    const int32_t shifted = lagging ? count - 1 : count;
    if (shifted < kFewestShiftedPages || !end->IsValid() || !end->attached) return true;
    if (lagging) {
      NoteLines(run, shift, false);
      ClosePage(used_ + shift * run.height);
    }
    for (int32_t i = 0; i < shifted; ++i, ++current_) {
      current_->lineShift += shift;
      current_->repaintState = kRepaintClean;
      current_->dirtyRects.clear();
    }
    currentIndex_ += shifted;
    if (lagging) {
      // Its page now begins inside the old one, which no longer begins a
      // page.
      table_.Unanchor(*current_);
      current_->lineShift = 0;
    }
    ahead_ = end;
    aheadIndex_ += count;
    return ResumeBefore(carried, run);
  }

  // Pagination goes on `carried` lines of `run` before the start of the
  // page of the next unchecked record.
  bool ResumeBefore(int32_t carried, const LineRun& run) {
    if (!table_.Settle(*ahead_)) {
      failed_ = true;
      return false;
    }
    CVedTextPos start = ahead_->position;
    if (!table_.StepLines(&start, kLinePrevious, carried)) {
      failed_ = true;
      return false;
    }
    pageStart_ = start;
    used_ = carried * run.height;
    lines_ = carried;
    pageRun_ = run;
    uniform_ = true;
    return true;
  }

  // True when `anchor` is the next unchanged record, its lines all have
  // one height and pagination has not yet written over it.
  bool AtPlaceableRecord(const CVedAnchor* anchor) {
    if (ahead_ == table_.records_.end()) return false;
    if (aheadIndex_ < currentIndex_) {
      // The records up to the current one hold new pages now.
      ahead_ = current_;
      aheadIndex_ = currentIndex_;
      if (ahead_ == table_.records_.end()) return false;
      table_.Settle(*ahead_);
    }
    if (anchor != &*ahead_) return false;
    if (Placeable(*ahead_)) return true;
    AdvanceAhead();
    return false;
  }

  // How many of `available` lines of the run fit on the page below
  // `used`, by the rule of FitsOnPage.
  int32_t LinesThatFit(int32_t used, const LineRun& run, int32_t available) const {
    const int32_t room = table_.metrics_.textHeight - used + run.gap;
    int32_t fit = room >= run.height ? room / run.height : 0;
    if (used == 0) fit = std::max(fit, 1);
    return std::min(fit, available);
  }

  // What pagination reads of a record whose lines it places: kept before a
  // new page is written over the record (its repaint rectangles are not
  // needed and not copied).
  struct OldPage {
    CVedTextPos position;
    int32_t lineCount = 0;
    LineRun uniformLines;
  };

  // The start of line `index` (0-based) of the page `old`, stepped to from
  // the nearer of its start and `nextStart`, the next page's start (empty
  // when there is none).
  bool LineOfPage(const OldPage& old, const CVedTextPos& nextStart, int32_t index,
                  CVedTextPos* out) {
    const int32_t back = old.lineCount - index;
    if (!nextStart.IsEmpty() && back < index) {
      *out = nextStart;
      return table_.StepLines(out, kLinePrevious, back);
    }
    *out = old.position;
    return table_.StepLines(out, kLineNext, index);
  }

  bool PlaceRecordLines(Node record) {
    // What the record and the next one say, kept before a new page is
    // written over them.
    const OldPage old{record->position, record->lineCount, record->uniformLines};
    const Node next = std::next(record);
    const CVedTextPos nextStart =
        next != table_.records_.end() && next->IsValid() && next->attached && next->lineShift == 0
            ? next->position
            : CVedTextPos{};
    const LineRun& run = old.uniformLines;
    // The old page start stays one only where a page begins there.
    if (used_ > 0 && LinesThatFit(used_, run, old.lineCount) > 0) {
      table_.root_->SetAnchor(kAnchorLine, nullptr, &old.position);
    }
    int32_t placed = 0;
    while (placed < old.lineCount) {
      const int32_t fit = LinesThatFit(used_, run, old.lineCount - placed);
      if (fit > 0) {
        NoteLines(run, fit, false);
        used_ += fit * run.height;
        placed += fit;
        continue;
      }
      ClosePage(used_);
      CVedTextPos start = old.position;
      if (placed > 0 && !LineOfPage(old, nextStart, placed, &start)) {
        failed_ = true;
        return false;
      }
      if (placed == 0 && currentIndex_ == aheadIndex_) {
        // The page begins where it began before, and the lines from
        // there on are those the later records were made from.
        table_.SetRecord(current_, current_->position, current_->usedHeight, current_->lineCount,
                         current_->uniformLines);
        stopped_ = true;
        return true;
      }
      pageStart_ = start;
    }
    return true;
  }

  // Lines joining the page: `count` lines of `run`.
  void NoteLines(const LineRun& run, int32_t count, bool pageBreak) {
    if (lines_ == 0) {
      pageRun_ = run;
      uniform_ = true;
    } else if (!(run == pageRun_)) {
      uniform_ = false;
    }
    if (pageBreak) uniform_ = false;
    lines_ += count;
  }

  void ClosePage(int32_t height) {
    table_.SetRecord(current_, pageStart_, height, lines_, uniform_ ? pageRun_ : LineRun{});
    ++currentIndex_;
    used_ = 0;
    lines_ = 0;
  }

  bool StopsAt(const CVedTextPos& newStart) {
    stopped_ = table_.StopsAt(current_, newStart, stopMark_);
    return stopped_;
  }

  CVedPageTable& table_;
  Node current_;
  int32_t currentIndex_;
  const CVedTextPos* stopMark_;
  CVedTextPos pageStart_;
  int32_t used_ = 0;
  int32_t lines_ = 0;
  LineRun pageRun_;           // the height of the page's lines, while they share one
  bool uniform_ = true;       // whether they do
  bool breakBefore_ = false;  // the line before ended with a page break
  bool stopped_ = false;
  bool failed_ = false;
  bool atPlaceable_ = false;
  // The next record the edit left alone.
  Node ahead_;
  int32_t aheadIndex_;
};

void CVedPageTable::Paginate(Node start, const CVedTextPos* stopMark, Node unchangedFrom) {
  if (!Settle(*start)) {
    Rebuild();
    return;
  }
  Pagination pagination(*this, start, stopMark, unchangedFrom);
  CVedTextPos from = start->position;
  while (!from.IsEmpty()) {
    root_->WalkPageLines(&from, pagination);
    if (!pagination.AtPlaceable()) break;
    from = pagination.PlaceRecords();
  }
  if (pagination.Failed()) {
    // The records did not describe their lines after all.
    Rebuild();
    return;
  }
  pagination.Finish();
}

int CVedPageTable::Repaginate(const ChangeRecord* change) {
  if (change == nullptr || change->changed == 0 || root_ == nullptr) return 0;
  if (change->lineStart.IsEmpty()) {
    Rebuild();
    MarkAllDirty();
    return 1;
  }
  Node lastMoved = records_.end();
  Node unchangedFrom = records_.end();
  const bool anyInvalid = RefreshRecords(*change, &lastMoved, &unchangedFrom);
  // Lines that traded height among themselves leave the document's height
  // as it was but not the pages'.
  const bool linesResized = change->heightChanged != 0 || !PagesHold(*change);
  // A page break that went in or came out moves the page starts after it
  // even where the height stays. Where nothing else asks for pagination,
  // lines may still have moved between the pages.
  const bool paginate =
      linesResized || change->pageBreakChanged != 0 || anyInvalid ||
      (lastMoved != records_.end() && !LineCountsHold(FirstTouchedNode(*change), lastMoved));
  if (paginate) {
    int32_t number = 0;
    const uint32_t rebuildsBefore = rebuilds_;
    Node start = FindPageNode(&change->lineStart, &number);
    // A lookup that had to rebuild the table laid every page out anew, and
    // the nodes found before it are gone.
    if (rebuilds_ != rebuildsBefore) {
      MarkOrHold(*change);
      return 1;
    }
    start = start == records_.end() ? FirstNode() : EarliestStart(start);
    if (start != records_.end() && !Settle(*start)) {
      Rebuild();
      MarkOrHold(*change);
      return 1;
    }
    // A page's first line that became shorter may now fit on the page
    // before, so that page is laid out again too.
    if (linesResized && start != records_.begin() && start != records_.end() &&
        start->position == change->lineStart) {
      --start;
    }
    if (start != records_.end()) {
      Paginate(start, change->heightChanged != 0 ? nullptr : &ReachOf(*change), unchangedFrom);
    }
  }
  MarkOrHold(*change);
  return 1;
}

// --- Repaint marking ---------------------------------------------------------

platform::RECT CVedPageTable::WholePageRect() const {
  const platform::RECT& area = metrics_.textAreaTwips;
  return {area.left, area.top, area.right + kHangingPitches * metrics_.charPitch, area.bottom};
}

void CVedPageTable::MarkWhole(CVedPageRecord& page) const {
  page.repaintState = kRepaintWhole;
  page.dirtyRects.assign(1, WholePageRect());
}

void CVedPageTable::MarkAllDirty() {
  for (CVedPageRecord& page : records_) MarkWhole(page);
}

void CVedPageTable::ResetRepaintState() {
  for (CVedPageRecord& page : records_) {
    page.repaintState = kRepaintClean;
    page.dirtyRects.clear();
  }
}

int32_t CVedPageTable::GetRepaintState(int32_t n, const platform::RECT** rects) {
  const CVedPageRecord* page = PageAt(n);
  if (page == nullptr || page->repaintState == kRepaintClean) return 0;
  if (rects != nullptr) *rects = page->dirtyRects.data();
  return page->repaintState == kRepaintWhole ? 1 : static_cast<int32_t>(page->dirtyRects.size());
}

int32_t CVedPageTable::HeightAbove(const CVedPageRecord& page, const CVedTextPos& target) {
  CVedTextPos line = page.position;
  int32_t height = 0;
  while (!(line == target)) {
    LineMetrics metrics;
    root_->GetPageLineMetrics(&metrics, &line);
    height += metrics.height;
    CVedTextPos next;
    if (height >= page.usedHeight || root_->StepPageLine(&line, kLineNext, &next) == 0) return -1;
    line = next;
  }
  return height;
}

void CVedPageTable::HoldRepaintMarks(bool hold) {
  if (!hold && marksHeld_ && marksMissed_) MarkAllDirty();
  marksHeld_ = hold;
  marksMissed_ = false;
}

void CVedPageTable::MarkOrHold(const ChangeRecord& change) {
  if (marksHeld_) {
    marksMissed_ = true;
  } else {
    MarkChange(change);
  }
}

void CVedPageTable::MarkChange(const ChangeRecord& change) {
  // What lay below a change of height on its page moved up or down with
  // it, also when the change itself covers nothing (a line break taken
  // out).
  const bool moved = change.heightChanged != 0 || change.pageBreakChanged != 0;
  if (!moved && change.area[0].IsEmpty()) return;
  int32_t number = 0;
  const Node page = FindPageNode(&change.lineStart, &number);
  const int32_t above = page != records_.end() ? HeightAbove(*page, change.lineStart) : -1;
  if (above < 0) {
    MarkAllDirty();
    return;
  }
  if (moved) {
    MarkBelow(*page, above + change.area[0].top);
    for (Node later = std::next(page); later != records_.end(); ++later) MarkWhole(*later);
    return;
  }
  for (const platform::RECT& rect : change.area) {
    if (!rect.IsEmpty()) MarkBand(page, rect.Offset(0, above));
  }
}

void CVedPageTable::MarkBelow(CVedPageRecord& page, int32_t top) const {
  if (page.repaintState == kRepaintWhole) return;
  if (top <= 0) {
    MarkWhole(page);
    return;
  }
  platform::RECT below = WholePageRect();
  below.top += top;
  page.repaintState = kRepaintRects;
  page.dirtyRects.push_back(below);
}

void CVedPageTable::MarkBand(Node page, platform::RECT band) {
  const platform::RECT& area = metrics_.textAreaTwips;
  while (page != records_.end()) {
    const int32_t used = page->usedHeight;
    if (band.top >= used) {
      band = band.Offset(0, -used);
      ++page;
      continue;
    }
    if (page->repaintState != kRepaintWhole) {
      const platform::RECT piece{band.left, band.top, band.right, std::min(band.bottom, used)};
      if (piece.Height() < metrics_.textHeight || piece.Width() < metrics_.textWidth) {
        page->repaintState = kRepaintRects;
        page->dirtyRects.push_back(piece.Offset(area.left, area.top));
      } else {
        MarkWhole(*page);
      }
    }
    if (band.bottom <= used) return;
    band.top = 0;
    band.bottom -= used;
    ++page;
  }
  // The band reaches below the last page.
  MarkAllDirty();
}
