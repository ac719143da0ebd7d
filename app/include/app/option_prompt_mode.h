// The option prompt: a command without a dialog asks step by step for a
// range (from where, to where, where to, confirm) while the caret keys
// keep moving in the text; Tab cycles an option, Space the unit, Delete
// takes the command's special choice and Esc gives up. While it runs the
// main window carries the prompt's reduced menu and keys.
#pragma once

#include <array>
#include <initializer_list>

#include "app/lxr_view.h"
#include "framework/cstring.h"
#include "platform/accelerator.h"
#include "platform/menu.h"

// The parts of the prompt text (BuildPromptText).
enum PromptPart : int {
  kPromptTitle = 0x1,
  kPromptStep = 0x2,
  kPromptUnit = 0x4,
  kPromptOption = 0x8,
  kPromptSpecial = 0x10,
  kPromptFull = kPromptTitle | kPromptStep | kPromptUnit | kPromptOption,
};

// The steps a range is asked in (the step list's values).
enum PromptStep : int {
  kStepRangeStart = 1,
  kStepRangeToMove = 2,
  kStepRangeEnd = 3,
  kStepConfirm = 4,
  kStateSpecial = 5,
};

// The units a range is marked by (the unit list's values).
enum PromptUnit : int {
  kUnitCharacter = 1,
  kUnitLine = 2,
  kUnitPage = 4,
};

// A list of choices given as "name,value|name,value|...".
class CChoiceList {
 public:
  static constexpr int kMaxEntries = 20;
  // The list text with each "%d" of `form` replaced, in turn, by the
  // values.
  static framework::CString Format(const char* form, std::initializer_list<int> values);
  // Stops at an entry without ",", a value that is no integer, or after
  // kMaxEntries.
  void Parse(const char* text);
  int Count() const { return count_; }
  int Index() const { return index_; }
  // Held below the count.
  void SetIndex(int index);
  void Next();
  // Advances but stays on the last entry.
  void Advance();
  const char* Name() const { return count_ > 0 ? names_[index_].GetString() : ""; }
  // -1 for an empty list.
  int Value() const { return count_ > 0 ? values_[index_] : -1; }

 private:
  std::array<framework::CString, kMaxEntries> names_;
  std::array<int, kMaxEntries> values_{};
  int count_ = 0;
  int index_ = 0;
};

class COptionPromptMode : public CViewKeyboardMode {
 public:
  // The list texts as CChoiceList reads them; an empty special text means
  // the command has no special choice.
  COptionPromptMode(CLxrView* view, platform::UINT command, const char* title, const char* steps,
                    const char* units, const char* options, const char* special);
  ~COptionPromptMode() override;
  COptionPromptMode(const COptionPromptMode&) = delete;
  COptionPromptMode& operator=(const COptionPromptMode&) = delete;

  int OnKey(platform::UINT character, platform::UINT repeat, platform::UINT flags) override;
  platform::UINT CommandId() const override { return command_; }
  int State() const override { return state_; }

  framework::CString BuildPromptText(int mask) const;
  // The current value of the step (kPromptStep), unit (kPromptUnit) or
  // option (kPromptOption) list; -1 for an empty list or another mask.
  int GetValue(int list) const;
  // The option list's entry; `show` puts the full prompt on screen.
  void SetIndex(int index, int show);

 private:
  struct KeyAnswer {
    int result = kModeContinue;
    framework::CString spoken;
  };
  KeyAnswer OnEnter();
  KeyAnswer OnDelete();
  bool ViewHasSelection();
  framework::CString PositionText(int kind);
  void ShowPrompt();
  void ShowStatus(const char* text);

  CLxrView* view_;
  platform::UINT command_;
  int state_ = 0;
  framework::CString title_;
  framework::CString special_;
  CChoiceList steps_;
  CChoiceList units_;
  CChoiceList options_;
  platform::HMENU savedMenu_ = platform::kNoMenu;
  platform::HMENU promptMenu_ = platform::kNoMenu;
  platform::HACCEL savedKeys_ = platform::kNoAccelerators;
};
