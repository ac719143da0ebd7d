// The pictures a sighted user sees in the running program: the toolbar
// buttons', the About box's program icon and the document list's file
// type icons, each drawn and each its own.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/app_ids.h"
#include "dialogs/doc_list_dlg.h"
#include "framework/tool_bar.h"
#include "platform/list_view.h"
#include "platform/paint.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using platform::COLORREF;
using platform::HWND;
using platform::RECT;

// The colours inside a rectangle of a window, row by row, once it is painted.
std::vector<COLORREF> ColoursIn(HWND window, const RECT& area) {
  // Painting is flushed first; otherwise the pixels read could predate the window's drawing.
  platform::UpdateWindow(window);
  const platform::HDC dc = platform::GetDC(window);
  std::vector<COLORREF> colours;
  // Right and bottom are exclusive: a 16 by 16 rectangle yields 256 colours, top row first.
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      colours.push_back(platform::GetPixel(dc, x, y));
  platform::ReleaseDC(window, dc);
  return colours;
}

// A flat block of one colour gives 1; a drawn picture gives several.
size_t DistinctColours(const std::vector<COLORREF>& colours) {
  return std::set<COLORREF>(colours.begin(), colours.end()).size();
}

class PicturesTest : public ViewTest {
 protected:
  // Each button's picture square, left to right, separators left out.
  std::vector<std::vector<COLORREF>> ButtonPictures(framework::CToolBar& bar) {
    // The picture is taken as a 16-pixel square centred in the button: a button 23 wide starting
    // at 0 gives left (23 - 16) / 2 = 3, so columns 3 to 18.
    constexpr int32_t kSide = 16;
    std::vector<std::vector<COLORREF>> pictures;
    for (int i = 0; i < bar.GetCount(); ++i) {
      // Separators are skipped, so index i counts buttons only, as in the trace message below.
      if ((bar.GetButtonStyle(i) & framework::TBBS_SEPARATOR) != 0) continue;
      RECT button;
      bar.GetItemRect(i, &button);
      const int32_t left = button.left + (button.Width() - kSide) / 2;
      const int32_t top = button.top + (button.Height() - kSide) / 2;
      pictures.push_back(ColoursIn(bar.m_hWnd, RECT{left, top, left + kSide, top + kSide}));
    }
    return pictures;
  }
};

TEST_F(PicturesTest, EveryToolbarButtonShowsAPictureUnlikeItsNeighbours) {
  for (framework::CToolBar* bar : {&MainFrame()->StandardBar(),
                                   static_cast<framework::CToolBar*>(&MainFrame()->FormatBar())}) {
    const std::vector<std::vector<COLORREF>> pictures = ButtonPictures(*bar);
    ASSERT_GE(pictures.size(), 6u);
    for (size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "bar " << bar->GetDlgCtrlID() << " button " << i);
      // More than five colours rules out a plain fill or a simple outline.
      EXPECT_GT(DistinctColours(pictures[i]), 5u) << "a picture, not a block";
      if (i > 0) {
        // Only neighbouring pictures are compared; two equal pictures further apart would pass.
        EXPECT_NE(pictures[i], pictures[i - 1]);
      }
    }
  }
}

TEST_F(PicturesTest, TheAboutBoxShowsTheProgramsIcon) {
  std::vector<COLORREF> icon;
  driver_.AnswerDialog(kAboutTemplateId, [&icon](HWND dialog) {
    RECT area;
    // GetWindowRect gives screen coordinates. The corner is moved into the dialog's client
    // coordinates, which ColoursIn reads through the dialog's DC, and the size is kept from the
    // screen rectangle.
    platform::GetWindowRect(platform::GetDlgItem(dialog, kAboutIconId), &area);
    platform::POINT corner{area.left, area.top};
    platform::ScreenToClient(dialog, &corner);
    icon = ColoursIn(dialog,
                     RECT{corner.x, corner.y, corner.x + area.Width(), corner.y + area.Height()});
    // Return is pressed only after the pixels are read, while the box is still showing.
    Press(platform::VK_RETURN);
  });
  // Opening the About box runs the answer above; ExpectAllAnswered checks that the box appeared
  // and was answered.
  Command(ID_APP_ABOUT);
  ExpectAllAnswered();
  EXPECT_GT(DistinctColours(icon), 2u);
}

TEST_F(PicturesTest, TheDocumentListShowsEachFilesTypeIcon) {
  std::vector<COLORREF> icon;
  size_t images = 0;
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND dialog) {
    const HWND list = platform::GetDlgItem(dialog, kDocListViewId);
    const auto small = reinterpret_cast<platform::HIMAGELIST>(
        platform::SendMessage(list, platform::LVM_GETIMAGELIST, platform::LVSIL_SMALL, 0));
    images = static_cast<size_t>(platform::ImageList_GetImageCount(small));
    // For LVM_GETITEMRECT the part wanted, LVIR_ICON, goes in the rectangle's left on input and
    // the item, 0, in wParam. The result is in the list's own client coordinates, which ColoursIn
    // reads directly.
    RECT area{platform::LVIR_ICON, 0, 0, 0};
    platform::SendMessage(list, platform::LVM_GETITEMRECT, 0,
                          reinterpret_cast<platform::LPARAM>(&area));
    icon = ColoursIn(list, area);
    Press(platform::VK_ESCAPE);
  });
  // The window switch command shows the document list, whose answer reads its images and closes it
  // with Escape.
  Command(ID_WINDOW_SWITCH);
  ExpectAllAnswered();
  EXPECT_GT(images, 0u) << "the list holds pictures";
  EXPECT_GT(DistinctColours(icon), 3u) << "the item's picture is drawn";
}

}  // namespace
}  // namespace apptest
