// The document the program's windows hold until the application document
// with its load and save flows takes its place: a framework document that
// starts in the user's default page format and loads and saves the
// program's own format, or plain text for a ".txt" name.
#pragma once

#include <string>

#include "views/wp_doc.h"

class CPlainLxrDoc : public CVedWpDoc {
  DECLARE_DYNCREATE(CPlainLxrDoc)

 public:
  bool OnNewDocument() override;
  bool OnOpenDocument(const char* path) override;
  bool OnSaveDocument(const char* path) override;
  void Serialize(framework::CArchive& archive) override;
  // The engine keeps whether the document changed since it was saved.
  bool IsModified() override;
  void SetModifiedFlag(bool modified = true) override;
  // Offers the name with the program's own extension, in the document's
  // folder (the documents folder for one never saved).
  bool PromptForFileName(framework::CString& fileName) override;

 private:
  // The default page format fitted to the settings' printer (or the
  // screen) made the document's page setup; false when it could not be.
  bool ApplyDefaultPageSetup();

  // The file being loaded or saved: its name chooses the format.
  std::string streamPath_;
};
