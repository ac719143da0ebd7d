/*
 * Serves the CLIPBOARD selection to other programs and reads theirs, synchronously. As owner,
 * Handle passes requests to Answer, which converts the program's clipboard through Convert and
 * writes it with Send, splitting large content into INCR pieces that SendNext releases as the
 * requestor deletes each. As requestor, Fetch asks through Request, waits for the owner's notice
 * with Await for up to kPatienceMs a step, and reads with TakeProperty, collecting INCR pieces in
 * FetchIncrements. Text crosses between the program's CP932 and UTF-8 or Latin-1.
 */
#include "platform/x11/clipboard_selection.h"

#include <poll.h>

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "platform/window_message.h"

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

namespace platform::x11 {

namespace {

// Bits per property item, as XChangeProperty and XGetWindowProperty count them.
constexpr int kByteFormat = 8;
constexpr int kAtomFormat = 32;
// How long the owner of the selection has to answer each step.
constexpr uint32_t kPatienceMs = 2000;
// How long each poll in Await lasts before the patience is checked again.
constexpr uint32_t kPollMs = 10;
// A ChangeProperty request's own bytes besides the data.
constexpr size_t kPropertyRequestHeader = 24;
constexpr size_t kBytesPerUnit = 4;
// The length asked of XGetWindowProperty to read a property whole, in 32-bit units.
constexpr long kWholeProperty = 0x1FFFFFFF;
constexpr uint32_t kLatin1Last = 0xFF;
constexpr char kUnrepresentable = '?';
// Our window's property that owners write their answers to.
constexpr char kReceivedProperty[] = "LEXORA_CLIPBOARD";
// The targets that carry plain text.
constexpr char kUtf8StringTarget[] = "UTF8_STRING";
constexpr char kStringTarget[] = "STRING";
constexpr char kTextTarget[] = "TEXT";
// A new owner, the owner's window destroyed or its client gone: each makes cached target names
// stale.
constexpr unsigned long kOwnerChanges = XFixesSetSelectionOwnerNotifyMask |
                                        XFixesSelectionWindowDestroyNotifyMask |
                                        XFixesSelectionClientCloseNotifyMask;
// Selected on a requestor's window during an INCR transfer: property deletes release the next
// piece, DestroyNotify ends its transfers.
constexpr long kRequestorEvents = PropertyChangeMask | StructureNotifyMask;

// The text up to its terminating zero.
std::string_view TextOf(const std::string& bytes) {
  return std::string_view(bytes).substr(0, bytes.find('\0'));
}

// STRING is Latin-1: characters beyond it become a question mark.
std::string Utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the sequence length; only two-byte sequences are decoded. "é" as C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9; a three-byte one such as the euro sign becomes '?'. A
    // sequence cut short at the end also gives '?', and i then passes the end, ending the loop.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1) {
      latin1 += static_cast<char>(lead);
    } else if (length == 2 && i + 1 < utf8.size()) {
      const uint32_t code = ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(utf8[i + 1]) & 0x3Fu);
      latin1 += code <= kLatin1Last ? static_cast<char>(code) : kUnrepresentable;
    } else {
      latin1 += kUnrepresentable;
    }
    i += length;
  }
  return latin1;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  for (const char c : latin1) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      // Code points 0x80 to 0xFF take two bytes: 0xE9 gives C3 A9.
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

// What Await looks for, passed to IsWanted through XCheckIfEvent's pointer.
struct Wanted {
  Window window;
  int type;
  Atom atom;
};

Bool IsWanted(Display*, XEvent* event, XPointer argument) {
  const auto& wanted = *reinterpret_cast<const Wanted*>(argument);
  if (event->type != wanted.type) return False;
  // A late answer to a request given up on names another target.
  if (wanted.type == SelectionNotify)
    return event->xselection.requestor == wanted.window && event->xselection.target == wanted.atom
               ? True
               : False;
  // Only new values count; the deletes our own reads cause are skipped.
  return event->xproperty.window == wanted.window && event->xproperty.atom == wanted.atom &&
                 event->xproperty.state == PropertyNewValue
             ? True
             : False;
}

}  // namespace

// Creates a 1×1 unmapped window that is both owner and requestor, and interns the atoms it uses.
ClipboardSelection::ClipboardSelection(Display* display)
    : display_(display),
      window_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      utf8String_(XInternAtom(display, kUtf8StringTarget, False)),
      text_(XInternAtom(display, kTextTarget, False)),
      incr_(XInternAtom(display, "INCR", False)),
      received_(XInternAtom(display, kReceivedProperty, False)) {
  // New-value notices on our property carry the answers and INCR pieces Await looks for.
  XSelectInput(display, window_, PropertyChangeMask);
  int fixesEvents = 0;
  int fixesErrors = 0;
  // Without XFixes, ownerChangeEvent_ stays 0 and target names are fetched on every look.
  if (XFixesQueryExtension(display, &fixesEvents, &fixesErrors) == True) {
    XFixesSelectSelectionInput(display, window_, clipboard_, kOwnerChanges);
    ownerChangeEvent_ = fixesEvents + XFixesSelectionNotify;
  }
}

ClipboardSelection::~ClipboardSelection() { XDestroyWindow(display_, window_); }

void ClipboardSelection::Take() {
  XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
  // The owner is read back, as the server may not have granted the selection.
  owns_ = XGetSelectionOwner(display_, clipboard_) == window_;
  // Target names cached from the previous owner no longer hold.
  targetNames_.reset();
}

bool ClipboardSelection::Handle(const XEvent& event) {
  // True means the event was the selection's and needs no other handling.
  if (ownerChangeEvent_ != 0 && event.type == ownerChangeEvent_) {
    targetNames_.reset();
    return true;
  }
  switch (event.type) {
    case SelectionClear:
      if (event.xselectionclear.window != window_) return false;
      if (event.xselectionclear.selection == clipboard_) owns_ = false;
      return true;
    case SelectionRequest:
      if (event.xselectionrequest.owner != window_) return false;
      Answer(event.xselectionrequest);
      return true;
    case PropertyNotify:
      // Notices on our own window serve a fetch, which takes them from the queue itself; others
      // reaching here are consumed.
      if (event.xproperty.window == window_) return true;
      // On a requestor's window only a delete releases the next INCR piece.
      if (event.xproperty.state != PropertyDelete) return false;
      SendNext(event.xproperty);
      return true;
    case DestroyNotify:
      return Abandon(event.xdestroywindow.window);
    default:
      return false;
  }
}

void ClipboardSelection::Answer(const XSelectionRequestEvent& request) {
  // Clients of the oldest convention name no property: the target's own.
  const Atom property = request.property == None ? request.target : request.property;
  // Refused requests (not owner, another selection, no conversion) still get a notice, with
  // property None, so the requestor stops waiting.
  bool answered = false;
  if (owns_ && request.selection == clipboard_) {
    if (request.target == targets_) {
      answered = AnswerTargets(request.requestor, property);
    } else if (const std::optional<Typed> content = Convert(request.target)) {
      Send(request.requestor, property, *content);
      answered = true;
    }
  }
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = request.requestor;
  notify.xselection.selection = request.selection;
  notify.xselection.target = request.target;
  notify.xselection.property = answered ? property : None;
  notify.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
  XFlush(display_);
}

bool ClipboardSelection::AnswerTargets(Window requestor, Atom property) {
  // TARGETS lists itself first; CF_TEXT stands for three text targets, other formats for targets
  // of their registered names, unnamed ones for none.
  std::vector<Atom> targets{targets_};
  for (const uint32_t format : ClipboardFormats()) {
    if (format == CF_TEXT) {
      targets.insert(targets.end(), {utf8String_, XA_STRING, text_});
      continue;
    }
    const std::string name = ClipboardFormatName(format);
    if (!name.empty()) targets.push_back(XInternAtom(display_, name.c_str(), False));
  }
  XChangeProperty(display_, requestor, property, XA_ATOM, kAtomFormat, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(targets.data()),
                  static_cast<int>(targets.size()));
  return true;
}

std::optional<ClipboardSelection::Typed> ClipboardSelection::Convert(Atom target) const {
  // CF_TEXT's bytes up to their first zero are CP932, converted to UTF-8; STRING gets them as
  // Latin-1, while UTF8_STRING and TEXT get UTF-8 typed as UTF8_STRING.
  if (target == utf8String_ || target == XA_STRING || target == text_) {
    const std::optional<std::string> text = ClipboardBytes(CF_TEXT);
    if (!text) return std::nullopt;
    const std::optional<std::string> utf8 = SjisToUtf8(TextOf(*text));
    if (!utf8) return std::nullopt;
    if (target == XA_STRING) return Typed{XA_STRING, Utf8ToLatin1(*utf8)};
    return Typed{utf8String_, *utf8};
  }
  char* name = XGetAtomName(display_, target);
  if (name == nullptr) return std::nullopt;
  const std::string targetName(name);
  XFree(name);
  // Other targets match a registered format by name; CF_TEXT is left out here.
  for (const uint32_t format : ClipboardFormats()) {
    if (format == CF_TEXT || ClipboardFormatName(format) != targetName) continue;
    if (std::optional<std::string> bytes = ClipboardBytes(format))
      return Typed{target, std::move(*bytes)};
  }
  return std::nullopt;
}

size_t ClipboardSelection::MaxPiece() const {
  // With 65535 units, a piece may hold 65535 × 4 − 24 = 262116 bytes.
  return static_cast<size_t>(XMaxRequestSize(display_)) * kBytesPerUnit - kPropertyRequestHeader;
}

void ClipboardSelection::Send(Window requestor, Atom property, const Typed& content) {
  if (content.bytes.size() <= MaxPiece()) {
    XChangeProperty(display_, requestor, property, content.type, kByteFormat, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(content.bytes.data()),
                    static_cast<int>(content.bytes.size()));
    return;
  }
  // Too large for one request: the requestor learns the size under INCR
  // and takes the pieces as it deletes each; a requestor that goes away
  // ends its transfers.
  XSelectInput(display_, requestor, kRequestorEvents);
  const long size = static_cast<long>(content.bytes.size());
  // INCR's value is the total size as one 32-bit item, which Xlib takes as a long.
  XChangeProperty(display_, requestor, property, incr_, kAtomFormat, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  // Nothing is sent yet: the first piece follows the requestor's delete of the INCR value.
  outgoing_.push_back(Outgoing{requestor, property, content.type, content.bytes, 0});
}

void ClipboardSelection::SendNext(const XPropertyEvent& event) {
  const auto found = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& each) {
    return each.requestor == event.window && each.property == event.atom;
  });
  if (found == outgoing_.end()) return;
  // With 600000 bytes and pieces of 262116, successive deletes release 262116, 262116, 75768 and
  // then 0 bytes.
  const size_t piece = std::min(MaxPiece(), found->bytes.size() - found->sent);
  // The last piece is an empty one.
  XChangeProperty(display_, found->requestor, found->property, found->type, kByteFormat,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(found->bytes.data() + found->sent),
                  static_cast<int>(piece));
  found->sent += piece;
  // After the empty piece the transfer ends, and the requestor's window is unselected once no
  // other transfer goes to it.
  if (piece == 0) {
    const Window requestor = found->requestor;
    outgoing_.erase(found);
    if (!SendsTo(requestor)) XSelectInput(display_, requestor, NoEventMask);
  }
  XFlush(display_);
}

bool ClipboardSelection::SendsTo(Window requestor) const {
  return std::any_of(outgoing_.begin(), outgoing_.end(),
                     [requestor](const Outgoing& each) { return each.requestor == requestor; });
}

bool ClipboardSelection::Abandon(Window requestor) {
  if (!SendsTo(requestor)) return false;
  std::erase_if(outgoing_,
                [requestor](const Outgoing& each) { return each.requestor == requestor; });
  return true;
}

std::optional<std::string> ClipboardSelection::Read(uint32_t format) {
  // Other formats are asked for by their registered name; an unnamed format gives nothing.
  if (format != CF_TEXT) {
    const std::string name = ClipboardFormatName(format);
    if (name.empty()) return std::nullopt;
    return Fetch(XInternAtom(display_, name.c_str(), False));
  }
  // UTF8_STRING is preferred, STRING the fallback; the result is CP932 up to the first zero.
  std::optional<std::string> utf8 = Fetch(utf8String_);
  if (!utf8) {
    const std::optional<std::string> latin1 = Fetch(XA_STRING);
    if (!latin1) return std::nullopt;
    utf8 = Latin1ToUtf8(*latin1);
  }
  return Utf8ToSjis(TextOf(*utf8));
}

// Asks the owner to put the selection as the target on our property.
bool ClipboardSelection::Request(Atom target) {
  // Clears what an earlier fetch left, so only the owner's answer is read.
  XDeleteProperty(display_, window_, received_);
  XConvertSelection(display_, clipboard_, target, received_, window_, CurrentTime);
  XEvent event;
  // A notice with property None means the owner refused.
  return Await(&event, SelectionNotify, target) && event.xselection.property != None;
}

// Events of our windows that came while waiting wait in Xlib's queue,
// where the descriptor no longer shows them: wake the message loop.
void ClipboardSelection::WakeIfQueued() const {
  if (XQLength(display_) > 0) PostThreadMessage(WM_NULL, 0, 0);
}

std::optional<std::string> ClipboardSelection::Fetch(Atom target) {
  std::optional<std::string> bytes;
  if (Request(target)) {
    Atom type = None;
    bytes = TakeProperty(&type);
    // An INCR answer holds only the size; the content comes in pieces.
    if (bytes && type == incr_) bytes = FetchIncrements();
  }
  WakeIfQueued();
  return bytes;
}

std::vector<uint32_t> ClipboardSelection::Formats() {
  TakeOwnerChanges();
  // An owner that did not answer is not asked again until the selection
  // changes hands: each look would hold the program for its patience.
  if (!targetNames_) targetNames_ = FetchTargetNames().value_or(std::vector<std::string>{});
  std::vector<uint32_t> formats;
  for (const std::string& name : *targetNames_) {
    const uint32_t known = FormatOf(name);
    // The three text targets map to one CF_TEXT; names of no known format give 0 and are skipped.
    if (known != 0 && std::find(formats.begin(), formats.end(), known) == formats.end())
      formats.push_back(known);
  }
  // Without word of the owner's changes, the next look asks again.
  if (ownerChangeEvent_ == 0) targetNames_.reset();
  WakeIfQueued();
  return formats;
}

void ClipboardSelection::TakeOwnerChanges() {
  if (ownerChangeEvent_ == 0) return;
  XEvent event;
  // Drains pending XFixes notices, so a change of owner is seen before the cache is used.
  while (XCheckTypedWindowEvent(display_, window_, ownerChangeEvent_, &event) == True)
    targetNames_.reset();
}

std::optional<std::vector<std::string>> ClipboardSelection::FetchTargetNames() {
  std::optional<std::vector<std::string>> names;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // XGetWindowProperty's delete flag removes the answer as it is read.
  if (Request(targets_) &&
      XGetWindowProperty(display_, window_, received_, 0, kWholeProperty, True, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == kAtomFormat) {
    // Xlib hands 32-bit items as longs.
    auto* targets = reinterpret_cast<Atom*>(data);
    std::vector<char*> raw(count, nullptr);
    // A list is given once the owner answered with atoms, empty when none could be named.
    names.emplace();
    if (count > 0 && XGetAtomNames(display_, targets, static_cast<int>(count), raw.data()) != 0) {
      for (char* name : raw) {
        names->emplace_back(name);
        XFree(name);
      }
    }
  }
  XFree(data);
  WakeIfQueued();
  return names;
}

uint32_t ClipboardSelection::FormatOf(const std::string& targetName) const {
  // Other names go to the registered formats; Formats skips a 0 result.
  if (targetName == kUtf8StringTarget || targetName == kStringTarget || targetName == kTextTarget)
    return CF_TEXT;
  return FindClipboardFormat(targetName);
}

// The pieces come as new values of the property, each taken by deleting
// it, until an empty one.
std::optional<std::string> ClipboardSelection::FetchIncrements() {
  std::string whole;
  XEvent event;
  // A piece missing beyond the patience gives nullopt, as does a failed read.
  while (Await(&event, PropertyNotify, received_)) {
    Atom type = None;
    const std::optional<std::string> piece = TakeProperty(&type);
    if (!piece) return std::nullopt;
    // The INCR value's own notice, still queued: no piece yet.
    if (type == None) continue;
    if (piece->empty()) return whole;
    whole += *piece;
  }
  return std::nullopt;
}

std::optional<std::string> ClipboardSelection::TakeProperty(Atom* type) {
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reading with delete set also removes the property, which tells an INCR owner to send its next
  // piece; the flush sends that now.
  if (XGetWindowProperty(display_, window_, received_, 0, kWholeProperty, True, AnyPropertyType,
                         type, &format, &count, &after, &data) != Success)
    return std::nullopt;
  std::string bytes;
  // Non-byte values, such as INCR's 32-bit size, give no bytes but still report their type; a
  // missing property gives type None.
  if (data != nullptr && format == kByteFormat)
    bytes.assign(reinterpret_cast<const char*>(data), count);
  XFree(data);
  XFlush(display_);
  return bytes;
}

// Waits on the display's descriptor, for no longer than the owner's
// patience by the process clock, leaving other events queued.
bool ClipboardSelection::Await(XEvent* event, int type, Atom atom) {
  Wanted wanted{window_, type, atom};
  const uint32_t start = GetTickCount();
  const int descriptor = ConnectionNumber(display_);
  while (XCheckIfEvent(display_, event, IsWanted, reinterpret_cast<XPointer>(&wanted)) == False) {
    // Patience counts from the start of the wait, not from each event; the unsigned difference
    // survives tick wraparound.
    if (GetTickCount() - start >= kPatienceMs) return false;
    // Sleeps until the connection has data or kPollMs passes, through the process clock, then
    // looks again.
    ProcessClock().WaitForEvents(kPollMs, [descriptor](int timeout) {
      pollfd readable{descriptor, POLLIN, 0};
      poll(&readable, 1, timeout);
    });
  }
  return true;
}

}  // namespace platform::x11
