/*
 * Receives XDND drags from other X clients and hands them to the program's own drop handling.
 * Handle passes XdndEnter, XdndPosition, XdndLeave and XdndDrop to their methods. Enter records
 * the source and its offered types; Position picks either a file-drop window (when text/uri-list
 * is offered) or a COleDropTarget, drives its enter, over and leave calls, and answers XdndStatus;
 * Drop delivers the data and answers XdndFinished. The object also serves as the data behind
 * COleDataObject: HasFormat, Formats and Bytes map clipboard formats onto offered atoms, and Fetch
 * pulls the bytes by selection conversion. These depend on source_, receiver_, time_ and types_,
 * so they work only between Enter and the end of Drop.
 */
#include "platform/x11/xdnd_target.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dropped_files.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "platform/x11/uri_list.h"

namespace platform::x11 {

namespace {

constexpr long kVersion = 5;
// XdndStatus: the drop would be taken; send positions inside too.
constexpr long kAccepts = 1;
// Asks the source to keep sending positions inside this window, since one window can hold several
// drop targets.
constexpr long kWantsPositions = 2;
// XdndEnter: more than three types, listed in the source's property.
constexpr long kMoreTypes = 1;
constexpr int kListedTypes = 3;
// l[2] holds x in the high 16 bits and y in the low 16: 0x00640028 gives (100, 40).
constexpr long kCoordinateMask = 0xFFFF;
// How long the source may take to hand the dropped data over.
constexpr uint32_t kPatienceMs = 2000;
constexpr uint32_t kPollMs = 10;
// Passing size - 1 keeps the last byte zero, so even a truncated name ends; a failure gives an
// empty name.
constexpr size_t kHostNameSize = 256;

std::string HostName() {
  char name[kHostNameSize] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

// Handed to IsConversion so only the SelectionNotify for this requestor and target leaves the
// queue.
struct Wanted {
  Window window;
  Atom target;
};

Bool IsConversion(Display*, XEvent* event, XPointer argument) {
  const auto& wanted = *reinterpret_cast<const Wanted*>(argument);
  return event->type == SelectionNotify && event->xselection.requestor == wanted.window &&
                 event->xselection.target == wanted.target
             ? True
             : False;
}

}  // namespace

// property_ is the property on receiver_ into which the source writes converted data.
XdndTarget::XdndTarget(Display* display)
    : display_(display),
      aware_(XInternAtom(display, "XdndAware", False)),
      enter_(XInternAtom(display, "XdndEnter", False)),
      position_(XInternAtom(display, "XdndPosition", False)),
      status_(XInternAtom(display, "XdndStatus", False)),
      leave_(XInternAtom(display, "XdndLeave", False)),
      drop_(XInternAtom(display, "XdndDrop", False)),
      finished_(XInternAtom(display, "XdndFinished", False)),
      selection_(XInternAtom(display, "XdndSelection", False)),
      typeList_(XInternAtom(display, "XdndTypeList", False)),
      actionCopy_(XInternAtom(display, "XdndActionCopy", False)),
      actionMove_(XInternAtom(display, "XdndActionMove", False)),
      utf8Text_(XInternAtom(display, "text/plain;charset=utf-8", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False)),
      uriList_(XInternAtom(display, "text/uri-list", False)),
      property_(XInternAtom(display, "LEXORA_DROP", False)) {}

// Sources look for this property holding a version, so each window that should take drags must be
// marked.
void XdndTarget::MarkAware(Window window) const {
  const long version = kVersion;
  XChangeProperty(display_, window, aware_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
}

// Returns true for all four messages, even those the methods then ignore because they come from
// another source.
bool XdndTarget::Handle(const XEvent& event) {
  if (event.type != ClientMessage) return false;
  const XClientMessageEvent& message = event.xclient;
  if (message.message_type == enter_) {
    Enter(message);
  } else if (message.message_type == position_) {
    Position(message);
  } else if (message.message_type == leave_) {
    Leave();
  } else if (message.message_type == drop_) {
    Drop(message);
  } else {
    return false;
  }
  return true;
}

void XdndTarget::Enter(const XClientMessageEvent& event) {
  // Ending any current drag first means a second XdndEnter closes the previous target's drag.
  Leave();
  // The window that got XdndEnter becomes the requestor for Fetch and is named in every reply.
  receiver_ = event.window;
  source_ = static_cast<Window>(event.data.l[0]);
  types_.clear();
  // Without the more-types bit, up to three types sit in l[2] to l[4], and None slots are skipped.
  if ((event.data.l[1] & kMoreTypes) == 0) {
    for (int i = 0; i < kListedTypes; ++i) {
      if (event.data.l[2 + i] != None) types_.push_back(static_cast<Atom>(event.data.l[2 + i]));
    }
    return;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // With the bit set, the full list comes from the source's XdndTypeList; if the read fails,
  // types_ stays empty and no format is offered.
  if (XGetWindowProperty(display_, source_, typeList_, 0, 0x1000, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    types_.assign(atoms, atoms + count);
  }
  if (data != nullptr) XFree(data);
}

// client is written only when a target is found.
COleDropTarget* XdndTarget::TargetAt(POINT root, POINT* client) const {
  COleDropTarget* target = FindDropTarget(WindowFromPoint(root));
  if (target != nullptr) {
    *client = root;
    ScreenToClient(target->Window(), client);
  }
  return target;
}

void XdndTarget::Position(const XClientMessageEvent& event) {
  // Positions from any window other than the recorded source are ignored.
  if (static_cast<Window>(event.data.l[0]) != source_) return;
  const POINT root{static_cast<int32_t>((event.data.l[2] >> 16) & kCoordinateMask),
                   static_cast<int32_t>(event.data.l[2] & kCoordinateMask)};
  time_ = static_cast<Time>(event.data.l[3]);
  // Files go to the window that takes them, and only while it is not
  // disabled under a dialog.
  const HWND fileWindow = OffersFiles() ? FileDropWindowOf(WindowFromPoint(root)) : kNoWindow;
  if (fileWindow != kNoWindow) {
    // Moving onto a file window ends the drag on the previous OLE target.
    if (target_ != nullptr) target_->OnDragLeave();
    target_ = nullptr;
    fileWindow_ = fileWindow;
    point_ = root;
    ScreenToClient(fileWindow, &point_);
    // A disabled top-level window, such as one under a modal dialog, refuses the drop. Positions
    // are still requested, so acceptance can return once it is enabled.
    effect_ = IsWindowEnabled(GetAncestor(fileWindow, GA_ROOT)) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    Reply(status_, (effect_ != DROPEFFECT_NONE ? kAccepts : 0) | kWantsPositions,
          effect_ != DROPEFFECT_NONE ? actionCopy_ : None);
    return;
  }
  fileWindow_ = kNoWindow;
  POINT client{};
  COleDropTarget* target = TargetAt(root, &client);
  // A fresh data object wraps this target for each position.
  COleDataObject data(this);
  if (target != target_) {
    if (target_ != nullptr) target_->OnDragLeave();
    target_ = target;
    effect_ = target_ != nullptr ? target_->OnDragEnter(&data, 0, client) : DROPEFFECT_NONE;
  } else if (target_ != nullptr) {
    effect_ = target_->OnDragOver(&data, 0, client);
  }
  point_ = client;
  const bool accepts = effect_ != DROPEFFECT_NONE;
  // Only DROPEFFECT_COPY maps to the copy action; any other accepted effect is reported as move.
  Reply(status_, (accepts ? kAccepts : 0) | kWantsPositions,
        !accepts ? None : (effect_ == DROPEFFECT_COPY ? actionCopy_ : actionMove_));
}

// Runs on XdndLeave and before each Enter; it keeps source_ and types_, which Drop and the next
// Enter reset.
void XdndTarget::Leave() {
  if (target_ != nullptr) target_->OnDragLeave();
  target_ = nullptr;
  fileWindow_ = kNoWindow;
  effect_ = DROPEFFECT_NONE;
}

void XdndTarget::Drop(const XClientMessageEvent& event) {
  if (static_cast<Window>(event.data.l[0]) != source_) return;
  // The drop's timestamp becomes time_, which Fetch passes to XConvertSelection.
  time_ = static_cast<Time>(event.data.l[2]);
  bool taken = false;
  if (fileWindow_ != kNoWindow && effect_ != DROPEFFECT_NONE) {
    taken = DropFiles();
    fileWindow_ = kNoWindow;
  } else if (target_ != nullptr && effect_ != DROPEFFECT_NONE) {
    COleDataObject data(this);
    COleDropTarget* target = target_;
    // target_ is cleared before OnDrop so no later Leave sends OnDragLeave to a target that has
    // already taken the drop.
    target_ = nullptr;
    taken = target->OnDrop(&data, effect_, point_);
  } else {
    Leave();
  }
  // XdndFinished is sent even when nothing was taken. Clearing source_ afterwards makes further
  // positions from that source ignored until a new Enter.
  Reply(finished_, taken ? kAccepts : 0,
        !taken ? None : (effect_ == DROPEFFECT_COPY ? actionCopy_ : actionMove_));
  effect_ = DROPEFFECT_NONE;
  source_ = 0;
  types_.clear();
}

// l[0] names receiver_ and the action goes in l[4]; XdndFinished also carries it in l[2].
void XdndTarget::Reply(Atom type, long accepted, Atom action) const {
  XEvent reply{};
  reply.xclient.type = ClientMessage;
  reply.xclient.display = display_;
  reply.xclient.window = source_;
  reply.xclient.message_type = type;
  reply.xclient.format = 32;
  reply.xclient.data.l[0] = static_cast<long>(receiver_);
  reply.xclient.data.l[1] = accepted;
  reply.xclient.data.l[4] = static_cast<long>(action);
  if (type == finished_) reply.xclient.data.l[2] = static_cast<long>(action);
  XSendEvent(display_, source_, False, NoEventMask, &reply);
  XFlush(display_);
}

bool XdndTarget::OffersFiles() const {
  return std::find(types_.begin(), types_.end(), uriList_) != types_.end();
}

bool XdndTarget::DropFiles() {
  const std::optional<std::string> list = Fetch(uriList_);
  // A window destroyed while the list was being fetched gets nothing.
  if (!list || !IsWindow(fileWindow_)) return false;
  std::vector<std::string> paths;
  // Only files on this host are kept, and each must convert to a path the program can open.
  for (const std::string& file : LocalFilesOf(*list, HostName())) {
    // A file without a name in the program's code page cannot be opened.
    if (std::optional<std::string> path = SystemPath(file)) paths.push_back(std::move(*path));
  }
  const HDROP drop = MakeDroppedFiles(paths, point_);
  if (drop == kNullGlobal) return false;
  if (!PostMessage(fileWindow_, WM_DROPFILES, drop, 0)) {
    // If posting fails, the handle is freed here because the window will never receive it.
    DragFinish(drop);
    return false;
  }
  return true;
}

std::optional<Atom> XdndTarget::TargetFor(uint32_t format) const {
  const auto offered = [&](Atom atom) {
    return std::find(types_.begin(), types_.end(), atom) != types_.end();
  };
  // CF_TEXT maps to the first offered text atom, preferring text/plain;charset=utf-8 over
  // UTF8_STRING.
  if (format == CF_TEXT) {
    for (Atom atom : {utf8Text_, utf8String_}) {
      if (offered(atom)) return atom;
    }
    return std::nullopt;
  }
  const std::string name = ClipboardFormatName(format);
  if (name.empty()) return std::nullopt;
  // The lookup uses only_if_exists True, so asking about a format never creates an atom.
  const Atom atom = XInternAtom(display_, name.c_str(), True);
  if (atom == None || !offered(atom)) return std::nullopt;
  return atom;
}

bool XdndTarget::HasFormat(uint32_t format) const { return TargetFor(format).has_value(); }

std::vector<uint32_t> XdndTarget::Formats() const {
  std::vector<uint32_t> formats;
  // CF_TEXT comes first, and the loop skips it so it is not listed twice.
  if (HasFormat(CF_TEXT)) formats.push_back(CF_TEXT);
  for (Atom type : types_) {
    char* name = XGetAtomName(display_, type);
    if (name == nullptr) continue;
    const uint32_t format = FindClipboardFormat(name);
    XFree(name);
    if (format != 0 && format != CF_TEXT) formats.push_back(format);
  }
  return formats;
}

std::optional<std::vector<uint8_t>> XdndTarget::Bytes(uint32_t format) const {
  const std::optional<Atom> target = TargetFor(format);
  if (!target) return std::nullopt;
  std::optional<std::string> bytes = Fetch(*target);
  if (!bytes) return std::nullopt;
  if (format == CF_TEXT) {
    // Text arrives as UTF-8 and goes to the program in Shift-JIS; a failed conversion gives no
    // data.
    bytes = Utf8ToSjis(*bytes);
    if (!bytes) return std::nullopt;
  }
  return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// Asks the source for the data and waits for it, leaving other events queued.
std::optional<std::string> XdndTarget::Fetch(Atom target) const {
  // The conversion lands in property_ on receiver_, stamped with the drop's time.
  XConvertSelection(display_, selection_, target, property_, receiver_, time_);
  XFlush(display_);
  Wanted wanted{receiver_, target};
  XEvent event;
  const uint32_t start = GetTickCount();
  const int descriptor = ConnectionNumber(display_);
  while (XCheckIfEvent(display_, &event, IsConversion, reinterpret_cast<XPointer>(&wanted)) ==
         False) {
    // The source gets kPatienceMs in all; in the meantime the loop waits up to kPollMs at a time
    // for the connection to become readable.
    if (GetTickCount() - start >= kPatienceMs) return std::nullopt;
    ProcessClock().WaitForEvents(kPollMs, [descriptor](int timeout) {
      pollfd readable{descriptor, POLLIN, 0};
      poll(&readable, 1, timeout);
    });
  }
  // A property of None in the notify means the source refused the conversion.
  if (event.xselection.property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> bytes;
  // Delete is True, so the property is removed once read; data is kept only in 8-bit format.
  if (XGetWindowProperty(display_, receiver_, property_, 0, 0x7FFFFFF, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    bytes = std::string(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return bytes;
}

}  // namespace platform::x11
