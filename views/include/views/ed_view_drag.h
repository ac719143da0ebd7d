// The editing surface's drop target: what the drag loop tells the window
// goes on to the surface's own drag handlers.
#pragma once

#include "platform/ole_drag.h"

class CVedEdView;

class CSurfaceDropTarget : public platform::COleDropTarget {
 public:
  explicit CSurfaceDropTarget(CVedEdView& surface) : surface_(surface) {}

  platform::DROPEFFECT OnDragEnter(platform::COleDataObject* data, uint32_t keys,
                                   platform::POINT point) override;
  platform::DROPEFFECT OnDragOver(platform::COleDataObject* data, uint32_t keys,
                                  platform::POINT point) override;
  void OnDragLeave() override;
  bool OnDrop(platform::COleDataObject* data, platform::DROPEFFECT effect,
              platform::POINT point) override;

 private:
  CVedEdView& surface_;
};
