// An application document in a world of its own: the settings world of
// app_fixture.h, the engine's test environment, a scripted program around
// the document, and a document that records what it shows and speaks.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/lxr_doc.h"
#include "app/tests/app_fixture.h"
#include "engine/doc_root.h"
#include "engine/tests/doc_root_fixture.h"
#include "engine/wp_commands.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace lxrdoctest {

// The program around the documents, as a test scripts it.
class ScriptedHost : public LxrDocHost {
 public:
  CLxrSettings& Settings() override { return settings; }
  framework::CDocument* FindOpenDocument(const char* path) override {
    return openElsewhere.has_value() && openElsewhere->first == path ? openElsewhere->second
                                                                     : nullptr;
  }
  int AskSaveName(const SaveNameRequest& request, framework::CString& chosen) override {
    asked.push_back(request.fileName.GetString());
    askedFolders.push_back(request.folder.GetString());
    if (!saveAnswer) return platform::IDCANCEL;
    chosen = saveAnswer->c_str();
    return platform::IDOK;
  }
  int RunPageSetupDialog(PageSetupRecord&) override { return platform::IDCANCEL; }
  void SetStatusText(const char* text) override { status.emplace_back(text); }
  void CloseDocumentWindow(CLxrDoc&) override { ++closeRequests; }

  CLxrSettings settings;
  std::optional<std::pair<std::string, framework::CDocument*>> openElsewhere;
  std::optional<std::string> saveAnswer;  // none: the dialog is cancelled
  std::vector<std::string> asked;         // the names the dialog proposed
  std::vector<std::string> askedFolders;
  std::vector<std::string> status;
  int closeRequests = 0;
};

struct Shown {
  std::string text;
  platform::UINT type;
};

struct Spoken {
  std::string text;
  int interrupt;
  bool operator==(const Spoken&) const = default;
};

// Records its messages (answering `answer`), guides and templates, and
// counts the times its content was read anew under a new style.
class RecordingDoc : public CLxrDoc {
 public:
  int ShowPrompt(const char* text, platform::UINT type) override {
    shown.push_back({text, type});
    return answer;
  }

  int answer = platform::IDOK;
  std::vector<Shown> shown;
  std::vector<Spoken> guides;
  std::vector<Spoken> templates;
  int contentReads = 0;

 protected:
  void SpeakGuideText(const char* text, int interrupt) override {
    guides.push_back({text, interrupt});
  }
  void SpeakTemplateText(const char* text, int interrupt) override {
    templates.push_back({text, interrupt});
  }
  int ApplyStyleWithContent(platform::CArchive* archive, DocStyle& style) override {
    if (archive != nullptr) ++contentReads;
    return CLxrDoc::ApplyStyleWithContent(archive, style);
  }
};

class LxrDocWorld : public apptest::AppWorld {
 protected:
  void SetUp() override {
    AppWorld::SetUp();
    SetLxrDocHost(&host);
    std::filesystem::create_directories(Folder());
  }
  void TearDown() override {
    SetLxrDocHost(nullptr);
    AppWorld::TearDown();
  }

  std::filesystem::path Folder() const { return root_ / "docs"; }
  std::string PathOf(const std::string& name) const { return (Folder() / name).string(); }

  // Typed text in CP932.
  static void Type(CLxrDoc& document, const char* text) {
    document.EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text));
  }

  // The document as the engine writes it as plain text; the modified
  // flag stays as it was.
  static std::string PlainText(CLxrDoc& document) {
    const bool modified = document.IsModified();
    platform::CMemFile memory;
    {
      platform::CArchive archive(&memory, platform::CArchive::kStore);
      document.GetEngine()->DocumentCommand(
          WPC_SAVE_DOCUMENT, static_cast<int>(CDocBunsObj::kStreamPlainText), &archive);
      archive.Close();
    }
    document.SetModifiedFlag(modified);
    return std::string(reinterpret_cast<const char*>(memory.Data()),
                       static_cast<size_t>(memory.GetLength()));
  }

  doc_root_test::TestEnvironment environment;
  ScriptedHost host;
};

}  // namespace lxrdoctest
