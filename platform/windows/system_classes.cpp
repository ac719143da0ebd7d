#include "platform/system_classes.h"

#include <mutex>

namespace platform {

namespace {

struct ClassLists {
  std::mutex mutex;
  std::vector<SystemClassList> lists;
};

ClassLists& Lists() {
  static ClassLists lists;
  return lists;
}

}  // namespace

bool AddSystemClassList(SystemClassList list) {
  ClassLists& lists = Lists();
  std::lock_guard lock(lists.mutex);
  lists.lists.push_back(list);
  return true;
}

std::vector<WNDCLASS> SystemClasses() {
  std::vector<SystemClassList> lists;
  {
    ClassLists& all = Lists();
    std::lock_guard lock(all.mutex);
    lists = all.lists;
  }
  std::vector<WNDCLASS> classes;
  for (const SystemClassList list : lists) {
    const std::vector<WNDCLASS> lent = list();
    classes.insert(classes.end(), lent.begin(), lent.end());
  }
  return classes;
}

}  // namespace platform
