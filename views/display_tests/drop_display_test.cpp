// Drag and drop with another program on an X server of the test's own: a
// child process plays the other program, offering UTF-8 text by XDND over
// the view's editing surface, where the text lands in the document in
// CP932 at the drop point, or taking the selection dragged out to its
// window with the pointer, which it gets as UTF-8.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "framed_view.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/window.h"
#include "xdnd_test_client.h"

namespace views_display {
namespace {

constexpr platform::RECT kFrameRect{0, 0, 600, 400};
constexpr char kTitle[] = "Drops";
constexpr char kDropped[] = "\xE3\x81\x82xy";  // "あxy" in UTF-8
constexpr char kDroppedSjis[] = "\x82\xA0xy";

// The other program's window, below the frame.
constexpr int kOtherTop = 410;
constexpr int kOtherHeight = 60;
constexpr int kScreenWidth = 640;

class DropDisplayTest : public platform::x11::DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    platform::Clock& real = platform::ProcessClock();
    environment_ = std::make_unique<doc_root_test::TestEnvironment>();
    // The other program answers in real time: the wait for its data must
    // give it that.
    realTime_ = std::make_unique<platform::ScopedClock>(real);
  }
  void TearDown() override {
    framed_.reset();
    realTime_.reset();
    environment_.reset();
    DisplayFixture::TearDown();
  }

  bool RunUntil(const std::function<bool()>& done) {
    return PumpUntil([&] {
      if (framed_ != nullptr) framed_->Run();
      return done();
    });
  }

  std::string DocumentText() {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      framed_->engine()->DocumentCommand(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText,
                                         &archive);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }

  std::unique_ptr<doc_root_test::TestEnvironment> environment_;
  std::unique_ptr<platform::ScopedClock> realTime_;
  std::unique_ptr<FramedView> framed_;
};

TEST_F(DropDisplayTest, TextDraggedInFromAnotherProgramIsInsertedWhereItIsDropped) {
  framed_ = std::make_unique<FramedView>(kFrameRect, kTitle, std::vector<std::string>{"abcd"});
  ASSERT_TRUE(platform::IsWindow(framed_->frame()));
  const unsigned long native = backend_->NativeWindowOf(framed_->frame());
  ASSERT_TRUE(WaitUntilViewable(native));
  CVedEdView& surface = *framed_->surface();
  ASSERT_TRUE(RunUntil([&] { return surface.Engine() != nullptr; }));

  // Before the third character: the caret's place there, in root pixels
  // (the frame stands at the root's origin).
  framed_->engine()->EditCommand(WPC_MOVE, kMoveNextChar, 2);
  platform::RECT caret{};
  ASSERT_TRUE(RunUntil([&] { return surface.GetCaretWindowRect(&caret) != 0; }));
  platform::POINT drop{caret.left + 1, (caret.top + caret.bottom) / 2};
  platform::MapWindowPoints(surface.m_hWnd, framed_->frame(), &drop, 1);
  framed_->engine()->EditCommand(WPC_MOVE, kMoveDocumentStart, 0);

  const std::string name = server_->name();
  const pid_t child = fork();
  if (child == 0) platform::x11::DragTextInAsAnotherProgram(name, native, drop.x, drop.y, kDropped);
  const std::string wanted = std::string("ab") + kDroppedSjis + "cd";
  EXPECT_TRUE(RunUntil([&] { return DocumentText() == wanted; })) << DocumentText();
  int status = 0;
  bool exited = false;
  RunUntil([&] {
    exited = waitpid(child, &status, WNOHANG) == child;
    return exited;
  });
  if (!exited) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the other program heard the drop taken: " << WEXITSTATUS(status);
}

TEST_F(DropDisplayTest, ASelectionDraggedOutToAnotherProgramArrivesThereAsText) {
  framed_ = std::make_unique<FramedView>(kFrameRect, kTitle,
                                         std::vector<std::string>{"a\x82\xA0"
                                                                  "bcd"});
  ASSERT_TRUE(platform::IsWindow(framed_->frame()));
  const unsigned long native = backend_->NativeWindowOf(framed_->frame());
  ASSERT_TRUE(WaitUntilViewable(native));
  CVedEdView& surface = *framed_->surface();
  ASSERT_TRUE(RunUntil([&] { return surface.Engine() != nullptr; }));

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string name = server_->name();
  const std::string own = platform::ClipboardFormatName(surface.ClipboardFormat());
  ASSERT_FALSE(own.empty());
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    platform::x11::TakeADropAsAnotherProgram(name, own, ends[1], kOtherTop, kScreenWidth,
                                             kOtherHeight);
  }
  close(ends[1]);
  std::string heard;
  auto hear = [&] {
    pollfd readable{ends[0], POLLIN, 0};
    while (poll(&readable, 1, 0) > 0) {
      char piece[64];
      const ssize_t got = read(ends[0], piece, sizeof piece);
      if (got <= 0) break;
      heard.append(piece, static_cast<size_t>(got));
    }
    return heard;
  };
  ASSERT_TRUE(RunUntil([&] { return hear().starts_with("shown\n"); }));

  // The first two characters selected; the press inside the first.
  CVedWpCtrl& engine = *framed_->engine();
  engine.EditCommand(WPC_MOVE, kMoveNextChar, 1);
  platform::RECT first{};
  ASSERT_TRUE(RunUntil([&] { return surface.GetCaretWindowRect(&first) != 0; }));
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  ASSERT_TRUE(RunUntil([&] { return engine.EditCommand(WPC_HAS_SELECTION, 0, 0) != 0; }));
  platform::POINT press{first.left - 3, (first.top + first.bottom) / 2};
  platform::MapWindowPoints(surface.m_hWnd, framed_->frame(), &press, 1);
  const std::string document = DocumentText();
  ASSERT_TRUE(Run("xdotool mousemove " + std::to_string(press.x) + " " + std::to_string(press.y) +
                  " mousedown 1 mousemove " + std::to_string(press.x + 20) + " " +
                  std::to_string(press.y) + " mousemove 300 " +
                  std::to_string(kOtherTop + kOtherHeight / 2) + " mouseup 1"));
  constexpr char kHeardBefore[] = "shown\nown\n";
  const size_t before = std::char_traits<char>::length(kHeardBefore);
  EXPECT_TRUE(RunUntil([&] { return hear().size() > before; })) << heard;
  EXPECT_TRUE(heard.starts_with(kHeardBefore)) << "the private format is offered by its name";
  // "aあ" in UTF-8, whatever the engine put in the selection after it.
  EXPECT_TRUE(heard.substr(before).starts_with("a\xE3\x81\x82")) << heard;
  EXPECT_EQ(DocumentText(), document) << "what went to another program stays";
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  close(ends[0]);
}

}  // namespace
}  // namespace views_display
