#pragma once
// What the picker tests share: offscreen Qt, the scripted terminology server
// as the default server, fresh concept and reply caches per test, and the
// message boxes the guard shows, recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/framework.h"
#include "framework/ui/tests/uitesting.h"
#include "hl7/processing/connection.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"
#include "terminology/tests/terminology_server.h"
#include "transport/connectionmanager.h"

namespace pickertest {

inline termtest::TTerminologyServer& Server() {
  static termtest::TTerminologyServer server;
  return server;
}

// An RDT row of the given columns (from 0), empty between them.
inline std::string Row(const std::vector<std::pair<size_t, std::string>>& columns) {
  std::vector<std::string> fields;
  for (const auto& [at, text] : columns) {
    if (fields.size() <= at) fields.resize(at + 1);
    fields[at] = text;
  }
  std::string row = "RDT";
  for (const std::string& f : fields) row += "|" + f;
  return row;
}

// A concept row: marker, id, status, fully specified name, then columns 4 on.
inline std::string ConceptRow(const std::string& id, const std::string& name, const std::string& rest = "") {
  return "RDT|CONCEPT|" + id + "|0|" + name + (rest.empty() ? "" : "|" + rest);
}

class PickerTest : public ::testing::Test {
 protected:
  // Widgets of a derived fixture are made before SetUp.
  PickerTest() { App(); }
  void SetUp() override {
    // A request no server takes must raise here, not wait in the offline
    // queue for whichever server the next test makes the default.
    savedHandOver_ = OfflineHandOver();
    SetOfflineHandOver({});
    SetRemovablePathProvider({});
    Server().UseAsDefault();
    GetConnectionManager()->CloseAllConnections();
    Server().ClearScripts();
    Server().ClearRequests();
    Server().Script("VERSIONID", "*", {"RDT|20260131"});
    GetFramework()->GetGlobalStorage()->WriteString("SNOMED-CT", "VERSION", "20260131");
    ReleaseSMCache();
    ReleaseSMFileCache();
    ReleaseICDCache();
    std::error_code ignored;
    std::filesystem::remove_all(GetFramework()->GetMainDir() + "cache", ignored);
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    ReleaseSMCache();
    ReleaseSMFileCache();
    ReleaseICDCache();
    SetOfflineHandOver(savedHandOver_);
  }

  std::vector<std::string> boxes;  // the texts of the message boxes shown
  TOfflineHandOver savedHandOver_;
};

// The active modal window as a T, once it shows; act runs on it and the
// caller's modal loop goes on. A window act left open is cancelled, so that
// a failing test ends.
template <class T, class F>
void WhenModalForm(F act) {
  WhenModal([act](QWidget* modal) {
    T* form = dynamic_cast<T*>(modal);
    EXPECT_NE(form, nullptr);
    if (form) act(*form);
    if (modal->isVisible()) modal->close();
  });
}

// Expands index in view and waits (at most a second) until the view has
// asked the model for its children.
inline void Expand(QTreeView& view, const QModelIndex& index) {
  view.expand(index);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.model()->canFetchMore(index); }, 1000));
}

}  // namespace pickertest
