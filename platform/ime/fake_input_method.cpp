/*
 * An input method whose answers come from its public flags (setsCompositionStrings, reconverts,
 * takenKeys, and the like) and which records each key, notice and set string it is given in public
 * vectors. Compose, Commit, End and ShowCandidates drive the context of a window directly through
 * the same update calls the overrides use. Notify acts only on composition-string notices:
 * completing commits and ends, cancelling ends, and both clear every candidate list.
 */
#include "platform/fake_input_method.h"

namespace platform {

namespace {

// Asking for the context makes the window the one it types into.
HIMC ContextFor(HWND window) {
  const HIMC context = ImmGetContext(window);
  // The context is released at once; only its handle is returned and used.
  ImmReleaseContext(window, context);
  return context;
}

}  // namespace

void FakeInputMethod::Compose(HWND window, const Composition& composition, DWORD changed) {
  UpdateComposition(ContextFor(window), composition, changed);
}

void FakeInputMethod::Commit(HWND window, const std::string& result) {
  const HIMC context = ContextFor(window);
  // The result serves as both the committed text and its reading.
  SendCompositionResult(context, result, result);
  EndComposition(context);
}

void FakeInputMethod::End(HWND window) { EndComposition(ContextFor(window)); }

void FakeInputMethod::ShowCandidates(HWND window, DWORD index, const CandidateList& list) {
  SetCandidateList(ContextFor(window), index, list);
}

DWORD FakeInputMethod::Property(DWORD index) const {
  if (index == IGP_SETCOMPSTR) {
    // Each capability bit follows its flag; with both flags off the answer is 0.
    return (setsCompositionStrings ? SCS_CAP_COMPSTR : 0) |
           (reconverts ? SCS_CAP_SETRECONVERTSTRING : 0);
  }
  return 0;
}

bool FakeInputMethod::TakesKey(HIMC context, const ImeKey& key) {
  // A key is taken only while the context is open and its virtual key is listed.
  return ImmGetOpenStatus(context) && takenKeys.contains(key.vk);
}

void FakeInputMethod::ProcessKey(HIMC, const ImeKey& key) { processed.push_back(key); }

bool FakeInputMethod::Notify(HIMC context, DWORD action, DWORD index, DWORD value) {
  notices.push_back({action, index, value});
  if (action != NI_COMPOSITIONSTR) return true;
  const std::optional<Composition> now = CurrentComposition(context);
  // Only a non-empty composition is committed, with its own reading; an empty or absent one still
  // ends below.
  if (value == CPS_COMPLETE && now && !now->text.empty())
    SendCompositionResult(context, now->text, now->reading);
  if (value == CPS_CANCEL || value == CPS_COMPLETE) {
    for (DWORD list = 0; list < kCandidateLists; ++list)
      SetCandidateList(context, list, std::nullopt);
    EndComposition(context);
  }
  return true;
}

bool FakeInputMethod::SetCompositionString(HIMC context, DWORD index, const std::string& text,
                                           const std::string& reading) {
  const bool reconversion = index == SCS_QUERYRECONVERTSTRING || index == SCS_SETRECONVERTSTRING;
  // Reconversion indexes follow reconverts, all others follow setsCompositionStrings. A refused
  // call is not recorded.
  if (!(reconversion ? reconverts : setsCompositionStrings)) return false;
  setStrings.push_back({index, text, reading});
  // Only SCS_SETSTR replaces the composition; other accepted indexes are recorded and nothing
  // more.
  if (index != SCS_SETSTR) return true;
  Composition composition;
  composition.text = text;
  composition.reading = reading;
  // Every byte is marked as input and the cursor goes to the end; a 6-byte text gets six
  // ATTR_INPUT entries and cursor 6.
  composition.attributes.assign(text.size(), ATTR_INPUT);
  composition.cursor = static_cast<DWORD>(text.size());
  UpdateComposition(context, composition, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
  return true;
}

void FakeInputMethod::Closed(HIMC context) { EndComposition(context); }

}  // namespace platform
