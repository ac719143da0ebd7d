// The records the engine's commands carry into and out of the document
// root: a formatted insertion, the table and character attribute records,
// and the flags of a load or save of the root's stream. The views and the
// application fill and read them through the numbered commands; they need
// not see the document root itself, which takes these names over as its
// own (`CDocBunsObj::TableAttributes`).
#pragma once

#include <cstdint>

#include "model/attribute_records.h"
#include "model/table_operations.h"

struct DocRootRecords {
  // ---- The document-root stream
  // Flags of InsertFromArchive and WriteToArchive.
  static constexpr uint32_t kStreamOwnFormat = 0x1;
  static constexpr uint32_t kStreamBareText = 0x2;  // written only
  static constexpr uint32_t kStreamPlainText = 0x100;
  static constexpr uint32_t kStreamAtCaret = 0x10000;  // else the whole document is replaced
  static constexpr uint32_t kStreamUndo = 0x20000;
  static constexpr uint32_t kStreamRedo = 0x40000;
  static constexpr uint32_t kStreamLogAsMove = 0x80000;  // logged as edit type 2
  static constexpr uint32_t kStreamAnnounce = 0x100000;  // the selection change is spoken
  static constexpr uint32_t kStreamSelection = 0x1000000;

  // The record of a formatted insertion: the text, then the character
  // format it takes (font, decoration and design, each applied by its own
  // mask; all masks 0: none), and a paragraph layout (null: none).
  struct FormattedText {
    const char* text = nullptr;
    CharFormat font;
    CharDecoration decoration;
    CharDesign design;
    const ParaFormat* layout = nullptr;
  };

  // The table attribute record of commands 7103/7104: the table's layout
  // (placement, rule sizes, one masked line-style change) and five further
  // line-style change blocks, thirty-three 32-bit words in all. The table
  // reads the first block only; the others belong to whoever fills the
  // record.
  static constexpr int kFurtherLineStyleBlocks = 5;
  struct TableAttributes {
    TableLayout layout;
    uint8_t lineStyles[kFurtherLineStyleBlocks][kLineStyleChangeSize] = {};
  };

  // The three character attribute records in one, in the order the
  // clear-attributes command hands them over; a kind reads only its part.
  struct CharAttributes {
    CharFormat font;
    CharDecoration decoration;
    CharDesign design;
  };
};
