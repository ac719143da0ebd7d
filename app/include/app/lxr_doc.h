// The application's document: the framework document of every document
// window. It decides how a file is loaded and saved by its type (the own
// format and plain text by the engine, every other type through the
// converters), which extensions may be written, the backup copy, the
// question before closing, page setup with the printer fallback, and the
// flags that lock book and write-protected documents. Each step the user
// meets is shown and spoken.
//
// A save never risks the file on disk: the document is written in full to
// a new file beside it, forced to disk and only then renamed over the old
// name; the backup (when the settings ask for one) is taken from the old
// file once the new one is safely written.
//
// What a document needs of the program around it (the settings, the
// other document windows, the save and page-setup dialogs, the status
// bar, closing its window) it asks through LxrDocHost, which the
// application object provides.
#pragma once

#include <cstdint>

#include "app/settings.h"
#include "engine/wp_ctrl.h"
#include "framework/cstring.h"
#include "model/attribute_records.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "views/page_setup.h"
#include "views/wp_doc.h"

class CLxrDoc;

// The document flags; other commands test their bits: 1 blocks Save, 2
// blocks page setup, page breaks, file insertion and tables, 4 blocks
// editing and formatting.
enum LxrDocFlags : int {
  kDocFlagsNormal = 0,
  kDocFlagsWriteProtected = 1,
  kDocFlagsBook = 7,
};

// What the save dialog is opened with.
struct SaveNameRequest {
  framework::CString folder;    // where it starts
  framework::CString fileName;  // the name it proposes
  const char* defaultExtension = nullptr;
  const char* filter = nullptr;
  const char* fileNameLabel = nullptr;
  const char* refusedExtensions = nullptr;  // ".a|.b||"
};

// The program around the documents. The application object provides it;
// without one a document works alone with settings of its own.
class LxrDocHost {
 public:
  virtual ~LxrDocHost() = default;
  virtual CLxrSettings& Settings() = 0;
  // The document of an open document window whose path (its title when
  // it has none) is `path`, compared without regard to case; null when
  // none is.
  virtual framework::CDocument* FindOpenDocument(const char* path) = 0;
  // Runs the save dialog; IDOK with `chosen` filled, after the main
  // window was repainted, or IDCANCEL.
  virtual int AskSaveName(const SaveNameRequest& request, framework::CString& chosen) = 0;
  // Runs the page setup dialog on `record` with the settings' printer;
  // IDOK when the user accepted it.
  virtual int RunPageSetupDialog(PageSetupRecord& record) = 0;
  // Runs the character size dialog on `value` (a character-size row id);
  // IDOK when the user chose one. A program without the dialog cancels.
  virtual int RunCharSizeDialog(int& /*value*/) { return platform::IDCANCEL; }
  // Pane 0 of the main frame's status bar, not spoken.
  virtual void SetStatusText(const char* text) = 0;
  // Asks for the document's window to be closed (posted, not at once).
  virtual void CloseDocumentWindow(CLxrDoc& document) = 0;
};

// The host documents made from now on use; null goes back to none.
void SetLxrDocHost(LxrDocHost* host);
LxrDocHost& GetLxrDocHost();

// The engine reads text up to its first zero byte. A file that goes on
// past one (UTF-16 text, a binary file) would come in cut short, and a
// save would throw the rest away, so it is refused as text the engine
// cannot read. Zero bytes that only pad the end lose nothing. The file is
// left where it was.
bool TextGoesOnPastAZeroByte(platform::CFile& file);

// What GetPositionText tells.
enum PositionTextKind : int {
  kPositionCaret = 1,   // the caret as "%dの%dの%d" (page, line, column)
  kPositionSecond = 2,  // the selection's other end the same way, when it has one
  kPositionRange = 3,   // the selection from its start to its end, by its unit
};

// The option word of the engine's searches.
enum FindOptionBits : int {
  kFindExactMatch = 0x1,  // the find dialog's exact-match option
  kFindSelectMatch = 0x2,
  kFindBackwards = 0x4,
};

class CLxrDoc : public CVedWpDoc {
  DECLARE_DYNCREATE(CLxrDoc)

 public:
  // Applies the default page format (fitted to the printer) and the
  // table options of the settings.
  CLxrDoc();

  // ---- The framework document
  void Serialize(platform::CArchive& archive) override;
  // Cuts the first untitled name "新規1" to "新規"; the own title, when
  // there is one, stands for any other.
  void SetTitle(const char* title) override;
  void SetPathName(const char* path, bool addToRecentList = true) override;
  bool IsModified() override;
  void SetModifiedFlag(bool modified = true) override;
  bool OnNewDocument() override;
  // Remembers the path for the load, which needs its type and name.
  bool OnOpenDocument(const char* path) override;
  // Refuses a write-protected file (message), writes the new file in
  // full, takes the backup, puts the new file in place.
  bool OnSaveDocument(const char* path) override;
  bool SaveModified() override;
  // Refused extensions and a name open in another window are told and
  // the save dialog asked again; a failed save leaves the document
  // modified under its old path.
  bool DoSave(const char* path, bool replace = true) override;
  bool DoFileSave() override;
  // The document's messages and its save question go to the program's own
  // message box, which the screen reader reads as any dialog, its default
  // button with it.
  int ShowPrompt(const char* text, platform::UINT type) override;

  // ---- Load and save through an archive
  // Throws CArchiveException after its message when the file cannot be
  // loaded, the document then empty.
  void LoadDocument(platform::CArchive& archive);
  // 0, or the engine's error number after its message.
  int SaveDocument(platform::CArchive& archive);

  // ---- For the view and the application
  int EditCommand(int code, intptr_t arg, intptr_t value);
  intptr_t TableCommand(int code, int arg, intptr_t value);
  int GetDocFlags() const { return docFlags_; }
  void SetReadOnly(bool on);
  // Null `block`: the page setup dialog runs first. Applies the block
  // fitted to the printer, falls back to the default page on the screen,
  // and discards the document when even that fails.
  void PageSetup(PageSetupRecord* block, int relayout);

  // ---- Character formats of the selection (lxr_doc_formats.cpp). A
  // command id outside its range takes the range's first row, or none
  // for the decorations' kinds.
  int HasSelection();
  // Copies (Duplicate) or moves the marked range to the caret.
  int DuplicateRange();
  int MoveRange();
  // The next match of `text` on from the current one, before it with
  // `backwards`; 0 when there is none, which is shown and said.
  int FindAgain(const char* text, int option, int backwards);
  // The format of newly typed text: face, size, expansions, bold, italic.
  void GetCharAttributes(CharFormat& out);
  // 1 when the selection took the record; 0 when the engine refuses it
  // (told in the message box).
  int SetFontAttributes(const CharFormat& record);
  int SetCharSize(int command);
  int SetBold(int on);
  int SetItalic(int on);
  int SetTextColor(int command);
  void SetUnderline(int command);
  void SetShading(int command);
  void SetStrikeThrough(int command);
  void SetEnclosure(int on);
  void SetDecorationColor(int command);
  void SetHollow(int on);
  void SetReverse(int on);
  void SetShadow(int on);
  // Every font field to the input format, black, no decoration or design.
  void ClearDecorations();
  // The input character size by a menu command, or by the dialog for -1.
  void ChangeCharSize(int command);

  // ---- Where the cursor stands (PositionTextKind); empty without an
  // engine or without the position asked for. The guide templates' "%cp%"
  // is kPositionCaret; tests count the calls.
  virtual framework::CString GetPositionText(int kind);
  // The range text, the suffix after it, spoken interrupting.
  void SpeakPosition(const char* suffix);
  // The selected text, cut at the first form feed or carriage return with
  // `cutAtLineEnd`, then to about `limit` bytes: a double-byte character
  // is never split, but the single-byte character that reaches the limit
  // is kept, so such text may come back one byte longer.
  framework::CString GetTextForDictionary(int limit, int cutAtLineEnd);
  // Puts the earlier of the two positions first.
  static void OrderLocation(LocationRecord& record);

  // Between these a print loop is writing the document's pages: it is not
  // closed, by whatever route the request comes (SaveModified says no).
  void EnterPrintLoop() { ++printLoops_; }
  void LeavePrintLoop() { --printLoops_; }

  // While set (the mail command's export), load and save say and show nothing.
  void SetSilent(bool silent) { silent_ = silent; }
  bool IsSilent() const { return silent_; }
  // The title that replaces the framework's (a book's own name).
  const framework::CString& GetOwnTitle() const { return ownTitle_; }

 protected:
  // Spoken through the screen reader's guide.
  virtual void SpeakGuideText(const char* text, int interrupt);
  // A guide template, its placeholders filled from the active document.
  virtual void SpeakTemplateText(const char* text, int interrupt);

 private:
  LxrDocHost& Host() const { return *host_; }
  // A page style that cannot be applied is told in the system's box.
  void ShowPlainMessage(const char* text, platform::UINT type);
  void ShowStatus(const char* text);
  // After a load: the flags of the file on disk.
  void TakeDocFlags(const char* path);
  // Writes the document into bytes, then the bytes to disk; false after
  // the failure's message.
  bool WriteDocumentFile(const char* path, const std::string& hostPath, bool backup);
  // The write error with the code that tells its cause (the engine's, or
  // the system's for the disk's).
  void ShowWriteError(int code);
  // The save dialog with the refused-extension rule, until a name that is
  // not open elsewhere is chosen or the user cancels.
  bool AskForSaveName(framework::CString& name);
  int FitAndApply(PageSetupRecord& block, int relayout);
  void ReportPageSetupResult(int result, bool dialogRan);
  void ApplyInputCharSize();
  void ApplyDecoration(const CharDecoration& record);
  void ApplyDesign(const CharDesign& record);

  LxrDocHost* host_;
  framework::CString ownTitle_;
  int docFlags_ = kDocFlagsNormal;
  bool silent_ = false;
  int printLoops_ = 0;
  // The file an open or save is working on (its archive holds no name).
  framework::CString filePath_;
};
