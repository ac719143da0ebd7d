/*
 * Drives the sending side of an XDND drag from this program into other X clients. Over is called
 * on each pointer move. When the window under the pointer changes, it leaves the old window, makes
 * the hidden window own XdndSelection, publishes the offered types and sends XdndEnter, then it
 * sends XdndPosition. XdndStatus and XdndFinished replies, and the other program's data requests,
 * come back through Handle, which updates accepted_, action_ and the finished flags. Drop waits
 * for the pending status through AwaitProtocol, sends XdndDrop, and serves Answer until
 * XdndFinished arrives. The DragData given to Over must stay alive until Drop returns, because
 * data_ points at it.
 */
#include "platform/x11/xdnd_source.h"

#include <X11/Xatom.h>
#include <poll.h>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/sjis.h"

namespace platform::x11 {

namespace {

// The version goes into the top byte of XdndEnter's second long: 5 << 24 is 0x05000000, and
// kMoreTypes sets bit 0 when more than kListedTypes types are offered.
constexpr long kVersion = 5;
constexpr long kVersionShift = 24;
constexpr long kMoreTypes = 1;
constexpr size_t kListedTypes = 3;
constexpr long kAccepted = 1;
// Position packs x into the high 16 bits and y into the low 16 bits: the point (100, 40) becomes
// (100 << 16) | 40 = 6553640.
constexpr int kCoordinateShift = 16;
// Windows below the root searched for one that takes drops.
constexpr int kSearchDepth = 8;
// How long the other program may take to finish a drop.
constexpr uint32_t kPatienceMs = 2000;
constexpr uint32_t kPollMs = 10;

// Passed through XPointer to IsDropTraffic, so XCheckIfEvent removes only drop traffic from the
// queue.
struct Awaited {
  Atom status;
  Atom finished;
  Atom selection;
};

// Matches requests for XdndSelection and XdndStatus or XdndFinished messages; every other event
// stays queued for the program's normal loop.
Bool IsDropTraffic(Display*, XEvent* event, XPointer argument) {
  const auto& awaited = *reinterpret_cast<const Awaited*>(argument);
  if (event->type == SelectionRequest) {
    return event->xselectionrequest.selection == awaited.selection ? True : False;
  }
  const bool protocol =
      event->type == ClientMessage && (event->xclient.message_type == awaited.finished ||
                                       event->xclient.message_type == awaited.status);
  return protocol ? True : False;
}

// Text as another program takes it: up to the first zero.
std::string_view TextOf(const std::vector<uint8_t>& bytes) {
  // With no zero byte, find returns npos and substr keeps the whole buffer; an empty vector gives
  // an empty view.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.substr(0, text.find('\0'));
}

}  // namespace

// window_ is an unmapped 1x1 child of the root. It identifies the source in data.l[0] of every
// message, owns XdndSelection and holds XdndTypeList.
XdndSource::XdndSource(Display* display)
    : display_(display),
      window_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
      aware_(XInternAtom(display, "XdndAware", False)),
      enter_(XInternAtom(display, "XdndEnter", False)),
      position_(XInternAtom(display, "XdndPosition", False)),
      status_(XInternAtom(display, "XdndStatus", False)),
      leave_(XInternAtom(display, "XdndLeave", False)),
      drop_(XInternAtom(display, "XdndDrop", False)),
      finishedType_(XInternAtom(display, "XdndFinished", False)),
      selection_(XInternAtom(display, "XdndSelection", False)),
      actionCopy_(XInternAtom(display, "XdndActionCopy", False)),
      actionMove_(XInternAtom(display, "XdndActionMove", False)),
      utf8Text_(XInternAtom(display, "text/plain;charset=utf-8", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      typeList_(XInternAtom(display, "XdndTypeList", False)) {}

XdndSource::~XdndSource() { XDestroyWindow(display_, window_); }

// Walks down from the root one level at a time, asking which child of `at` holds the point. It
// answers 0 when the point lies on no child, when translation fails, or when kSearchDepth levels
// hold no XdndAware window.
Window XdndSource::AwareWindowAt(POINT root) const {
  Window at = DefaultRootWindow(display_);
  for (int depth = 0; depth < kSearchDepth; ++depth) {
    Window child = None;
    int x = 0;
    int y = 0;
    if (!XTranslateCoordinates(display_, DefaultRootWindow(display_), at, root.x, root.y, &x, &y,
                               &child) ||
        child == None) {
      return 0;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Only one long is read; an absent property or one of another type yields count 0, so the
    // window is not taken.
    const bool aware = XGetWindowProperty(display_, child, aware_, 0, 1, False, XA_ATOM, &type,
                                          &format, &count, &after, &value) == Success &&
                       value != nullptr && count == 1;
    if (value != nullptr) XFree(value);
    if (aware) return child;
    at = child;
  }
  return 0;
}

// Text first, then each registered format under its name, which another
// instance of the program knows.
std::vector<Atom> XdndSource::Types() const {
  // XdndEnter carries only the first three types, so the text atoms go first. A format whose name
  // comes back empty is not offered.
  std::vector<Atom> types;
  if (data_ == nullptr) return types;
  if (data_->HasFormat(CF_TEXT)) {
    types.push_back(utf8Text_);
    types.push_back(utf8String_);
  }
  for (uint32_t format : data_->Formats()) {
    const std::string name = ClipboardFormatName(format);
    if (!name.empty()) types.push_back(XInternAtom(display_, name.c_str(), False));
  }
  return types;
}

// Interning with only_if_exists True keeps lookups from creating atoms, and a name never interned
// cannot match the target.
std::optional<uint32_t> XdndSource::RegisteredFormatOf(Atom target) const {
  if (data_ == nullptr) return std::nullopt;
  for (uint32_t format : data_->Formats()) {
    const std::string name = ClipboardFormatName(format);
    if (!name.empty() && XInternAtom(display_, name.c_str(), True) == target) return format;
  }
  return std::nullopt;
}

// data.l[0] always carries window_. The flush sends the message at once instead of leaving it in
// Xlib's buffer.
void XdndSource::Send(Window to, Atom type, long l1, long l2, long l3, long l4) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display_;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(window_);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display_, to, False, NoEventMask, &event);
  XFlush(display_);
}

// Any action other than move, None included, counts as copy; callers check accepted_ first.
DROPEFFECT XdndSource::EffectOf(Atom action) const {
  return action == actionMove_ ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

DROPEFFECT XdndSource::Over(const DragData& data, POINT root, DROPEFFECT allowed) {
  data_ = &data;
  const Window target = AwareWindowAt(root);
  // Entering a new window: a target of 0 or an empty type list leaves target_ at 0 and answers
  // DROPEFFECT_NONE.
  if (target != target_) {
    Leave();
    data_ = &data;
    target_ = target;
    if (target_ == 0) return DROPEFFECT_NONE;
    const std::vector<Atom> types = Types();
    if (types.empty()) {
      target_ = 0;
      return DROPEFFECT_NONE;
    }
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    XChangeProperty(display_, window_, typeList_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()),
                    static_cast<int>(types.size()));
    // Unused slots stay None, which the receiver skips.
    long listed[kListedTypes] = {None, None, None};
    for (size_t i = 0; i < types.size() && i < kListedTypes; ++i) {
      listed[i] = static_cast<long>(types[i]);
    }
    Send(target_, enter_,
         (kVersion << kVersionShift) | (types.size() > kListedTypes ? kMoreTypes : 0), listed[0],
         listed[1], listed[2]);
  }
  // What goes into another program is copied: nothing is deleted here.
  const Atom action = (allowed & DROPEFFECT_COPY) != 0 ? actionCopy_ : actionMove_;
  Send(target_, position_, 0, (static_cast<long>(root.x) << kCoordinateShift) | root.y, CurrentTime,
       static_cast<long>(action));
  // The answer to this position arrives later, so the effect returned below reflects the previous
  // status.
  statusPending_ = true;
  return accepted_ ? EffectOf(action_) : DROPEFFECT_NONE;
}

void XdndSource::Leave() {
  if (target_ != 0) Send(target_, leave_, 0, 0, 0, 0);
  target_ = 0;
  accepted_ = false;
  statusPending_ = false;
  action_ = None;
}

// Each pass handles one matching event through Handle and loops. When no event matches, it gives
// up once kPatienceMs have passed since the start, or otherwise waits up to kPollMs for the
// connection to become readable. It answers false on timeout and true once done() holds.
bool XdndSource::AwaitProtocol(const std::function<bool()>& done) {
  Awaited awaited{status_, finishedType_, selection_};
  const uint32_t start = GetTickCount();
  const int descriptor = ConnectionNumber(display_);
  while (!done()) {
    XEvent event;
    if (XCheckIfEvent(display_, &event, IsDropTraffic, reinterpret_cast<XPointer>(&awaited))) {
      Handle(event);
      continue;
    }
    if (GetTickCount() - start >= kPatienceMs) return false;
    ProcessClock().WaitForEvents(kPollMs, [descriptor](int timeout) {
      pollfd readable{descriptor, POLLIN, 0};
      poll(&readable, 1, timeout);
    });
  }
  return true;
}

DROPEFFECT XdndSource::Drop() {
  if (target_ == 0) return DROPEFFECT_NONE;
  // The release may come before the answer to the last position.
  if (!AwaitProtocol([this] { return !statusPending_; }) || !accepted_) {
    Leave();
    data_ = nullptr;
    return DROPEFFECT_NONE;
  }
  // Reset first so that a finish left over from an earlier drop cannot end the wait at once.
  finished_ = false;
  finishedAccepted_ = false;
  Send(target_, drop_, 0, CurrentTime, 0, 0);
  // The other program asks for the data and then says it is done.
  AwaitProtocol([this] { return finished_; });
  const DROPEFFECT effect = finished_ && finishedAccepted_ ? EffectOf(action_) : DROPEFFECT_NONE;
  // No XdndLeave follows a drop; the state is cleared directly.
  target_ = 0;
  accepted_ = false;
  data_ = nullptr;
  return effect;
}

bool XdndSource::Handle(const XEvent& event) {
  if (event.type == SelectionRequest && event.xselectionrequest.selection == selection_) {
    Answer(event.xselectionrequest);
    return true;
  }
  if (event.type != ClientMessage) return false;
  const XClientMessageEvent& message = event.xclient;
  if (message.message_type == status_) {
    // A status from a window other than the current target is consumed but changes nothing, so a
    // late reply from the previous window cannot set accepted_.
    if (static_cast<Window>(message.data.l[0]) == target_) {
      accepted_ = (message.data.l[1] & kAccepted) != 0;
      action_ = static_cast<Atom>(message.data.l[4]);
      statusPending_ = false;
    }
    return true;
  }
  if (message.message_type == finishedType_) {
    finished_ = true;
    finishedAccepted_ = (message.data.l[1] & kAccepted) != 0;
    // The action in l[2] replaces the one from the last status; None keeps the status action.
    if (message.data.l[2] != None) action_ = static_cast<Atom>(message.data.l[2]);
    return true;
  }
  return false;
}

// Registered formats are sent as their raw bytes. Both text atoms get CF_TEXT cut at its first
// zero and converted from Shift-JIS to UTF-8.
std::optional<std::string> XdndSource::Convert(Atom target) const {
  if (data_ == nullptr) return std::nullopt;
  if (const std::optional<uint32_t> format = RegisteredFormatOf(target)) {
    const std::optional<std::vector<uint8_t>> bytes = data_->Bytes(*format);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }
  if (target != utf8Text_ && target != utf8String_) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = data_->Bytes(CF_TEXT);
  if (!bytes) return std::nullopt;
  return SjisToUtf8(TextOf(*bytes));
}

void XdndSource::Answer(const XSelectionRequestEvent& request) const {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;
  // A request naming no property receives its data under the target atom.
  const Atom property = request.property != None ? request.property : request.target;
  // The TARGETS answer lists every offered type and TARGETS itself.
  if (request.target == targets_) {
    std::vector<Atom> types = Types();
    types.push_back(targets_);
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()),
                    static_cast<int>(types.size()));
    reply.xselection.property = property;
  } else if (const std::optional<std::string> text = Convert(request.target)) {
    XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text->data()),
                    static_cast<int>(text->size()));
    reply.xselection.property = property;
  }
  // A reply whose property is still None tells the requestor that the conversion was refused.
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

}  // namespace platform::x11
