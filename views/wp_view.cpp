// The framework view's window: construction, creation of its children,
// the attachment at the first background erase, the engine's
// notifications and the focus.
#include "views/wp_view.h"

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "framework/framework_ids.h"
#include "platform/clock.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "views/braille_line.h"
#include "views/ed_view.h"
#include "views/wp_doc.h"

namespace {

// The notification mask until the first paint: only completed loads.
constexpr intptr_t kNotifyOnlyContentLoaded = 0x1000;
// All bits set, so every notification passes the mask; OnEraseBkgnd sets it once the surface is
// attached, replacing the load-only mask OnCreate sets.
constexpr intptr_t kNotifyEverything = -1;
// The top-left box is drawn sunken once the view is attached.
constexpr int32_t kTopLeftBoxBevel = 2;
// The timer that lays out, a step at a time, what an edit left for later.
constexpr platform::UINT_PTR kLayoutStepTimer = 0x4C59;
// The time budget for one timer tick in OnTimer: layout steps keep running while less than this
// many milliseconds have passed and no message waits.
constexpr uint32_t kLayoutStepsMs = 12;

// Turns the flat record from a notification's LPARAM into a CaretPoint, keeping the rectangle and
// the record's page.
CaretPoint CaretPointOf(const CaretDisplayRecord& record) {
  return CaretPoint{{record.left, record.top, record.right, record.bottom}, record.page};
}

// Writes the point's page into both trailing fields, so a round trip through CaretPointOf gives
// back the same rectangle and page.
CaretDisplayRecord DisplayRecordOf(const CaretPoint& point) {
  return CaretDisplayRecord{point.rect.left,   point.rect.top, point.rect.right,
                            point.rect.bottom, point.page,     point.page};
}

}  // namespace

using framework::CView;

IMPLEMENT_DYNCREATE(CVedWpView, CView)

// clang-format off
BEGIN_MESSAGE_MAP(CVedWpView, framework::CView)
  framework::OnMessage<platform::WM_CREATE>(&CVedWpView::OnCreate),
  framework::OnMessage<platform::WM_DESTROY>(&CVedWpView::OnDestroy),
  framework::OnMessage<platform::WM_SIZE>(&CVedWpView::OnSize),
  framework::OnMessage<platform::WM_ERASEBKGND>(&CVedWpView::OnEraseBkgnd),
  framework::OnMessage<platform::WM_SETFOCUS>(&CVedWpView::OnSetFocus),
  framework::OnMessage<platform::WM_KILLFOCUS>(&CVedWpView::OnKillFocus),
  framework::OnMessage<platform::WM_VSCROLL>(&CVedWpView::OnVScroll),
  framework::OnMessage<platform::WM_HSCROLL>(&CVedWpView::OnHScroll),
  framework::OnMessage<platform::WM_CONTEXTMENU>(&CVedWpView::OnContextMenu),
  framework::OnProgramMessage(WM_WPC_CARETMOVED, &CVedWpView::OnCaretChanged),
  framework::OnProgramMessage(WM_WPC_CONTENTCHANGED, &CVedWpView::OnTextChanged),
  framework::OnProgramMessage(WM_WPC_CONTENTLOADED, &CVedWpView::OnContentLoaded),
  framework::OnProgramMessage(WM_WPC_OPENINGSHOWN, &CVedWpView::OnOpeningShown),
  framework::OnProgramMessage(WM_WPC_LAYOUTLEFT, &CVedWpView::OnLayoutLeft),
  framework::OnMessage<platform::WM_TIMER>(&CVedWpView::OnTimer),
  framework::OnProgramMessage(WM_WPC_RECONVERT, &CVedWpView::OnReconvertRequest),
  framework::OnCommandId(framework::ID_EDIT_COPY, &CVedWpView::OnEditCopy),
  framework::OnCommandId(framework::ID_EDIT_CUT, &CVedWpView::OnEditCut),
  framework::OnCommandId(framework::ID_EDIT_PASTE, &CVedWpView::OnEditPaste),
END_MESSAGE_MAP()
    // clang-format on

    CVedWpView::CVedWpView()
    : surface_(new CVedEdView),
      vbar_(std::make_unique<CVertScrollBar>()),
      hbar_(std::make_unique<CHorzScrollBar>()),
      hruler_(std::make_unique<CHorzRuler>()),
      vruler_(std::make_unique<CVertRuler>()) {
  // Only the objects are made here; their windows come later, in CreateChildren.
  for (std::unique_ptr<CBoxWnd>& box : boxes_) box = std::make_unique<CBoxWnd>();
}

CVedWpView::~CVedWpView() {
  // surface_ is allocated in the constructor and deleted here only if its window was never
  // created, as when OnCreate fails before CreateChildren reaches it; once surfaceCreated_ is set
  // the destructor leaves it alone.
  if (!surfaceCreated_) delete surface_;
}

// Does nothing here; OnContextMenu ends by calling it with the menu point, the hit code and the
// hit description.
void CVedWpView::OnContextMenuAt(int, int, int, const ObjectDescription&) {}

void CVedWpView::OnReadingFinished(int, int) {}

// Returns -1 without an engine; otherwise it gives back the reading helper's own result.
int CVedWpView::StartReading(int mode, int returnToStart) {
  if (engine_ == nullptr) return -1;
  return reading_.StartReading(mode, returnToStart);
}

void CVedWpView::OnReadingKey(int key) { reading_.OnReadingKey(key); }

CVedEdView* CVedWpView::ReadingSurface() {
  // Null until CreateChildren has made the surface window.
  return surface_->m_hWnd != platform::kNoWindow ? surface_ : nullptr;
}

void CVedWpView::OnDestroy() {
  // The reading helper is stopped before the framework's own teardown runs.
  reading_.Stop();
  CView::OnDestroy();
}

// Draws nothing itself; the client area is given to the child windows anchored in LayoutChildren.
void CVedWpView::OnDraw(framework::CDC*) {}

int CVedWpView::EngineEdit(int code, intptr_t arg, intptr_t value) const {
  // Returns 0 without an engine, so checks such as WPC_HAS_SELECTION read as "nothing there".
  // CancelSelection, for one, then returns before clearing anything.
  return engine_ == nullptr ? 0 : engine_->EditCommand(code, arg, value);
}

CaretPoint CVedWpView::FetchCaretRecord() const {
  CaretPoint caret;
  // The page is preset so it stays 0 when there is no engine to fill the record.
  caret.page = 0;
  EngineEdit(WPC_GET_CARET_RECT, 0, reinterpret_cast<intptr_t>(&caret));
  return caret;
}

// ---- Creation and attachment

int CVedWpView::OnCreate(const platform::CREATESTRUCT* cs) {
  // Creation fails with -1 if the base class fails or any child window cannot be made.
  if (CView::OnCreate(cs) == -1 || CreateChildren() == 0) return -1;
  // Anchors and visibility are set now; the actual placement waits for the first WM_SIZE, which
  // calls PlaceChildren.
  LayoutChildren();
  ShowCornerBoxes();
  // With no document of this type, engine_ stays null and every engine call below is skipped.
  auto* document = dynamic_cast<CVedWpDoc*>(GetDocument());
  if (document != nullptr) {
    document->SetView(this);
    engine_ = document->GetEngine();
  }
  if (engine_ != nullptr) {
    // Until the surface is attached only completed loads are reported.
    engine_->NotifyCommand(WPC_SET_NOTIFY_MASK, kNotifyOnlyContentLoaded);
    engine_->EditCommand(WPC_SET_DISPLAY_OPTIONS, 0, reinterpret_cast<intptr_t>(&displayOptions_));
    engine_->DisplayCommand(WPC_SET_COLOURS, 0, &colours_);
    engine_->FeedbackCommand(WPC_SET_SPEECH_OPTIONS, 0, &speech_);
  }
  // Only the surface composes: keys the view takes in a prompt mode are
  // never the input method's.
  platform::ImmAssociateContext(m_hWnd, platform::kNoInputContext);
  return 0;
}

void CVedWpView::OnInitialUpdate() {
  // The notification window is given only here, after OnCreate has made the window and fetched the
  // engine.
  if (engine_ != nullptr) engine_->NotifyCommand(WPC_SET_NOTIFY_WINDOW, m_hWnd);
}

// The first erase that finds an engine with an unattached surface does the attachment. Later
// erases either use up the tipPlaced_ flag or hide the tip.
bool CVedWpView::OnEraseBkgnd(framework::CDC*) {
  if (surface_->Engine() == nullptr && engine_ != nullptr) {
    surface_->AttachEngine(engine_, GetDocument());
    vbar_->AttachSurface(surface_);
    hbar_->AttachSurface(surface_);
    hruler_->Attach(surface_);
    vruler_->Attach(surface_);
    boxes_[kBoxTopLeft]->SetBevelInset(kTopLeftBoxBevel);
    engine_->NotifyCommand(WPC_SET_NOTIFY_MASK, kNotifyEverything);
    CaretDisplayRecord record = DisplayRecordOf(FetchCaretRecord());
    // Sent, not posted, so the surface, bars and rulers show the caret before this erase returns.
    SendMessage(WM_WPC_CARETMOVED, 0, reinterpret_cast<platform::LPARAM>(&record));
  } else if (tipPlaced_ != 0) {
    // The erase that follows placing a tip leaves that tip shown once and clears the flag.
    tipPlaced_ = 0;
  } else {
    HideTip();
  }
  return true;
}

// ---- The engine's notifications

void CVedWpView::CaretChanged(int moveCode, const CaretPoint* record) {
  HideTip();
  // A null record means the engine is asked for the caret directly.
  const CaretPoint caret = record != nullptr ? *record : FetchCaretRecord();
  // The surface moves first, because the bars and rulers updated next read their positions from
  // it; the vertical ruler, for one, asks the surface for the caret's line.
  surface_->OnCaretMoved(moveCode, &caret);
  UpdateScrollBars();
  UpdateRulers();
  ShowCaretLineInBraille(engine_);
}

platform::LRESULT CVedWpView::OnCaretChanged(platform::WPARAM moveCode, platform::LPARAM record) {
  const auto* display = reinterpret_cast<const CaretDisplayRecord*>(record);
  if (display == nullptr) {
    CaretChanged(static_cast<int>(moveCode), nullptr);
  } else {
    const CaretPoint caret = CaretPointOf(*display);
    CaretChanged(static_cast<int>(moveCode), &caret);
  }
  return 0;
}

platform::LRESULT CVedWpView::OnTextChanged(platform::WPARAM, platform::LPARAM record) {
  const auto* display = reinterpret_cast<const CaretDisplayRecord*>(record);
  // Same path as CaretChanged, but the surface is told the content changed instead of the caret
  // moved.
  const CaretPoint caret = display != nullptr ? CaretPointOf(*display) : FetchCaretRecord();
  surface_->OnContentChanged(&caret);
  UpdateScrollBars();
  UpdateRulers();
  ShowCaretLineInBraille(engine_);
  return 0;
}

platform::LRESULT CVedWpView::OnContentLoaded(platform::WPARAM, platform::LPARAM) {
  // A load reported before the surface window exists is ignored.
  if (surface_->m_hWnd == platform::kNoWindow) return 0;
  // The surface is hidden while it refreshes and the rulers are rebuilt before CaretChanged, so
  // Update works from the new scale. It is shown again only when everything is consistent, and
  // then the rulers are redrawn.
  platform::ShowWindow(surface_->m_hWnd, platform::SW_HIDE);
  surface_->RefreshAfterLoad();
  RebuildRulers();
  CaretChanged(0, nullptr);
  platform::ShowWindow(surface_->m_hWnd, platform::SW_SHOW);
  RedrawVisibleRulers();
  return 0;
}

platform::LRESULT CVedWpView::OnOpeningShown(platform::WPARAM, platform::LPARAM) {
  // The rest of the text goes in by the same idle steps as the layout.
  platform::SetTimer(m_hWnd, kLayoutStepTimer, 0, nullptr);
  return 0;
}

platform::LRESULT CVedWpView::OnLayoutLeft(platform::WPARAM, platform::LPARAM) {
  platform::SetTimer(m_hWnd, kLayoutStepTimer, 0, nullptr);
  return 0;
}

void CVedWpView::OnTimer(platform::UINT_PTR id) {
  if (id != kLayoutStepTimer) return;
  // Steps follow one another while nothing else waits, for a frame's time
  // at most; the timer brings the next ones.
  const uint32_t start = platform::GetTickCount();
  platform::MSG waiting;
  do {
    // A zero answer means no layout is left, or there is no engine, and the timer is stopped.
    // Example: with 3 ms steps and an empty queue, about four steps run per tick. A queued message
    // ends the loop after the current step. The unsigned subtraction stays right across a
    // tick-count wrap.
    if (engine_ == nullptr || engine_->DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr) == 0) {
      platform::KillTimer(m_hWnd, kLayoutStepTimer);
      return;
    }
  } while (platform::GetTickCount() - start < kLayoutStepsMs &&
           !platform::PeekMessage(&waiting, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE));
}

// The engine hands text to reconvert; the surface has the input method
// take it, unless the user turned reconversion off.
platform::LRESULT CVedWpView::OnReconvertRequest(platform::WPARAM, platform::LPARAM text) {
  // Returns 0 when reconversion is off, the surface has no window or no text was given.
  if (reconversion_ == 0 || surface_->m_hWnd == platform::kNoWindow || text == 0) return 0;
  return surface_->ReconvertText(reinterpret_cast<const char*>(text));
}

// ---- Focus

void CVedWpView::OnSetFocus(framework::CWnd*) {
  // While the surface takes input, focus goes straight to it. In a prompt mode the view keeps
  // focus, shows the caret itself and moves a shown tip to it.
  if (surfaceHasInput_ != 0) {
    platform::SetFocus(surface_->m_hWnd);
    return;
  }
  surface_->ShowCaretIfAttached();
  if (TipShown()) PlaceTipAtCaret(0);
}

void CVedWpView::OnKillFocus(framework::CWnd*) {
  // In input mode the surface owns the caret, so it is hidden only in a prompt mode; the tip is
  // hidden either way.
  if (surfaceHasInput_ == 0) surface_->HideCaretAll();
  HideTip();
}
