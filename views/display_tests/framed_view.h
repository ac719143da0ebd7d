// The framework view over a framework document in a top-level frame of
// its own, as the program shows a document: the view fills the frame's
// client and holds the editing surface with its scroll bars; the document
// owns the engine, laid out in the engine tests' style (ten double-byte
// characters a line, twenty lines a page). On a real display the frame
// is a real window; the program's loop (Run) lets the windows see their
// messages first.
#pragma once

#include <string>
#include <vector>

#include "engine/tests/wp_ctrl_fixture.h"
#include "framework/create_context.h"
#include "framework/frame_wnd.h"
#include "framework/runtime_class.h"
#include "framework/wnd.h"
#include "model/text_navigator.h"
#include "platform/window.h"
#include "platform/window_message.h"
#include "views/ed_view.h"
#include "views/wp_doc.h"
#include "views/wp_view.h"

namespace views_display {

inline constexpr platform::COLORREF kPaper = 0xFFFFFF;
inline constexpr platform::COLORREF kInk = 0x000000;
inline constexpr platform::COLORREF kDesk = 0x808080;
// The view mode with the pages as sheets.
inline constexpr int kPageView = 1;

// A framework document in the test style that says when it is gone.
class DisplayTestDoc : public CVedWpDoc {
 public:
  explicit DisplayTestDoc(bool* gone) : gone_(gone) {}
  ~DisplayTestDoc() override { *gone_ = true; }

  bool OnNewDocument() override {
    if (GetEngine() == nullptr) return false;
    DocStyle style = doc_root_test::TestStyle();
    GetEngine()->StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
    return GetEngine()->DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr) == kWpcOk;
  }

 private:
  bool* gone_;
};

class FramedView {
 public:
  // The document holds the paragraphs, the caret at its start; the frame
  // is `rect` on the screen, titled `title`.
  FramedView(const platform::RECT& rect, const char* title,
             const std::vector<std::string>& paragraphs = {}) {
    document_ = new DisplayTestDoc(&documentGone_);
    if (!document_->OnNewDocument()) {
      delete document_;
      return;
    }
    Type(paragraphs);
    framework::CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CVedWpView);
    context.m_pCurrentDoc = document_;
    // The frame and the view go with their windows, the document with
    // its last view.
    auto* frame = new framework::CFrameWnd;
    if (!frame->LoadFrame(
            framework::FrameResources{platform::kNoMenu, platform::kNoAccelerators, title},
            platform::WS_CLIPCHILDREN, nullptr, &context)) {
      delete document_;
      return;
    }
    frame_ = frame->m_hWnd;
    platform::MoveWindow(frame_, rect.left, rect.top, rect.Width(), rect.Height(), false);
    frame->InitialUpdateFrame(document_, true);
    CVedWpView* view = document_->GetView();
    view->SetViewScale(kPageView, 1, 1, 1);
    ViewColourSet colours;
    colours.colours = DefaultViewColours();
    colours.colours.display.background = kPaper;
    colours.colours.display.text = kInk;
    colours.desk = kDesk;
    view->ApplyColours(colours, RulerColourPair{});
  }
  ~FramedView() {
    if (platform::IsWindow(frame_)) platform::DestroyWindow(frame_);
    framework::CWnd::DeleteTempMap();
  }
  FramedView(const FramedView&) = delete;
  FramedView& operator=(const FramedView&) = delete;

  // No window when the frame could not be made.
  platform::HWND frame() const { return frame_; }
  // Null once the frame is closed, and the document with it.
  CVedWpView* view() const { return documentGone_ ? nullptr : document_->GetView(); }
  CVedEdView* surface() const { return view() == nullptr ? nullptr : view()->Surface(); }
  CVedWpCtrl* engine() const { return documentGone_ ? nullptr : document_->GetEngine(); }
  bool DocumentGone() const { return documentGone_; }

  // Handles what waits as the program's loop does: the windows see their
  // messages before they are translated.
  void Run() const {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (!framework::WalkPreTranslateTree(frame_, &msg)) {
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
      }
    }
  }

 private:
  // Each paragraph but the last with its end, recording nothing for undo.
  void Type(const std::vector<std::string>& paragraphs) {
    CVedWpCtrl& engine = *document_->GetEngine();
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      std::string chunk = paragraphs[i];
      if (i + 1 < paragraphs.size()) chunk += '\r';
      engine.EditCommand(WPC_INSERT_TEXT, 0, reinterpret_cast<intptr_t>(chunk.c_str()));
    }
    engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  }

  bool documentGone_ = false;
  DisplayTestDoc* document_ = nullptr;
  platform::HWND frame_ = platform::kNoWindow;
};

}  // namespace views_display
