/*
 * Turns UTF-8 dialog descriptions into stored CP932 copies and checks a description for layout
 * faults before it is used. RegisterDialogTemplate converts every caption, face and control text
 * and files the result in the current desktop's TemplateStore, keyed by dialog id.
 * FindDialogTemplate later hands out a shared pointer to that entry. CheckDialogTemplate runs four
 * independent checks and gathers one human-readable string per fault, so an empty result means
 * none of the checks found a fault.
 */
#include "platform/dialog_template.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "platform/button.h"
#include "platform/desktop.h"
#include "platform/sjis.h"
#include "platform/window.h"

namespace platform {

namespace {

// Maps dialog ids to immutable loaded dialogs under a mutex. Entries are shared pointers, so a
// caller holding one from Find keeps it alive even if Put later replaces that id.
class TemplateStore {
 public:
  void Put(LoadedDialog dialog) {
    std::lock_guard lock(mutex_);
    const int32_t id = dialog.id;
    // A second registration of the same id replaces the first.
    dialogs_[id] = std::make_shared<const LoadedDialog>(std::move(dialog));
  }
  std::shared_ptr<const LoadedDialog> Find(int32_t id) {
    std::lock_guard lock(mutex_);
    const auto it = dialogs_.find(id);
    return it == dialogs_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<int32_t, std::shared_ptr<const LoadedDialog>> dialogs_;
};

// The desktop's templates.
struct DialogTemplates {
  static constexpr DesktopSlot kSlot = DesktopSlot::kDialogTemplates;
  TemplateStore store;
};

// Each desktop has its own store, so templates registered on one desktop are not found from
// another.
TemplateStore& Store() { return Desktop::Current().Get<DialogTemplates>().store; }

// Case-insensitive ASCII comparison of the class name. The unsigned char casts keep bytes above
// 0x7F valid arguments to std::tolower.
bool IsClass(const DialogControlTemplate& control, std::string_view name) {
  std::string_view actual = control.className;
  if (actual.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(actual[i])) !=
        std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return true;
}

bool IsButtonOfKind(const DialogControlTemplate& control, DWORD kind) {
  return IsClass(control, kButtonClass) && ButtonKindOf(control.style) == kind;
}

bool OpensGroup(const DialogControlTemplate& control) { return (control.style & WS_GROUP) != 0; }

std::string Named(const DialogControlTemplate& control) {
  return "control " + std::to_string(control.id);
}

// Reports each repeat, so an id used three times gives two faults. IDC_STATIC may appear any
// number of times.
void CheckIds(const DialogTemplate& dialog, std::vector<std::string>* faults) {
  std::set<int32_t> seen;
  for (const DialogControlTemplate& control : dialog.controls) {
    if (control.id == IDC_STATIC) continue;
    if (!seen.insert(control.id).second)
      faults->push_back("id " + std::to_string(control.id) + " is used twice");
  }
}

// An up-down must come directly after an edit in control order; a first control that is an up-down
// always fails.
void CheckUpDowns(const DialogTemplate& dialog, std::vector<std::string>* faults) {
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    if (!IsClass(dialog.controls[i], kUpDownClass)) continue;
    if (i == 0 || !IsClass(dialog.controls[i - 1], kEditClass))
      faults->push_back(Named(dialog.controls[i]) + " (up-down) does not follow an edit");
  }
}

// Checks both edges of each run of consecutive auto radio buttons. For [edit, radio, radio, push],
// the first radio must carry WS_GROUP and so must the push button that ends the run. Radios inside
// the run are not checked, and a run that ends the list has no closing control to check.
void CheckRadioGroups(const DialogTemplate& dialog, std::vector<std::string>* faults) {
  const std::vector<DialogControlTemplate>& controls = dialog.controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    const bool radio = IsButtonOfKind(controls[i], BS_AUTORADIOBUTTON);
    const bool afterRadio = i > 0 && IsButtonOfKind(controls[i - 1], BS_AUTORADIOBUTTON);
    if (radio && !afterRadio && !OpensGroup(controls[i]))
      faults->push_back(Named(controls[i]) + " opens a radio group without WS_GROUP");
    if (!radio && afterRadio && !OpensGroup(controls[i]))
      faults->push_back(Named(controls[i]) + " closes a radio group without WS_GROUP");
  }
}

// Exactly one BS_DEFPUSHBUTTON is required; zero or two both give one fault naming the count.
void CheckDefaultButton(const DialogTemplate& dialog, std::vector<std::string>* faults) {
  size_t defaults = 0;
  for (const DialogControlTemplate& control : dialog.controls)
    if (IsButtonOfKind(control, BS_DEFPUSHBUTTON)) ++defaults;
  if (defaults != 1)
    faults->push_back(std::to_string(defaults) + " default push buttons instead of one");
}

std::optional<std::string> Cp932(const char* utf8) {
  // A null text converts as an empty string; an empty optional means the conversion failed.
  return Utf8ToSjis(utf8 != nullptr ? utf8 : "");
}

}  // namespace

// Returns false, storing nothing, if any caption, face or control text fails to convert; nothing
// reaches the store until every string has converted.
bool RegisterDialogTemplate(const DialogTemplate& dialog) {
  LoadedDialog loaded;
  loaded.id = dialog.id;
  loaded.units = SIZE{dialog.cx, dialog.cy};
  loaded.points = dialog.points;
  std::optional<std::string> caption = Cp932(dialog.captionUtf8);
  std::optional<std::string> face = Cp932(dialog.faceUtf8);
  if (!caption || !face) return false;
  loaded.caption = std::move(*caption);
  loaded.face = std::move(*face);
  for (const DialogControlTemplate& control : dialog.controls) {
    std::optional<std::string> text = Cp932(control.textUtf8);
    if (!text) return false;
    // Control positions become rectangles: x 10 and cx 50 give left 10 and right 60, in the
    // template's own units.
    loaded.controls.push_back(
        LoadedControl{control.id, control.className, control.style, std::move(*text),
                      RECT{control.x, control.y, control.x + control.cx, control.y + control.cy}});
  }
  Store().Put(std::move(loaded));
  return true;
}

std::shared_ptr<const LoadedDialog> FindDialogTemplate(int32_t id) { return Store().Find(id); }

// Every check runs even after earlier ones report faults, so all faults come back together.
std::vector<std::string> CheckDialogTemplate(const DialogTemplate& dialog) {
  std::vector<std::string> faults;
  CheckIds(dialog, &faults);
  CheckUpDowns(dialog, &faults);
  CheckRadioGroups(dialog, &faults);
  CheckDefaultButton(dialog, &faults);
  return faults;
}

}  // namespace platform
