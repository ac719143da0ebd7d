// The one owner of the platform's state.
//
// A desktop holds what the process shares (the window tree, the controls'
// tables, the clipboard, the installed services); a UI thread holds what
// one thread owns (its queue, timers, caret, input state). Each piece of
// state is a slot the owner creates on first use and destroys with itself,
// so a test that builds a fresh desktop starts from nothing, and no
// service keeps a global of its own.
//
// A slot's type names its place: `static constexpr DesktopSlot kSlot` (or
// `ThreadSlot`). A service slot also sets `static constexpr bool
// kInherited = true`: a desktop built inside another one (a test's, inside
// the suite's) uses its parent's service until one is installed in it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

// Where the process's state lives. Grouped by the library that owns it.
enum class DesktopSlot : std::size_t {
  // Windows: the tree and its classes, queues, input, focus, paint.
  kWindowTree,
  kQueueDirectory,
  kSystemInput,
  kFocusTargets,
  kRegisteredMessages,
  kCursors,
  kPaintLock,
  kWindowHooks,
  kWindowParts,
  kClipboard,
  kDragTargets,
  kSharedWindow,
  // Controls, dialogs, menus and their resources.
  kButtons,
  kComboBoxes,
  kListBoxes,
  kListViews,
  kEdits,
  kStatics,
  kStatusBars,
  kScrollBars,
  kUpDowns,
  kDialogs,
  kDialogTemplates,
  kMenus,
  kAccelerators,
  kIcons,
  kImageLists,
  kCommonDialogs,
  kWindowReader,
  kInputReader,
  kReaderChannel,
  // Services a test hands the desktop it builds.
  kClock,
  kDateTime,
  kRegistry,
  kRegistryKeys,
  kHostFonts,
  kFontService,
  kStockObjects,
  kSystemMetrics,
  kSound,
  kDisplay,
  kSpooler,
  kPrintServer,
  kPrinterDcs,
  kKernelObjects,
  kGlobalMemory,
  kProcesses,
  kModules,
  kDrives,
  kVersion,
  kInputMethod,
  kInputContexts,
  kAnthy,
  kKeyboardLayout,
  kWriteSteps,
  kCallerCheck,
  kBatchRun,
  kRegions,
  kTempFiles,
  kScreenResolution,
  kSystemFolders,
  // What a program lends the modules it loads by name.
  kFileChooserHost,
  kImeControlHost,
  // The display back end's one notice that there is no display.
  kNoDisplayNotice,
  // Host libraries loaded on first need, kept for the process (the
  // outermost desktop holds them: nothing unloads a library).
  kSoundLibrary,
  kPrintServerLibrary,
  // The program's own process-wide tables, kept here so that a test's
  // desktop starts without them as well.
  kFontTables,
  kResourceStrings,
  kResourceMenus,
  kResourceToolBars,
  kResourceAccelerators,
  kReaderModules,
  kSoundPlayer,
  kPageRebuild,
  kCount
};

// Where one UI thread's state lives.
enum class ThreadSlot : std::size_t {
  kQueue,
  kTimers,
  kCaret,
  kInput,
  kMenuSession,
  kIdleHook,
  kOpenDCs,
  kLastError,
  kCreationHook,
  kSentMessage,
  kCount
};

// Slots of one owner: created on first use, destroyed last-made first.
template <class Slot>
class SlotStore {
 public:
  SlotStore() = default;
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;
  ~SlotStore() { Clear(); }

  // Null until the slot has been made.
  template <class T>
  T* Find() const {
    return static_cast<T*>(slots_[Index<T>()].load(std::memory_order_acquire));
  }

  template <class T>
  T& Get() {
    if (T* made = Find<T>()) return *made;
    std::lock_guard lock(mutex_);
    if (T* made = Find<T>()) return *made;
    T* made = new T();
    order_.push_back({Index<T>(), [](void* p) { delete static_cast<T*>(p); }});
    slots_[Index<T>()].store(made, std::memory_order_release);
    return *made;
  }

  // Destroys every slot; a destructor that reaches for a slot already gone
  // gets a fresh one, destroyed in a later round.
  void Clear() {
    for (;;) {
      std::vector<Made> order;
      {
        std::lock_guard lock(mutex_);
        order.swap(order_);
      }
      if (order.empty()) return;
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        void* p = slots_[it->index].exchange(nullptr, std::memory_order_acq_rel);
        it->destroy(p);
      }
    }
  }

 private:
  struct Made {
    std::size_t index;
    void (*destroy)(void*);
  };
  static constexpr std::size_t kCount = static_cast<std::size_t>(Slot::kCount);

  template <class T>
  static constexpr std::size_t Index() {
    static_assert(std::is_same_v<std::remove_cv_t<decltype(T::kSlot)>, Slot>,
                  "a slot's type names its place in this owner");
    return static_cast<std::size_t>(T::kSlot);
  }

  std::array<std::atomic<void*>, kCount> slots_{};
  // Recursive: a slot's constructor may reach for another slot.
  std::recursive_mutex mutex_;
  std::vector<Made> order_;
};

class UiThread;

class Desktop {
 public:
  // A desktop built while another is current takes it as parent and
  // becomes current until it goes.
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The current desktop; the process's own is made on first use and goes
  // at exit.
  static Desktop& Current();

  template <class T>
  T& Get() {
    if constexpr (IsInherited<T>()) {
      if (T* own = slots_.Find<T>()) return *own;
      if (parent_ != nullptr && !owns_[Index<T>()]) return parent_->Get<T>();
      owns_[Index<T>()] = true;
    }
    return slots_.Get<T>();
  }

  // A service installed here stops looking at the parent's.
  template <class T>
  T& Own() {
    static_assert(IsInherited<T>(), "only services are inherited");
    owns_[Index<T>()] = true;
    return slots_.Get<T>();
  }

  // This thread's state on this desktop.
  UiThread& ThisThread();
  // Forgets a thread that ended.
  void ReleaseThread(std::thread::id id);

 private:
  enum ProcessDesktop { kProcessDesktop };
  void ClearThreads();
  explicit Desktop(ProcessDesktop);

  template <class T>
  static constexpr bool IsInherited() {
    if constexpr (requires { T::kInherited; }) {
      return T::kInherited;
    } else {
      return false;
    }
  }
  template <class T>
  static constexpr std::size_t Index() {
    return static_cast<std::size_t>(T::kSlot);
  }

  Desktop* parent_;
  std::array<std::atomic<bool>, static_cast<std::size_t>(DesktopSlot::kCount)> owns_{};
  SlotStore<DesktopSlot> slots_;
  std::mutex threadsMutex_;
  std::unordered_map<std::thread::id, std::shared_ptr<UiThread>> threads_;
};

class UiThread {
 public:
  UiThread(Desktop& desktop, std::thread::id id) : desktop_(desktop), id_(id) {}
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // The calling thread's state on the current desktop.
  static UiThread& Current();

  template <class T>
  T& Get() {
    return slots_.Get<T>();
  }
  template <class T>
  T* Find() const {
    return slots_.Find<T>();
  }
  Desktop& desktop() const { return desktop_; }
  std::thread::id id() const { return id_; }
  // Ends the thread's state before the thread goes (its queue closes).
  void Clear() { slots_.Clear(); }

 private:
  Desktop& desktop_;
  std::thread::id id_;
  SlotStore<ThreadSlot> slots_;
};

}  // namespace platform
