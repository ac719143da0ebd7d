/*
 * Fills, speaks and shows the program's guide and message texts. Guide templates are Shift-JIS
 * strings holding the placeholders %dd%, %tt% and %cp%. FillGuideTemplate copies a template one
 * character at a time and swaps each placeholder for text from the active child document, using a
 * TemplateFiller made for that one call. The message and status helpers load program strings by ID
 * and supply the default caption when none is given.
 */
#include "app/guide_messages.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/lxr_doc.h"
#include "app/message_shell.h"
#include "app/program_strings.h"
#include "dialogs/message_box_dlg.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "speech/speech_guide.h"

using framework::CString;
using platform::UINT;

namespace {

// Converts UTF-8 source text to Shift-JIS, keeping the UTF-8 bytes if conversion fails.
std::string Cp932(const char* utf8) { return platform::Utf8ToSjis(utf8).value_or(utf8); }

// The placeholders and what stands in their place.
enum class Placeholder { kDocumentWord, kTitle, kPosition };

struct PlaceholderName {
  std::string_view name;
  Placeholder placeholder;
};

constexpr std::array kPlaceholders{
    PlaceholderName{"%dd%", Placeholder::kDocumentWord},
    PlaceholderName{"%tt%", Placeholder::kTitle},
    PlaceholderName{"%cp%", Placeholder::kPosition},
};

// The active document as a template reads it; each replacement is made
// the first time its placeholder is met, and only then.
class TemplateFiller {
 public:
  // The document is taken once, when the filler is made, and serves every placeholder of that
  // fill.
  TemplateFiller() {
    CMessageShell* shell = GetMessageShell();
    document_ = shell != nullptr ? shell->GetActiveChildDocument() : nullptr;
  }

  const std::string& Replacement(Placeholder placeholder) {
    std::optional<std::string>& slot = replacements_[static_cast<size_t>(placeholder)];
    // Made on first use and cached, so a template that repeats %cp% asks the document only once.
    if (!slot) slot = Make(placeholder);
    return *slot;
  }

 private:
  std::string Make(Placeholder placeholder) const {
    // With no active document every placeholder becomes empty.
    if (document_ == nullptr) return {};
    switch (placeholder) {
      case Placeholder::kDocumentWord: {
        static const std::string word = Cp932("文書");
        return word;
      }
      case Placeholder::kTitle:
        return document_->GetTitle().Bytes();
      case Placeholder::kPosition: {
        // The caret position is read only from a CLxrDoc; other documents give empty text.
        auto* document = dynamic_cast<CLxrDoc*>(document_);
        return document != nullptr ? document->GetPositionText(kPositionCaret).Bytes()
                                   : std::string();
      }
    }
    return {};
  }

  framework::CDocument* document_ = nullptr;
  // One slot per placeholder, indexed by the enum's value, so it holds as many entries as
  // kPlaceholders.
  std::array<std::optional<std::string>, kPlaceholders.size()> replacements_;
};

// The caption given, else the program's name.
CString CaptionOr(const char* caption) {
  if (caption != nullptr) return CString(caption);
  CString name;
  name.LoadString(kDefaultCaptionString);
  return name;
}

CString ProgramString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

const char* GuideTemplateText(GuideTemplate which) {
  static const std::array<std::string, 5> texts{
      Cp932("%dd% %cp%"),
      Cp932("パス %dd% %cp%"),
      Cp932("%tt% %cp%"),
      Cp932("レクソラ %tt%"),
      Cp932("レクソラ 編集画面 %tt% %cp%"),
  };
  // The enum value indexes the five texts directly; they are converted once, on the first call.
  return texts[static_cast<size_t>(which)].c_str();
}

CString FillGuideTemplate(const char* text) {
  const std::string_view source = text != nullptr ? text : "";
  TemplateFiller filler;
  std::string filled;
  size_t pos = 0;
  // With a title of "Doc" and an empty position, "%tt% %cp%" fills to "Doc ".
  while (pos < source.size()) {
    const std::string_view rest = source.substr(pos);
    const PlaceholderName* found = nullptr;
    for (const PlaceholderName& entry : kPlaceholders) {
      // No placeholder name is a prefix of another, so at most one of them matches here.
      if (rest.starts_with(entry.name)) found = &entry;
    }
    if (found != nullptr) {
      filled += filler.Replacement(found->placeholder);
      pos += found->name.size();
      continue;
    }
    // Other text advances by a whole character, so the second byte of a double-byte character is
    // never taken as the start of a placeholder.
    const size_t length = platform::CharLengthAt(source, pos);
    filled += source.substr(pos, length);
    pos += length;
  }
  return CString(std::move(filled));
}

void SpeakTemplate(const char* text, int interrupt, int mode, int flag) {
  const std::string_view source = text != nullptr ? text : "";
  CMessageShell* shell = GetMessageShell();
  // PlaceSpoken runs before speaking, and only when the template names the title or the position.
  if (shell != nullptr && (source.find("%tt%") != std::string_view::npos ||
                           source.find("%cp%") != std::string_view::npos))
    shell->PlaceSpoken();
  SpeakGuide(FillGuideTemplate(text), interrupt, mode, flag);
}

int ShowMessageText(const char* text, const char* caption, UINT style) {
  return ShowMessageBox(text, CaptionOr(caption), style, 0);
}

int ShowMessageId(UINT stringId, const char* caption, UINT style) {
  return ShowMessageText(ProgramString(stringId), caption, style);
}

void ShowPlainMessageBox(UINT stringId, const char* caption, UINT style) {
  // Unlike ShowMessageText, this calls the platform message box directly, with no owner window.
  platform::MessageBoxA(platform::kNoWindow, ProgramString(stringId), CaptionOr(caption), style);
}

void ShowStatusMessage(const char* text, int speak, int interrupt, int mode, int flag) {
  // Null text is shown and spoken as an empty string.
  const char* shown = text != nullptr ? text : "";
  if (CMessageShell* shell = GetMessageShell()) shell->SetStatusText(shown);
  // Speech happens only when speak is non-zero, while the status text is set either way whenever
  // there is a shell.
  if (speak != 0) SpeakGuide(shown, interrupt, mode, flag);
}

void ShowStatusMessageId(UINT stringId, int speak, int interrupt, int mode, int flag) {
  ShowStatusMessage(ProgramString(stringId), speak, interrupt, mode, flag);
}
