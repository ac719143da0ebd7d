// Drops from other programs by the XDND protocol: every top-level window
// says it takes drops, and while another program drags over it the drop
// target registered for the window under the pointer is told as a drag of
// our own would tell it. Text arrives as UTF-8 and is offered as CF_TEXT
// in CP932; a registered format is offered when the source names it.
//
// Files dragged from a file manager (a text/uri-list) go instead to the
// window under the pointer, or the one it lies in, that takes dropped
// files (DragAcceptFiles): their local files are posted to it as
// WM_DROPFILES under the program's own paths, and it opens them rather
// than taking their names as text.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ole_drag.h"

namespace platform::x11 {

class XdndTarget : public DragData {
 public:
  explicit XdndTarget(Display* display);
  XdndTarget(const XdndTarget&) = delete;
  XdndTarget& operator=(const XdndTarget&) = delete;

  // Marks a top-level window as one that takes drops.
  void MarkAware(Window window) const;
  // Answers the protocol's messages; false for any other event.
  bool Handle(const XEvent& event);

  bool HasFormat(uint32_t format) const override;
  std::vector<uint32_t> Formats() const override;
  std::optional<std::vector<uint8_t>> Bytes(uint32_t format) const override;

 private:
  void Enter(const XClientMessageEvent& event);
  void Position(const XClientMessageEvent& event);
  void Leave();
  void Drop(const XClientMessageEvent& event);
  void Reply(Atom type, long accepted, Atom action) const;
  // The target under the root point, the point made its client's.
  COleDropTarget* TargetAt(POINT root, POINT* client) const;
  std::optional<Atom> TargetFor(uint32_t format) const;
  std::optional<std::string> Fetch(Atom target) const;
  bool OffersFiles() const;
  // Posts the dropped list's local files to the window that takes them;
  // false when none of them is a file the program can name.
  bool DropFiles();

  Display* display_;
  Window receiver_ = 0;  // our top-level window the drag is over
  Window source_ = 0;
  Time time_ = CurrentTime;
  std::vector<Atom> types_;
  COleDropTarget* target_ = nullptr;
  // The window that takes the files dragged over it, if it does.
  HWND fileWindow_ = kNoWindow;
  POINT point_{};
  DROPEFFECT effect_ = DROPEFFECT_NONE;
  Atom aware_;
  Atom enter_;
  Atom position_;
  Atom status_;
  Atom leave_;
  Atom drop_;
  Atom finished_;
  Atom selection_;
  Atom typeList_;
  Atom actionCopy_;
  Atom actionMove_;
  Atom utf8Text_;
  Atom utf8String_;
  Atom uriList_;
  Atom property_;
};

}  // namespace platform::x11
