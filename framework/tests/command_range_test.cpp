// A message-map entry for a range of commands: each id of the range
// reaches the one handler, told which it was; ids around it do not.
#include <gtest/gtest.h>

#include <vector>

#include "framework/cmd_target.h"
#include "framework/cmd_ui.h"
#include "framework/message_map.h"

namespace framework {
namespace {

class RangeTarget : public CCmdTarget {
  DECLARE_MESSAGE_MAP()

 public:
  void OnRate(UINT id) { rates.push_back(id); }
  void OnSingle() { rates.push_back(0); }
  std::vector<UINT> rates;
};

// clang-format off
BEGIN_MESSAGE_MAP(RangeTarget, CCmdTarget)
  OnCommandRange(33264, 33270, &RangeTarget::OnRate),
  OnCommandId(33271, &RangeTarget::OnSingle),
END_MESSAGE_MAP()
    // clang-format on

    TEST(CommandRangeTest, EachIdOfTheRangeReachesItsHandlerWithTheId) {
  RangeTarget target;
  struct Case {
    UINT id;
    bool handled;
  };
  for (const Case& c : std::vector<Case>{{33263, false},
                                         {33264, true},
                                         {33267, true},
                                         {33270, true},
                                         {33271, true},
                                         {33272, false}}) {
    EXPECT_EQ(target.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr), c.handled) << c.id;
  }
  EXPECT_EQ(target.rates, (std::vector<UINT>{33264, 33267, 33270, 0}));
}

TEST(CommandRangeTest, ARadioMarkIsACheckWhereNoRadioIsDrawn) {
  CCmdUI cmdUI(33264);
  cmdUI.SetRadio(true);
  EXPECT_EQ(cmdUI.m_nCheck, 1);
  cmdUI.SetRadio(false);
  EXPECT_EQ(cmdUI.m_nCheck, 0);
}

}  // namespace
}  // namespace framework
