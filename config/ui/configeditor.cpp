/*
 * Keeps the table of page classes, the list of configuration items built on it, and the entry
 * points that open the editor windows. An item makes its page by class name when it is first
 * needed, then hands it framework, controller and data in that order. The forms drive the items
 * and unload them on closing, so an item can outlive a window while its page does not. Pages
 * report changes to their window's controller, which switches the Apply button.
 */
#include "config/ui/configeditor.h"

#include <QGridLayout>
#include <algorithm>
#include <map>
#include <mutex>

#include "config/frameworkconfig.h"
#include "config/ui/configforms.h"
#include "framework/app/framework.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "platform/nodestructor.h"
#include "platform/process.h"

HRESULT TConfigPage::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  // Both answers go through the IConfigEditor base. MakePage casts the void pointer straight back
  // to IConfigEditor, so the address of the QWidget part would be the wrong one.
  if (iid == IConfigEditor::IID) found = static_cast<IConfigEditor*>(this);
  if (iid == IInterface::IID) found = static_cast<IInterface*>(static_cast<IConfigEditor*>(this));
  return AnswerQuery(found, obj);
}

// ---- Page classes by name ----------------------------------------------

namespace {
struct TPageClass {
  std::string name;  // as registered
  TPageCreator creator;
};
struct TPageRegistry {
  std::mutex lock;
  std::map<std::string, TPageClass> creators;  // by upper-cased name
};
TPageRegistry& Pages() {
  // Built on first use, so a page class may register from a static initialiser in another source
  // file, whatever the order.
  static TNoDestructor<TPageRegistry> registry;
  return *registry;
}
}  // namespace

void RegisterConfigPage(const std::string& className, TPageCreator creator) {
  TPageRegistry& r = Pages();
  std::lock_guard<std::mutex> guard(r.lock);
  // Registering a name again, in whatever case, replaces both the creator and the spelling that
  // RegisteredConfigPages reports.
  r.creators[UpperCase(className)] = TPageClass{className, std::move(creator)};
}

QWidget* CreateConfigPage(const std::string& className) {
  TPageCreator creator;
  {
    TPageRegistry& r = Pages();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.creators.find(UpperCase(className));
    // The creator is copied under the lock and run after its release. A page constructor that
    // registers or creates another page would otherwise lock the same non-recursive mutex twice.
    if (it != r.creators.end()) creator = it->second.creator;
  }
  // A class registered with an empty function ends here too.
  if (!creator) throw EClassNotFound("Class " + className + " not found");
  return creator();
}

std::vector<std::string> RegisteredConfigPages() {
  TPageRegistry& r = Pages();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<std::string> names;
  for (const auto& [key, page] : r.creators) names.push_back(page.name);
  return names;
}

// ---- The controller ----------------------------------------------------

void TConfigController::AddModifiedFrame(QWidget* frame) {
  // A page may report itself repeatedly but is listed once, so a single RemoveModifiedFrame takes
  // it off again.
  if (std::find(modified_.begin(), modified_.end(), frame) == modified_.end()) modified_.push_back(frame);
  UpdateApplyButton();
}

void TConfigController::RemoveModifiedFrame(QWidget* frame) {
  modified_.erase(std::remove(modified_.begin(), modified_.end(), frame), modified_.end());
  UpdateApplyButton();
}

void TConfigController::UpdateApplyButton() {
  if (ApplyButton) ApplyButton->setEnabled(!modified_.empty());
}

void TConfigController::ClearModified() {
  modified_.clear();
  UpdateApplyButton();
}

uint32_t CurrentUserLevel() {
  try {
    Ref<IebLogin> login = GetFramework()->GetLogin();
    if (login && login->GetLoggedIn()) return login->GetUserLevel();
  } catch (const Exception&) {
    // No login service: nobody is logged in.
  }
  // Level 0 still passes PageVisible for pages with rights 0, so those stay reachable without a
  // login.
  return 0;
}

// ---- Items -------------------------------------------------------------

TConfigItem::TConfigItem(std::string className, std::string caption, uint32_t rights, TObject* data,
                         Ref<IFramework> framework)
    : className_(std::move(className)),
      caption_(std::move(caption)),
      rights_(rights),
      data_(data),
      framework_(std::move(framework)) {}

TConfigItem::~TConfigItem() { Unload(); }

Ref<IFramework> TConfigItem::Framework() const { return framework_ ? framework_ : GetFramework(); }

void TConfigItem::MakePage() {
  if (frame_) {
    // Made before, without the contract: refused again rather than used.
    if (!editor_) throw Exception("IConfigEditor interface not supported by " + className_);
    return;
  }
  QWidget* page = CreateConfigPage(className_);
  // Stored before the contract is checked, so a page that fails the check is still owned, stays
  // hidden and is freed by Unload.
  frame_ = page;
  loaded_ = true;
  if (host_) {
    // Laid out over the whole area, every page in the one cell (only the
    // shown one takes room): it grows with the form and is never cut.
    auto* grid = qobject_cast<QGridLayout*>(host_->layout());
    if (!grid) {
      grid = new QGridLayout(host_);
      grid->setContentsMargins(0, 0, 0, 0);
    }
    page->setParent(host_);
    grid->addWidget(page, 0, 0);
  }
  // An explicit hide stops the layout from showing the page by itself when the host is already
  // visible.
  page->hide();
  auto* intf = dynamic_cast<IInterface*>(page);
  void* editor = nullptr;
  if (!intf || intf->QueryInterface(IConfigEditor::IID, &editor) != S_OK || !editor)
    throw Exception("IConfigEditor interface not supported by " + className_);
  editor_ = static_cast<IConfigEditor*>(editor);
  editor_->SetFramework(Framework());
  editor_->SetController(controller_);
  editor_->SetData(data_);
}

void TConfigItem::Activate() {
  MakePage();
  editor_->Activate();
  frame_->show();
}

void TConfigItem::Deactivate() {
  if (!frame_) return;
  // If the page raises here, hide is not reached and the page stays in view.
  if (editor_) editor_->Deactivate();
  frame_->hide();
}

void TConfigItem::Save() {
  // Items whose page was not made are skipped, so their settings are left alone. frame_ is tested
  // as well because it clears itself when the widget is destroyed elsewhere, while editor_ would
  // keep the old address.
  if (loaded_ && frame_ && editor_) editor_->Save();
}

void TConfigItem::Cancel() {
  if (loaded_ && frame_ && editor_) editor_->Cancel();
}

void TConfigItem::Unload() {
  // The editor pointer points into the frame, so it goes first. Afterwards the item is back in its
  // unmade state, and the next window makes a new page.
  editor_ = nullptr;
  if (frame_) {
    // The controller compares frames only, but must not list a freed one.
    if (controller_) controller_->RemoveModifiedFrame(frame_);
    delete frame_.data();
  }
  frame_ = nullptr;
  loaded_ = false;
}

// ---- The list ----------------------------------------------------------

TConfigItemList::TConfigItemList() = default;

TConfigItemList::TConfigItemList(Ref<IFramework> framework) : framework_(std::move(framework)) {}

TConfigItemList::~TConfigItemList() = default;

Ref<IFramework> TConfigItemList::Framework() const { return framework_ ? framework_ : GetFramework(); }

int32_t TConfigItemList::AddItem(const std::string& frameClassName, const std::string& caption, uint32_t rights,
                                 TObject* data) {
  // A class already listed keeps its first caption, rights and data; the new ones are dropped.
  // With two classes at 0 and 1, adding the first again in another case returns 0.
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameText(items_[i]->ClassName(), frameClassName)) return static_cast<int32_t>(i);
  items_.push_back(std::make_unique<TConfigItem>(frameClassName, caption, rights, data, framework_));
  return static_cast<int32_t>(items_.size() - 1);
}

bool TConfigItemList::EditAll() {
  TTimConfigEditForm form(*this);
  const Ref<IFramework> fw = Framework();
  // The configuration's getter brackets its own read of the framework's settings.
  std::string name = GetFrameworkConfig(fw.get())->GetServerParameters()->GetDisplayName();
  if (name.empty()) name = ApplicationTitle();
  const std::string kind = Trim(FrameworkTypeName(fw->GetFrameworkType()) + " " + ProductNumberToName(fw->GetProduct()));
  // Set after the form's constructor, so it replaces the "Edit Property" title that a positioned
  // list gives.
  form.setWindowTitle(QString::fromLatin1(("Configuration Editor - " + name + " (" + kind + ")").c_str()));
  return RunConfigForm(form);
}

bool TConfigItemList::EditItem(const std::string& frameClassName) {
  for (const auto& item : items_) {
    if (!SameText(item->ClassName(), frameClassName)) continue;
    TSingleConfigEditForm form(*this, *item);
    return RunConfigForm(form);
  }
  // No value is returned past this point, so RaiseError has to leave by exception.
  E_Factory()->RaiseError<Exception>(this, "Cannot find Config Class");
}

bool EditConfigFrame(const std::string& frameClassName, const std::string& caption, TObject* data,
                     const Ref<IFramework>& framework) {
  return EditConfigFrameAt(frameClassName, caption, data, framework, nullptr);
}

bool EditConfigFrameAt(const std::string& frameClassName, const std::string& caption, TObject* data,
                       const Ref<IFramework>& framework, QWidget* anchor) {
  Ref<TConfigItemList> list(new TConfigItemList(framework));
  list->AddItem(frameClassName, caption, 0, data);
  if (anchor) {
    const QPoint at = anchor->mapToGlobal(QPoint(0, 0));
    list->SetPosition(at.x() - 30, at.y() - 30);
  }
  // Declared after list and so destroyed first: its destructor unloads items that the list owns.
  TConfigEditForm form(*list);
  return RunConfigForm(form);
}

void RegisterConfigUi() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TConfigItemList>();
    Registrar()->RegisterService("IEditConfig", "TConfigItemList", "ANY", kindInterfacedObject);
  });
}
