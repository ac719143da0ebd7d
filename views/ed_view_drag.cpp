// The editing surface as a drag source and a drop target. The selection
// travels as plain text and in the program's private format, both written
// and read by the engine's content commands; a drag inside the surface
// becomes the engine's move of the marked range, one edit.
#include <new>

#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/shared_file.h"
#include "platform/window.h"
#include "views/ed_view.h"

using platform::COleDataObject;
using platform::DROPEFFECT;
using platform::POINT;

namespace {

// The content commands' flags for each format.
constexpr int kWritePlainText = 0x1000100;
constexpr int kWriteOwnFormat = 0x1000001;
constexpr int kInsertPlainText = 0x30100;
constexpr int kInsertOwnFormat = 0x30001;
constexpr int kEngineOk = 0;

// GMEM_SHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, growing by 4096 bytes, read
// and written through a 4096-byte archive buffer.
constexpr unsigned kSharedFileFlags =
    platform::GMEM_SHARE | platform::GMEM_ZEROINIT | platform::GMEM_MOVEABLE;
constexpr size_t kSharedFileGrowth = 4096;
constexpr size_t kArchiveBuffer = 4096;

// The drag begins once the pointer is this far from the press.
constexpr int32_t kDragStartDistance = 3;

// Edge scrolling: a sideways step within 10 pixels of the left or right
// edge; within 8 pixels of the top or bottom two lines a message, within
// 20 one line and a pause.
constexpr int32_t kMinScrollWidth = 20;
constexpr int32_t kSideEdge = 10;
constexpr int32_t kMinScrollHeight = 40;
constexpr int32_t kFastEdge = 8;
constexpr int32_t kSlowEdge = 20;
constexpr int kScrollLeft = 0;
constexpr int kScrollRight = 1;
constexpr int kMoveUp = 3;
constexpr int kMoveDown = 4;
constexpr intptr_t kTwoLines = 2;
constexpr intptr_t kOneLine = 0;
constexpr uint32_t kEdgePauseMs = 100;

constexpr intptr_t kCellAtPoint = 1;
constexpr intptr_t kRecordUndo = 1;
constexpr intptr_t kTransferMove = 0;
// WPC_END_MARKING: cancel and restore the caret, or end at the caret;
// with or without a notification.
constexpr intptr_t kMarkingCancel = 0;
constexpr intptr_t kMarkingKeep = 1;
constexpr intptr_t kNotify = 1;
constexpr intptr_t kNoNotify = 0;
constexpr intptr_t kNotifyNone = 0;

constexpr uint32_t kModifierKeys = platform::MK_SHIFT | platform::MK_CONTROL | platform::MK_ALT;

bool IsRegisteredFormat(uint32_t format) { return (format & 0xFFFF) != 0; }

template <class Record>
intptr_t Pointer(Record* record) {
  return reinterpret_cast<intptr_t>(record);
}

// Puts the notification mask back as it was found when the scope ends.
class NotificationsOff {
 public:
  explicit NotificationsOff(CVedWpCtrl& engine)
      : engine_(engine), found_(engine.NotifyCommand(WPC_SET_NOTIFY_MASK, kNotifyNone)) {}
  ~NotificationsOff() { engine_.NotifyCommand(WPC_SET_NOTIFY_MASK, found_); }
  NotificationsOff(const NotificationsOff&) = delete;
  NotificationsOff& operator=(const NotificationsOff&) = delete;

 private:
  CVedWpCtrl& engine_;
  intptr_t found_;
};

}  // namespace

// ---- The drop target's calls

DROPEFFECT CSurfaceDropTarget::OnDragEnter(COleDataObject* data, uint32_t keys, POINT point) {
  return surface_.OnDragEnter(data, keys, point);
}

DROPEFFECT CSurfaceDropTarget::OnDragOver(COleDataObject* data, uint32_t keys, POINT point) {
  return surface_.OnDragOver(data, keys, point);
}

void CSurfaceDropTarget::OnDragLeave() { surface_.OnDragLeave(); }

bool CSurfaceDropTarget::OnDrop(COleDataObject* data, DROPEFFECT effect, POINT point) {
  return surface_.OnDrop(data, effect, point);
}

// ---- The surface as a source

int CVedEdView::RenderFormat(platform::COleDataSource* source, uint32_t format) {
  if (geometry_.engine == nullptr || source == nullptr || !IsRegisteredFormat(format)) return 0;
  int flags = 0;
  if (format == platform::CF_TEXT) {
    flags = kWritePlainText;
  } else if (format == clipboardFormat_) {
    flags = kWriteOwnFormat;
  } else {
    return 0;
  }
  try {
    platform::CSharedFile file(kSharedFileFlags, kSharedFileGrowth);
    platform::CArchive archive(&file, platform::CArchive::kStore, kArchiveBuffer);
    if (geometry_.engine->DocumentCommand(WPC_WRITE_CONTENT, flags, &archive) != kEngineOk) {
      return 0;
    }
    archive.Close();
    const platform::HGLOBAL block = file.Detach();
    if (block == platform::kNullGlobal) return 0;
    source->CacheGlobalData(format, block);
    return 1;
  } catch (const platform::CException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CVedEdView::StartDrag(int32_t x, int32_t y) {
  if (geometry_.engine == nullptr) return 0;
  platform::COleDataSource source;
  const int plain = RenderFormat(&source, platform::CF_TEXT);
  const int own = RenderFormat(&source, clipboardFormat_);
  if (plain == 0 && own == 0) return 0;
  POINT topLeft{x - kDragStartDistance, y - kDragStartDistance};
  POINT bottomRight{x + kDragStartDistance, y + kDragStartDistance};
  platform::ClientToScreen(m_hWnd, &topLeft);
  platform::ClientToScreen(m_hWnd, &bottomRight);
  const platform::RECT start{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ownDrag_ = 1;
  noTarget_ = 1;
  const DROPEFFECT effect =
      source.DoDragDrop(platform::DROPEFFECT_COPY | platform::DROPEFFECT_MOVE, &start);
  ownDrag_ = 0;
  dragFinished_ = 1;
  // The source never deletes what was dragged: a move inside the surface
  // is the engine's at the drop, a move into another program leaves it.
  if (effect != platform::DROPEFFECT_NONE) {
    lines_.ShowCaret();
    return 1;
  }
  if (noTarget_ != 0) {
    // Never over the surface: the press was a click after all.
    geometry_.engine->EditCommand(WPC_CLEAR_SELECTION, 0, 0);
    return 0;
  }
  geometry_.engine->EditCommand(WPC_END_MARKING, kMarkingCancel, kNotify);
  return 1;
}

// ---- The surface as a target

int CVedEdView::AcceptsData(const COleDataObject* data) const {
  if (data == nullptr) return 0;
  if (data->IsDataAvailable(platform::CF_TEXT)) return 1;
  return clipboardFormat_ != 0 && data->IsDataAvailable(clipboardFormat_) ? 1 : 0;
}

int CVedEdView::DropFormat(COleDataObject* data, uint32_t format) {
  if (geometry_.engine == nullptr || data == nullptr || !IsRegisteredFormat(format) ||
      !data->IsDataAvailable(format)) {
    return 0;
  }
  int flags = 0;
  if (format == platform::CF_TEXT) {
    flags = kInsertPlainText;
  } else if (format == clipboardFormat_) {
    flags = kInsertOwnFormat;
  } else {
    return 0;
  }
  // The bytes may come from another program: the engine's reader refuses
  // what it cannot read, and nothing it throws leaves here.
  try {
    std::unique_ptr<platform::CFile> file = data->GetFileData(format);
    if (file == nullptr) return 0;
    platform::CArchive archive(file.get(), platform::CArchive::kLoad, kArchiveBuffer);
    const int result = geometry_.engine->DocumentCommand(WPC_INSERT_CONTENT, flags, &archive);
    archive.Close();
    return result == kEngineOk ? 1 : 0;
  } catch (const platform::CException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

DROPEFFECT CVedEdView::EffectOfKeys(uint32_t keys) {
  const uint32_t modifiers = keys & kModifierKeys;
  if (modifiers == 0 || modifiers == platform::MK_SHIFT) return platform::DROPEFFECT_MOVE;
  if (modifiers == platform::MK_CONTROL) return platform::DROPEFFECT_COPY;
  return platform::DROPEFFECT_NONE;
}

DROPEFFECT CVedEdView::OnDragEnter(COleDataObject* data, uint32_t keys, POINT point) {
  if (inputBlocked_ != 0 || geometry_.engine == nullptr) return platform::DROPEFFECT_NONE;
  noTarget_ = 0;
  lastDragCell_ = CaretPoint{};
  if (AcceptsData(data) == 0) return platform::DROPEFFECT_NONE;
  CVedWpCtrl& engine = *geometry_.engine;
  if (ownDrag_ == 0 && engine.EditCommand(WPC_HAS_SELECTION, 0, 0) != 0) {
    engine.EditCommand(WPC_CLEAR_SELECTION, 0, 0);
  }
  const DROPEFFECT effect = EffectOfKeys(keys);
  if (effect == platform::DROPEFFECT_NONE) return effect;
  engine.EditCommand(WPC_BEGIN_MARKING, 0, 0);
  HitTestPoint(point.x, point.y, nullptr);
  return effect;
}

bool CVedEdView::ScrollAtEdge(POINT point) {
  const platform::RECT client = ClientRect();
  CVedWpCtrl& engine = *geometry_.engine;
  if (client.right - client.left > kMinScrollWidth) {
    const bool left = point.x < client.left + kSideEdge;
    if (left || point.x > client.right - kSideEdge) {
      if (ScrollHorz(left ? kScrollLeft : kScrollRight, 0) != 0) {
        platform::SendMessage(platform::GetParent(m_hWnd), platform::WM_HSCROLL, 0, 0);
        platform::Sleep(kEdgePauseMs);
      }
      return true;
    }
  }
  if (client.bottom - client.top > kMinScrollHeight) {
    if (point.y < client.top + kFastEdge) {
      engine.EditCommand(WPC_MOVE, kMoveUp, kTwoLines);
    } else if (point.y < client.top + kSlowEdge) {
      engine.EditCommand(WPC_MOVE, kMoveUp, kOneLine);
      platform::Sleep(kEdgePauseMs);
    } else if (point.y > client.bottom - kFastEdge) {
      engine.EditCommand(WPC_MOVE, kMoveDown, kTwoLines);
    } else if (point.y > client.bottom - kSlowEdge) {
      engine.EditCommand(WPC_MOVE, kMoveDown, kOneLine);
      platform::Sleep(kEdgePauseMs);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

DROPEFFECT CVedEdView::OnDragOver(COleDataObject* data, uint32_t keys, POINT point) {
  if (inputBlocked_ != 0 || geometry_.engine == nullptr || AcceptsData(data) == 0) {
    return platform::DROPEFFECT_NONE;
  }
  const DROPEFFECT effect = EffectOfKeys(keys);
  if (effect == platform::DROPEFFECT_NONE) {
    lines_.HideCaret();
    return effect;
  }
  if (ScrollAtEdge(point)) return effect;
  CaretPoint page;
  if (HitTestPoint(point.x, point.y, &page) != kHitOnPage) return effect;
  CaretPoint cell = page;
  geometry_.engine->EditCommand(WPC_GET_CARET_RECT, kCellAtPoint, Pointer(&cell));
  if (cell.rect == lastDragCell_.rect && cell.page == lastDragCell_.page) return effect;
  CaretPoint adjusted = AdjustPoint(page);
  geometry_.engine->EditCommand(WPC_MOVE, kMoveToPoint, Pointer(&adjusted));
  lastDragCell_ = cell;
  return effect;
}

void CVedEdView::OnDragLeave() {
  if (inputBlocked_ != 0 || geometry_.engine == nullptr) return;
  geometry_.engine->EditCommand(WPC_END_MARKING, kMarkingCancel, kNoNotify);
  lastDragCell_ = CaretPoint{};
  lines_.HideCaret();
}

bool CVedEdView::InsertDropped(COleDataObject* data) {
  if (data->IsDataAvailable(clipboardFormat_) && DropFormat(data, clipboardFormat_) != 0) {
    return true;
  }
  if (DropFormat(data, platform::CF_TEXT) != 0) return true;
  // The drop caret of the cancelled drop goes with the redraw.
  platform::RedrawWindow(m_hWnd, nullptr, 0,
                         platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW);
  return false;
}

bool CVedEdView::OnDrop(COleDataObject* data, DROPEFFECT effect, POINT point) {
  if (inputBlocked_ != 0 || geometry_.engine == nullptr || AcceptsData(data) == 0) return false;
  CVedWpCtrl& engine = *geometry_.engine;
  if (InSelection(point)) {
    // Back onto the selection: nothing moves.
    engine.EditCommand(WPC_CLEAR_SELECTION, 0, 0);
    engine.EditCommand(WPC_END_MARKING, kMarkingKeep, kNoNotify);
    return false;
  }
  if (effect == platform::DROPEFFECT_COPY) {
    {
      NotificationsOff quiet(engine);
      engine.EditCommand(WPC_CLEAR_SELECTION, 0, 0);
      engine.EditCommand(WPC_END_MARKING, kMarkingKeep, kNoNotify);
    }
    return InsertDropped(data);
  }
  if (effect == platform::DROPEFFECT_MOVE && ownDrag_ != 0) {
    // The engine moves the marked range as one edit; the answer is false
    // either way, so that the source deletes nothing, and a drop that
    // moved nothing says so.
    if (engine.EditCommand(WPC_HAS_SELECTION, 0, 0) != 0) {
      engine.EditCommand(WPC_TRANSFER, kRecordUndo, kTransferMove);
      engine.EditCommand(WPC_END_MARKING, kMarkingKeep, kNoNotify);
    }
    return false;
  }
  if (effect == platform::DROPEFFECT_MOVE) {
    {
      NotificationsOff quiet(engine);
      engine.EditCommand(WPC_END_MARKING, kMarkingKeep, kNoNotify);
    }
    return InsertDropped(data);
  }
  engine.EditCommand(WPC_CLEAR_SELECTION, 0, 0);
  engine.EditCommand(WPC_END_MARKING, kMarkingKeep, kNoNotify);
  return false;
}
