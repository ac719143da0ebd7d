// Our drags into other programs by the XDND protocol: over a window of
// another program that takes drops, that program is told of the drag and
// the drop, and asks for the data, which goes as UTF-8 text made from
// CF_TEXT in CP932 or, for another instance of this program, in each
// registered format under its name. What was dragged stays where it was.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ole_drag.h"

namespace platform::x11 {

class XdndSource {
 public:
  explicit XdndSource(Display* display);
  ~XdndSource();
  XdndSource(const XdndSource&) = delete;
  XdndSource& operator=(const XdndSource&) = delete;

  // The effect the program under the root point said it would carry out.
  DROPEFFECT Over(const DragData& data, POINT root, DROPEFFECT allowed);
  void Leave();
  // The effect the program carried out; none when it refused or did not
  // answer in time.
  DROPEFFECT Drop();
  // Answers the protocol's replies and the requests for the data; false
  // for any other event.
  bool Handle(const XEvent& event);

 private:
  // The window under the root point that takes drops; 0 for none.
  Window AwareWindowAt(POINT root) const;
  void Send(Window to, Atom type, long l1, long l2, long l3, long l4) const;
  void Answer(const XSelectionRequestEvent& request) const;
  std::optional<std::string> Convert(Atom target) const;
  // The registered format offered under the target's name.
  std::optional<uint32_t> RegisteredFormatOf(Atom target) const;
  std::vector<Atom> Types() const;
  DROPEFFECT EffectOf(Atom action) const;
  // Answers the protocol's traffic until `done` holds; false when the
  // other program took too long.
  bool AwaitProtocol(const std::function<bool()>& done);

  Display* display_;
  Window window_;  // owns XdndSelection while a drag runs
  const DragData* data_ = nullptr;
  Window target_ = 0;
  bool accepted_ = false;
  bool statusPending_ = false;
  Atom action_ = None;
  bool finished_ = false;
  bool finishedAccepted_ = false;
  Atom aware_;
  Atom enter_;
  Atom position_;
  Atom status_;
  Atom leave_;
  Atom drop_;
  Atom finishedType_;
  Atom selection_;
  Atom actionCopy_;
  Atom actionMove_;
  Atom utf8Text_;
  Atom utf8String_;
  Atom targets_;
  Atom typeList_;
};

}  // namespace platform::x11
