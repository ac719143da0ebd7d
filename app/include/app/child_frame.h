// A document window: an MDI child frame, always shown maximised and
// without a system menu, with the commands that leave the current
// document open (new, open, history, close, switch) and the
// insert/overwrite toggle.
#pragma once

#include "framework/mdi_wnd.h"

class CChildFrame : public framework::CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
  DECLARE_MESSAGE_MAP()

 public:
  bool PreCreateWindow(platform::CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(bool addToTitle) override;
  void ActivateFrame(int showCommand = -1) override;

 protected:
  void OnNewKeep();
  void OnOpenKeep();
  void OnRecentKeep();
  void OnCloseDocument();
  void OnSwitchDocument();
  void OnToggleInsert();
  void OnMDIActivate(bool activate, framework::CWnd* activated, framework::CWnd* deactivated);

 private:
  // Whether the main frame has just lost its last active document window.
  bool LeftWithoutActiveDocument();

  // Set once the window has been the active document window: the user
  // was in it.
  bool wasActive_ = false;
};
