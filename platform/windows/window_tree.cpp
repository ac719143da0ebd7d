/*
 * Holds a desktop's windows and window classes. Windows are keyed by handle, and each parent's
 * children list, or the top-level list, holds handles newest first; class names match without
 * regard to case. TargetOf copies a window's procedure and queue under the tree's mutex, so
 * callers act on them without the lock.
 */
#include "platform/window_tree.h"

#include <algorithm>
#include <cctype>

#include "platform/caller_assert.h"
#include "platform/window_parts.h"

namespace platform {

WindowTree::WindowTree() { AddSystemClasses(); }

WindowRecord* WindowTree::Find(HWND window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// Reports misuse only for a nonzero handle not found; kNoWindow quietly gives null.
WindowRecord* WindowTree::FindOrReport(HWND window, const char* call) {
  WindowRecord* record = Find(window);
  if (record == nullptr && window != kNoWindow) ReportMisuse(Misuse::kStaleWindow, call);
  return record;
}

// Any handle in record is replaced by the next one. record.parent must be kNoWindow or a window
// already in the tree, as ChildrenOf looks it up.
WindowRecord& WindowTree::Add(WindowRecord record) {
  record.handle = nextHandle_++;
  const HWND handle = record.handle;
  WindowRecord& added = windows_.emplace(handle, std::move(record)).first->second;
  std::vector<HWND>& siblings = SiblingsOf(added);
  siblings.insert(siblings.begin(), handle);
  return added;
}

void WindowTree::Remove(HWND window) {
  WindowRecord* record = Find(window);
  if (record == nullptr) return;
  std::vector<HWND>& siblings = SiblingsOf(*record);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  windows_.erase(window);
}

std::vector<HWND>& WindowTree::SiblingsOf(const WindowRecord& record) {
  return ChildrenOf(record.parent);
}

std::vector<HWND>& WindowTree::ChildrenOf(HWND parent) {
  // kNoWindow stands for the top-level list.
  if (parent == kNoWindow) return topLevel_;
  return Find(parent)->children;
}

void WindowTree::AddSystemClasses() {
  for (const WNDCLASS& windowClass : SystemClasses()) {
    AddClass(windowClass.lpszClassName, windowClass);
    // at() finds the entry even when AddClass found the name taken; that entry is then marked
    // system too.
    classes_.at(Folded(windowClass.lpszClassName)).system = true;
  }
}

std::string WindowTree::Folded(const std::string& name) {
  std::string folded = name;
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folded;
}

const WNDCLASS* WindowTree::FindClass(const std::string& name) const {
  const auto it = classes_.find(Folded(name));
  return it == classes_.end() ? nullptr : &it->second.windowClass;
}

bool WindowTree::AddClass(const std::string& name, const WNDCLASS& windowClass) {
  const auto [it, added] = classes_.emplace(Folded(name), ClassEntry{windowClass, name});
  // The stored copy points its class name at the entry's own string, so the pointer lives as long
  // as the entry; a taken name keeps its first class.
  if (added) it->second.windowClass.lpszClassName = it->second.name.c_str();
  return added;
}

bool WindowTree::RemoveClass(const std::string& name) {
  const auto it = classes_.find(Folded(name));
  // System classes cannot be removed.
  if (it == classes_.end() || it->second.system) return false;
  classes_.erase(it);
  return true;
}

WindowTree& Tree() { return Desktop::Current().Get<WindowTree>(); }

std::optional<WindowTarget> TargetOf(HWND window) {
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().Find(window);
  if (record == nullptr) return std::nullopt;
  return WindowTarget{record->proc, record->queue};
}

}  // namespace platform
