/*
 * Turns a guide template into spoken text by replacing each placeholder with text taken from the
 * document active in the main frame, then hands the result to SpeakGuide.
 */
#include "app/shell_guide.h"

#include <cstdio>
#include <string_view>

#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "framework/main_window.h"
#include "speech/speech_guide.h"
#include "views/wp_doc.h"

namespace {

constexpr char kDocumentWord[] = "\x95\xB6\x8F\x91";        // 文書
constexpr char kPositionForm[] = "%d\x82\xCC%d\x82\xCC%d";  // %dの%dの%d

CLxrDoc* ActiveDocument() {
  // Null when the main window is not a CMainFrame or has no active document.
  auto* frame = dynamic_cast<CMainFrame*>(framework::AfxGetMainWnd());
  return frame == nullptr ? nullptr : frame->GetActiveLxrDoc();
}

std::string PositionText(CLxrDoc& document) {
  LocationRecord location;
  // The document fills the record through its edit command, and snprintf cuts the text at 63
  // characters.
  document.EditCommand(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
  char text[64];
  std::snprintf(text, sizeof(text), kPositionForm, location.caret.page, location.caret.line,
                location.caret.column);
  return text;
}

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // Searching resumes after the inserted value, so a value containing the placeholder is not
  // replaced again.
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string FillTemplate(const char* text) {
  std::string filled = text;
  // Without an active document, each placeholder becomes empty, so "%dd% %cp%" turns into a single
  // space. Placeholders are filled in this order, so a title holding "%cp%" is filled by the last
  // step.
  CLxrDoc* document = ActiveDocument();
  if (filled.find("%dd%") != std::string::npos)
    ReplaceAll(filled, "%dd%", document != nullptr ? kDocumentWord : "");
  if (filled.find("%tt%") != std::string::npos)
    ReplaceAll(filled, "%tt%", document != nullptr ? document->GetTitle().GetString() : "");
  if (filled.find("%cp%") != std::string::npos)
    ReplaceAll(filled, "%cp%", document != nullptr ? PositionText(*document) : "");
  return filled;
}

void SpeakTemplate(const char* text, int interrupt, int mode, int flag) {
  SpeakGuide(FillTemplate(text).c_str(), interrupt, mode, flag);
}
