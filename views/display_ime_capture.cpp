// A composition put aside and given back: around a dialog, or while the
// program looks the composition's text up, the input method's
// composition is captured whole and cancelled, and later handed back to
// the input method; one that cannot take composition strings gets the
// text to reconvert instead.
#include <algorithm>

#include "platform/imm.h"
#include "platform/imm_words.h"
#include "views/display_lines.h"
#include "views/ed_view.h"
#include "views/ime_composition.h"
#include "views/ime_context.h"

namespace {

// Where each part sits in CapturedComposition::parts.
constexpr size_t kReadingPart = 0;
constexpr size_t kTextPart = 1;
constexpr size_t kReadingAttributesPart = 2;
constexpr size_t kAttributesPart = 3;
// A part is read whole: a composition is never longer than this.
constexpr size_t kPartLimit = 64 * 1024;

bool ShowsConversion(const std::string& attributes) {
  return std::any_of(attributes.begin(), attributes.end(), [](char attribute) {
    return attribute == platform::ATTR_TARGET_CONVERTED || attribute == platform::ATTR_CONVERTED;
  });
}

bool AllInput(const std::string& attributes) {
  return std::all_of(attributes.begin(), attributes.end(),
                     [](char attribute) { return attribute == platform::ATTR_INPUT; });
}

}  // namespace

int CDisplayLineList::CaptureComposition() {
  captured_.reset();
  if (imeSurface_ == nullptr || imeComposing_ == 0 || !ImeCompositionWindow().Exists()) return 0;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  CapturedComposition capture;
  for (size_t i = 0; i < kCapturedPartCount; ++i)
    capture.parts[i] = ReadCompositionPart(ime.context, kCapturedCompositionParts[i], kPartLimit);
  if (std::all_of(capture.parts.begin(), capture.parts.end(),
                  [](const std::string& part) { return part.empty(); }))
    return 0;
  capture.cursor =
      platform::ImmGetCompositionStringA(ime.context, platform::GCS_CURSORPOS, nullptr, 0);
  capture.deltaStart =
      platform::ImmGetCompositionStringA(ime.context, platform::GCS_DELTASTART, nullptr, 0);
  if (const std::optional<OpenCandidateList> list = FirstCandidateList(ime.context)) {
    capture.candidateList = static_cast<int32_t>(list->index);
    capture.selection = list->selection;
  }
  captured_ = std::move(capture);
  CancelComposition();
  return 1;
}

int CDisplayLineList::RestoreComposition(int cue) {
  if (!captured_) return 0;
  // Taken out first, so that it goes on every path.
  const CapturedComposition capture = std::move(*captured_);
  captured_.reset();
  if (imeSurface_ == nullptr || imeComposing_ != 0 || ImeCompositionWindow().Exists()) return 0;
  reconversionCue_ = cue;
  const ScopedImeContext ime(imeSurface_->m_hWnd);
  if (!platform::ImmGetOpenStatus(ime.context)) platform::ImmSetOpenStatus(ime.context, true);
  if (ApplyCapture(ime.context, capture)) return 1;
  programReconversion_ = 1;
  if (ReconvertText(capture.parts[kTextPart].c_str()) != 0) return 1;
  programReconversion_ = 0;
  return 0;
}

bool CDisplayLineList::ApplyCapture(platform::HIMC context, const CapturedComposition& capture) {
  const platform::HKL layout = platform::GetKeyboardLayout(0);
  if ((platform::ImmGetProperty(layout, platform::IGP_SETCOMPSTR) & platform::SCS_CAP_COMPSTR) == 0)
    return false;
  const auto set = [context](platform::DWORD index, const std::string& first,
                             const std::string& second) {
    return platform::ImmSetCompositionStringA(
        context, index, first.data(), static_cast<platform::DWORD>(first.size()), second.data(),
        static_cast<platform::DWORD>(second.size()));
  };
  if (!set(platform::SCS_SETSTR, capture.parts[kTextPart], capture.parts[kReadingPart]))
    return false;
  set(platform::SCS_CHANGEATTR, capture.parts[kAttributesPart],
      capture.parts[kReadingAttributesPart]);
  if (ShowsConversion(capture.parts[kAttributesPart]) &&
      AllInput(ReadCompositionPart(context, platform::GCS_COMPATTR, kPartLimit))) {
    platform::ImmNotifyIME(context, platform::NI_COMPOSITIONSTR, 0, platform::CPS_CONVERT);
  }
  if (capture.candidateList >= 0) {
    const auto list = static_cast<platform::DWORD>(capture.candidateList);
    platform::ImmNotifyIME(context, platform::NI_OPENCANDIDATE, list, 0);
    platform::ImmNotifyIME(context, platform::NI_SELECTCANDIDATESTR, list, capture.selection);
  }
  return true;
}
