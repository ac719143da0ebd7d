// Libraries of the host the program needs only for some of its work (the
// print server's client, the sound card's), loaded when that work first
// comes, so that a program that never does it never maps them.
#pragma once

namespace platform {

// The library by its shared-object name, on the dynamic linker's search
// path, for the rest of the process: it is never closed, since what it
// leaves behind (threads' state, handlers) may call it to the end.
// nullptr when it is not installed.
void* OpenHostLibrary(const char* soname);
// The library's call of that name; nullptr without it.
void* FindHostCall(void* library, const char* name);

// A library's calls, each found by name into a pointer of the header's
// own declaration (`decltype(&::call)`), so that every call keeps its
// types. A library of calls derives from it and finds each in its
// constructor.
class HostLibrary {
 public:
  // Whether the library and every call asked for were found.
  bool Loaded() const { return library_ != nullptr && found_; }

 protected:
  explicit HostLibrary(const char* soname) : library_(OpenHostLibrary(soname)) {}

  template <typename Pointer>
  void Find(const char* name, Pointer* pointer) {
    *pointer = reinterpret_cast<Pointer>(FindHostCall(library_, name));
    found_ = found_ && *pointer != nullptr;
  }

 private:
  void* library_;
  bool found_ = true;
};

}  // namespace platform

// With a list macro of a library's calls, LIST(LEXORA_HOST_CALL_POINTER)
// declares their pointers and LIST(LEXORA_HOST_CALL_FIND) finds them.
#define LEXORA_HOST_CALL_POINTER(name) decltype(&::name) name = nullptr;
#define LEXORA_HOST_CALL_FIND(name) Find(#name, &(name));
