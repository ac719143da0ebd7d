// Drag and drop in the shape of OLE's: a data source that caches blocks
// by format and runs the drag, drop targets registered per window that are
// told as the pointer enters, moves over, leaves and drops, and the data
// object through which a target reads what is offered.
//
// DoDragDrop runs a nested loop over the calling thread's windows: the
// mouse is captured, the target is the registered window under the
// pointer or its nearest registered ancestor, Esc or the right button
// cancels, and the left button's release drops.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file.h"
#include "platform/global_memory.h"
#include "platform/windef.h"
#include "platform/window_message.h"

namespace platform {

using DROPEFFECT = uint32_t;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

// The Alt key in a drag's key state, beside MK_SHIFT and MK_CONTROL.
inline constexpr uint32_t MK_ALT = 0x0020;

// What a drag offers: the bytes of each format it carries.
class DragData {
 public:
  virtual ~DragData() = default;
  virtual bool HasFormat(uint32_t format) const = 0;
  // Every format offered, CF_TEXT and the registered ones.
  virtual std::vector<uint32_t> Formats() const = 0;
  // nullopt when the format is not offered or cannot be read.
  virtual std::optional<std::vector<uint8_t>> Bytes(uint32_t format) const = 0;
};

// The target's view of what is dragged over it.
class COleDataObject {
 public:
  explicit COleDataObject(const DragData* data = nullptr) : data_(data) {}
  bool IsDataAvailable(uint32_t format) const {
    return data_ != nullptr && data_->HasFormat(format);
  }
  // A file over a copy of the format's bytes; null when it is not offered.
  std::unique_ptr<CFile> GetFileData(uint32_t format) const;

 private:
  const DragData* data_;
};

class COleDataSource : public DragData {
 public:
  COleDataSource() = default;
  ~COleDataSource() override;
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Takes the block; a block cached before for the format is freed.
  void CacheGlobalData(uint32_t format, HGLOBAL block);
  bool HasFormat(uint32_t format) const override;
  std::vector<uint32_t> Formats() const override;
  std::optional<std::vector<uint8_t>> Bytes(uint32_t format) const override;
  bool IsEmpty() const { return blocks_.empty(); }

  // Runs the drag until a drop or a cancellation. The drag begins when
  // the pointer leaves `startRect` (screen coordinates; none: at once);
  // released inside it, nothing was dragged. The answer is the effect the
  // target carried out, DROPEFFECT_NONE when it refused or nothing was
  // dropped.
  DROPEFFECT DoDragDrop(DROPEFFECT allowed, const RECT* startRect);
  // Frees the cached blocks.
  void Release();

 private:
  std::map<uint32_t, HGLOBAL> blocks_;
};

// A window's drop target. The points are the window's client coordinates;
// `keys` holds the MK_* bits with MK_ALT.
class COleDropTarget {
 public:
  COleDropTarget() = default;
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // One target a window; false when the window already has one.
  bool Register(HWND window);
  void Revoke();
  HWND Window() const { return window_; }

  virtual DROPEFFECT OnDragEnter(COleDataObject* data, uint32_t keys, POINT point) = 0;
  virtual DROPEFFECT OnDragOver(COleDataObject* data, uint32_t keys, POINT point) = 0;
  virtual void OnDragLeave() = 0;
  virtual bool OnDrop(COleDataObject* data, DROPEFFECT effect, POINT point) = 0;

 private:
  HWND window_ = kNoWindow;
};

// The registered target of the window or of its nearest ancestor with one.
COleDropTarget* FindDropTarget(HWND window);

}  // namespace platform
