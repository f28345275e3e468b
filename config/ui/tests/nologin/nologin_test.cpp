// Without a login service the user's level is 0: only pages without rights show.
#include <gtest/gtest.h>

#include <QListWidget>

#include "config/ui/configeditor.h"
#include "config/ui/tests/configtesting.h"
#include "framework/ui/tests/uitesting.h"

TEST(EditorWithoutLogin, OnlyPagesWithoutRightsShow) {
  App();
  RegisterTestPages();
  // Asking for the service directly raises, while CurrentUserLevel answers 0 instead, so the
  // editor still opens.
  EXPECT_THROW(GetFramework()->GetLogin(), Exception);
  EXPECT_EQ(CurrentUserLevel(), 0u);
  Ref<TConfigItemList> list(new TConfigItemList());
  list->AddItem("TPageA", "Open", 0, nullptr);
  // Right 1 is missing from level 0 (1 & 0 is 0), so this item stays out of the list, while rights
  // 0 need no bit at all.
  list->AddItem("TPageB", "Guarded", 1, nullptr);
  QStringList shown;
  WhenModal([&](QWidget* form) {
    auto* box = form->findChild<QListWidget*>("ListBox1");
    for (int i = 0; i < box->count(); ++i) shown << box->item(i)->text();
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditAll());
  EXPECT_EQ(shown, QStringList{"Open"});
}
