/*
 * Plays the other program in an XDND exchange from a child process. Each function opens its own
 * display connection, trades the protocol's client messages with the test's window, and serves or
 * requests the data through the XdndSelection selection. It then ends the process by _exit with a
 * status the parent reads. Each waits at most kChildPatienceMs for a next event before giving up.
 */
#include "xdnd_test_client.h"

#include <poll.h>
#include <unistd.h>

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::x11 {
namespace {

// Sent in the top byte of XdndEnter's second long, and written as the XdndAware property's value.
constexpr long kXdndVersion = 5;
constexpr int kChildPatienceMs = 5000;

}  // namespace

void DragInAsAnotherProgram(const std::string& displayName, unsigned long target, int x, int y,
                            const std::vector<DraggedData>& offered) {
  Display* display = XOpenDisplay(displayName.c_str());
  // Status 2, unlike any DragOutcome value, says the display could not be opened.
  if (display == nullptr) _exit(2);
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
  constexpr size_t kListedTypes = 3;
  // XdndEnter lists at most three types, with None filling unused slots; an offer past the third
  // is still served if asked for.
  long types[kListedTypes] = {None, None, None};
  for (size_t i = 0; i < offered.size() && i < kListedTypes; ++i)
    types[i] = static_cast<long>(atom(offered[i].type.c_str()));
  // The target fetches the data by converting XdndSelection, so the source must own it before the
  // drag enters.
  XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
  };
  send("XdndEnter", kXdndVersion << 24, types[0], types[1], types[2]);
  // The root point packs x above bit 16 and y below it: (100, 50) gives 100 << 16 | 50 = 6553650,
  // so each must fit in 16 bits.
  send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime,
       static_cast<long>(atom("XdndActionMove")));
  bool dropped = false;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  // The answer may already wait in Xlib's queue, read there by a round
  // trip of the sends above, where the descriptor no longer shows it.
  while (XPending(display) > 0 || poll(&connection, 1, kChildPatienceMs) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus") &&
        !dropped) {
      // Bit 0 of the status's second long is the target's acceptance; refused, the drag ends with
      // kDragRefused. Statuses after the drop are ignored.
      if ((event.xclient.data.l[1] & 1) == 0) _exit(kDragRefused);
      send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      reply.xselection.property = None;
      for (const DraggedData& each : offered) {
        if (request.target != atom(each.type.c_str())) continue;
        XChangeProperty(display, request.requestor, request.property, request.target, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(each.bytes.data()),
                        static_cast<int>(each.bytes.size()));
        // Each offered entry of the asked type overwrites the property, so a type listed twice
        // serves its last bytes. With no match, the reply's property stays None, which refuses the
        // request.
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
      _exit((event.xclient.data.l[1] & 1) != 0 ? kDropTaken : kDropNotTaken);
    }
  }
  _exit(kTargetSilent);
}

void DragTextInAsAnotherProgram(const std::string& displayName, unsigned long target, int x, int y,
                                const std::string& utf8Text) {
  DragInAsAnotherProgram(displayName, target, x, y, {{"text/plain;charset=utf-8", utf8Text}});
}

void TakeADropAsAnotherProgram(const std::string& displayName, const std::string& own, int out,
                               int top, int width, int height) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) _exit(2);
  auto atom = [&](const char* name) { return XInternAtom(display, name, False); };
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, top, width, height, 0, 0, 0);
  const long version = kXdndVersion;
  XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  XSetWindowAttributes attributes{};
  // Override-redirect keeps a window manager from moving or framing the window, so it stays at (0,
  // top) as asked.
  attributes.override_redirect = True;
  XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
  XMapWindow(display, window);
  XSync(display, False);
  // XSync first, so the window is mapped on the server before the parent reads "shown" and starts
  // its drag.
  if (write(out, "shown\n", 6) != 6) _exit(3);
  const Atom text = atom("text/plain;charset=utf-8");
  Window source = None;
  auto reply = [&](const char* type, long accepted) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = source;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window);
    event.xclient.data.l[1] = accepted;
    event.xclient.data.l[2] = static_cast<long>(atom("XdndActionCopy"));
    event.xclient.data.l[4] = static_cast<long>(atom("XdndActionCopy"));
    XSendEvent(display, source, False, NoEventMask, &event);
    XFlush(display);
  };
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (XPending(display) > 0 || poll(&connection, 1, kChildPatienceMs) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == atom("XdndEnter")) {
      // The source is kept for the replies; the types it lists inline sit in longs 2 to 4.
      source = static_cast<Window>(event.xclient.data.l[0]);
      const Atom ownType = atom(own.c_str());
      for (int i = 2; i <= 4; ++i) {
        if (static_cast<Atom>(event.xclient.data.l[i]) == ownType && write(out, "own\n", 4) != 4) {
          _exit(6);
        }
      }
    } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndPosition")) {
      // Every position is accepted (bit 0 set) with the copy action, whatever was offered.
      reply("XdndStatus", 1);
    } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndDrop")) {
      // Asks for UTF-8 text into the DROPPED property of our window, using the drop's timestamp
      // from long 2.
      XConvertSelection(display, atom("XdndSelection"), text, atom("DROPPED"), window,
                        static_cast<Time>(event.xclient.data.l[2]));
      XFlush(display);
    } else if (event.type == SelectionNotify && event.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      // The property is deleted as it is read; for 8-bit text, count is its length in bytes.
      XGetWindowProperty(display, window, atom("DROPPED"), 0, 0x10000, True, AnyPropertyType, &type,
                         &format, &count, &after, &data);
      if (data != nullptr && write(out, data, count) != static_cast<ssize_t>(count)) _exit(4);
      if (data != nullptr) XFree(data);
      reply("XdndFinished", 1);
      _exit(0);
    }
  }
  // No drop finished within a quiet spell of kChildPatienceMs. Statuses 3, 4 and 6 mark failed
  // writes to out.
  _exit(5);
}

}  // namespace platform::x11
