// Finding a Shift-JIS string among a text's cells, exactly or folded.
#include <string>
#include <vector>

#include "model/line_composer.h"
#include "model/text_navigator.h"
#include "platform/sjis.h"

namespace {

// The folded bytes a cell stands for: one byte, or two when its form has
// a second byte.
std::string_view FoldedBytes(const CharCell& cell) {
  return std::string_view(cell.tag, cell.tag[1] == '\0' ? 1 : 2);
}

// The paragraph and line of the cell a search stands on, kept up as the
// search steps from cell to cell: a match is then placed from its own
// line, not looked for from the caret (which, a long way back, means a
// walk from the text's start for every match of a replace all).
class WalkedLine {
 public:
  WalkedLine(const CTextStore& store, TextNodes at) : store_(&store), at_(at) {}

  // Before the search steps off `cell` the given way.
  void Step(NodeHandle cell, bool forward) {
    const LineInfo* line = store_->LinkedLine(at_.line);
    const ParagraphInfo* paragraph = store_->LinkedParagraph(at_.paragraph);
    if (line == nullptr || paragraph == nullptr) {
      at_ = {};
      return;
    }
    if (cell != (forward ? line->lastCell : line->firstCell)) return;
    const int step = forward ? kNavNext : kNavPrevious;
    if (at_.line == (forward ? paragraph->lastLine : paragraph->firstLine)) {
      at_.paragraph = store_->Navigate(kLevelParagraph, step, at_.paragraph);
    }
    at_.line = store_->Navigate(kLevelLine, step, at_.line);
  }

  // The nodes to look for a match from; the caret's when the walk lost
  // its way.
  TextNodes Hint(NodeHandle cell, const TextNodes& caret) const {
    if (at_.paragraph == kNoNode || at_.line == kNoNode) return caret;
    return TextNodes{at_.paragraph, at_.line, cell};
  }

 private:
  const CTextStore* store_;
  TextNodes at_;
};

}  // namespace

std::vector<uint16_t> CTextNavigator::ToCodes(std::string_view text) {
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < text.size(); i += platform::CharLengthAt(text, i)) {
    codes.push_back(platform::CharCodeAt(text, i));
  }
  return codes;
}

bool CTextNavigator::MatchExact(const std::vector<uint16_t>& codes, NodeHandle candidate,
                                bool forward, NodeHandle* first, NodeHandle* last) const {
  NodeHandle node = candidate;
  const auto n = static_cast<int>(codes.size());
  for (int k = 0; k < n; ++k) {
    CharCell cell;
    if (node == kNoNode || GetInfo(node, cell) == 0) return false;
    if (cell.code != codes[forward ? k : n - 1 - k]) return false;
    (forward ? *last : *first) = node;
    node = Navigate(kLevelCell, forward ? kNavNext : kNavPrevious, node);
  }
  (forward ? *first : *last) = candidate;
  return true;
}

bool CTextNavigator::MatchFolded(std::string_view pattern, NodeHandle candidate, bool forward,
                                 NodeHandle* first, NodeHandle* last) const {
  NodeHandle node = candidate;
  size_t done = 0;
  while (done < pattern.size()) {
    CharCell cell;
    if (node == kNoNode || GetInfo(node, cell) == 0) return false;
    const std::string_view bytes = FoldedBytes(cell);
    if (done + bytes.size() > pattern.size()) return false;
    const size_t at = forward ? done : pattern.size() - done - bytes.size();
    if (pattern.substr(at, bytes.size()) != bytes) return false;
    done += bytes.size();
    (forward ? *last : *first) = node;
    node = Navigate(kLevelCell, forward ? kNavNext : kNavPrevious, node);
  }
  (forward ? *first : *last) = candidate;
  return true;
}

int CTextNavigator::SearchText(int exact, int direction, std::string_view text,
                               CVedTextPos* rangeStart, CVedTextPos* rangeEnd) const {
  if (text.empty()) return 0;
  const NodeHandle caret = CurrentNode(kLevelCell);
  const TextNodes caretNodes{CurrentNode(kLevelParagraph), CurrentNode(kLevelLine), caret};
  WalkedLine walked(*this, caretNodes);
  NodeHandle start = kNoNode;
  bool forward = true;
  switch (direction) {
    case kFindNext:
      start = Navigate(kLevelCell, kNavNext, caret);
      walked.Step(caret, true);
      break;
    case kFindPrevious:
      start = Navigate(kLevelCell, kNavPrevious, caret);
      forward = false;
      walked.Step(caret, false);
      break;
    case kFindFromCaret:
      start = caret;
      break;
    case kFindBackFromCaret:
      start = caret;
      forward = false;
      break;
    case kFindFromStart:
      start = Navigate(kLevelCell, kNavFirst, kNoNode);
      walked = WalkedLine(*this, {Navigate(kLevelParagraph, kNavFirst, kNoNode),
                                  Navigate(kLevelLine, kNavFirst, kNoNode), start});
      break;
    case kFindFromEnd:
      start = Navigate(kLevelCell, kNavLast, kNoNode);
      forward = false;
      walked = WalkedLine(*this, {Navigate(kLevelParagraph, kNavLast, kNoNode),
                                  Navigate(kLevelLine, kNavLast, kNoNode), start});
      break;
    default:
      return 0;
  }
  const std::vector<uint16_t> codes = ToCodes(text);
  std::string pattern;
  for (uint16_t code : codes) {
    char folded[2] = {};
    CLineComposer::FoldChar(code, folded);
    pattern.append(folded, folded[1] == '\0' ? 1 : 2);
  }
  for (NodeHandle candidate = start; candidate != kNoNode;
       candidate = Navigate(kLevelCell, forward ? kNavNext : kNavPrevious, candidate)) {
    NodeHandle first = kNoNode;
    NodeHandle last = kNoNode;
    const bool found = exact != 0 ? MatchExact(codes, candidate, forward, &first, &last)
                                  : MatchFolded(pattern, candidate, forward, &first, &last);
    if (found) {
      const TextNodes near = walked.Hint(candidate, caretNodes);
      return LocateCell(first, near, rangeStart) != 0 && LocateCell(last, near, rangeEnd) != 0 ? 1
                                                                                               : 0;
    }
    walked.Step(candidate, forward);
  }
  return 0;
}
