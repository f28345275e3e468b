#pragma once
// The configuration editor: modal windows that host configuration pages.
// A page is a widget class known by name that implements IConfigEditor; the
// editor makes it when it is first shown. The framework's IEditConfig
// (TConfigItemList) holds the registered pages:
//
//   RegisterConfigPage<TServerPage>();
//   GetFramework()->GetEditConfig()->AddItem("TServerPage", "Server Setup", 0, nullptr);
//   GetFramework()->GetEditConfig()->EditAll();          // every page the user may see
//   EditConfigFrame("TServerPage", "Server", nullptr, fw);  // one page on its own
//
// Pages report unsaved changes to the TConfigController they are given; the
// editor's Apply button is enabled exactly while one has any. All of it runs
// on the main thread.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "framework/core/framework.h"

class TConfigController;

// The page contract, in slot order.
struct IConfigEditor : IInterface {
  static constexpr TGUID IID = MakeGUID("{F883BA61-B455-11D5-88ED-0010A497C634}");
  using Parent = IInterface;
  // OK or Apply, for every page that has been loaded.
  virtual void Save() = 0;
  // Cancel, for every page that has been loaded.
  virtual void Cancel() = 0;
  // Help in the tab form, on the current page.
  virtual void Help() = 0;
  // Second of the three set-up calls when the page is made.
  virtual void SetController(TConfigController* controller) = 0;
  // The page is about to be shown.
  virtual void Activate() = 0;
  // The page is about to be left or hidden, and before saving; raising refuses.
  virtual void Deactivate() = 0;
  // The framework given to SetFramework; the editor never asks.
  virtual void GetFramework(Ref<IFramework>& framework) = 0;
  // A 32-bit value of the page's own (pages that answer a Boolean answer 0 or 1).
  virtual int32_t GetEditorValue() = 0;
  // First set-up call.
  virtual void SetFramework(const Ref<IFramework>& framework) = 0;
  // Third set-up call, with the item's data object: pages load their settings here.
  virtual void SetData(TObject* data) = 0;
};

// A convenient base for pages: a widget answering IConfigEditor and
// IInterface, not reference counted (its item frees it).
class TConfigPage : public QWidget, public IConfigEditor {
 public:
  explicit TConfigPage(QWidget* parent = nullptr) : QWidget(parent) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
};

// Makes pages by class name (ignoring case). A page is made with no parent.
using TPageCreator = std::function<QWidget*()>;
void RegisterConfigPage(const std::string& className, TPageCreator creator);
template <class T>
void RegisterConfigPage(const std::string& className = TypeNameOf(typeid(T))) {
  RegisterConfigPage(className, [] { return new T(); });
}
// A new page; raises EClassNotFound "Class <name> not found".
QWidget* CreateConfigPage(const std::string& className);
// The registered class names as registered, in no particular order.
std::vector<std::string> RegisteredConfigPages();

// The pages of one editor window that hold unsaved changes.
class TConfigController : public QObject {
 public:
  explicit TConfigController(QObject* owner) : QObject(owner) {}

  QPointer<QWidget> OKButton;
  QPointer<QWidget> CancelButton;
  QPointer<QWidget> HelpButton;
  QPointer<QWidget> ApplyButton;

  void AddModifiedFrame(QWidget* frame);
  void RemoveModifiedFrame(QWidget* frame);
  // Apply is enabled exactly while a frame is listed.
  void UpdateApplyButton();
  void ClearModified();
  const std::vector<QWidget*>& ModifiedFrames() const { return modified_; }

 private:
  std::vector<QWidget*> modified_;  // not owned
};

// The user's level for page rights: the logged-in user's level, else 0
// (also when the framework has no login service).
uint32_t CurrentUserLevel();
// Every right the page asks for is in the level (rights 0: always).
inline bool PageVisible(uint32_t rights, uint32_t level) { return (rights & level) == rights; }

// One page of a list.
class TConfigItem {
 public:
  TConfigItem(std::string className, std::string caption, uint32_t rights, TObject* data, Ref<IFramework> framework);
  ~TConfigItem();
  TConfigItem(const TConfigItem&) = delete;
  TConfigItem& operator=(const TConfigItem&) = delete;

  const std::string& ClassName() const { return className_; }
  const std::string& Caption() const { return caption_; }
  uint32_t Rights() const { return rights_; }
  TObject* Data() const { return data_; }
  bool Loaded() const { return loaded_; }
  QWidget* Frame() const { return frame_.data(); }
  IConfigEditor* Editor() const { return editor_; }
  // The framework the page gets: the list's, or the default one.
  Ref<IFramework> Framework() const;

  // Set by the form that shows the item.
  void Attach(QWidget* host, TConfigController* controller) {
    host_ = host;
    controller_ = controller;
  }
  // Makes the page when it is not made yet: from its class name, laid out
  // over the host and hidden, then SetFramework, SetController, SetData.
  void MakePage();
  // Makes the page when needed, then Activate, then shows it.
  void Activate();
  // When the page exists: Deactivate (which may raise), then hides it.
  void Deactivate();
  // Save / Cancel on a loaded page; nothing otherwise.
  void Save();
  void Cancel();
  // Frees the page.
  void Unload();

 private:
  std::string className_;
  std::string caption_;
  uint32_t rights_;
  TObject* data_;               // not owned
  Ref<IFramework> framework_;   // empty: the default framework
  QPointer<QWidget> host_;
  QPointer<TConfigController> controller_;
  QPointer<QWidget> frame_;     // owned
  IConfigEditor* editor_ = nullptr;
  bool loaded_ = false;
};

// The framework's configuration editor service: the registered pages.
class TConfigItemList : public Implements<TebInterfacedObject, IEditConfig> {
 public:
  // The default framework's list.
  TConfigItemList();
  explicit TConfigItemList(Ref<IFramework> framework);
  ~TConfigItemList() override;

  // The list form over every page the user may see; true for OK.
  bool EditAll() override;
  // The item's index, also for a class already listed (names ignore case).
  int32_t AddItem(const std::string& frameClassName, const std::string& caption, uint32_t rights,
                  TObject* data) override;
  // The single-page form for the first item of that class; true for OK.
  // "Cannot find Config Class" when none is listed.
  bool EditItem(const std::string& frameClassName) override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TConfigItem& Item(int32_t index) const { return *items_[static_cast<size_t>(index)]; }
  Ref<IFramework> Framework() const;

  // Where editor windows of this list open, with the caption "Edit Property".
  void SetPosition(int left, int top) {
    positioned_ = true;
    left_ = left;
    top_ = top;
  }
  bool Positioned() const { return positioned_; }
  int Left() const { return left_; }
  int Top() const { return top_; }

 private:
  // A cycle would keep the default framework alive: its list holds no reference to it.
  Ref<IFramework> framework_;
  std::vector<std::unique_ptr<TConfigItem>> items_;
  bool positioned_ = false;
  int left_ = 0;
  int top_ = 0;
};

// The tab form over one new page of framework; true for OK.
bool EditConfigFrame(const std::string& frameClassName, const std::string& caption, TObject* data,
                     const Ref<IFramework>& framework);
// The same, titled "Edit Property" and opened 30 pixels up and left of
// anchor's screen position when anchor is given.
bool EditConfigFrameAt(const std::string& frameClassName, const std::string& caption, TObject* data,
                       const Ref<IFramework>& framework, QWidget* anchor);

// Registers TConfigItemList as the framework's "IEditConfig". Call after
// RegisterFrameworkUi.
void RegisterConfigUi();
