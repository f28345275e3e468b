/*
 * Shows the key store as a tree of categories, items and attributes, with the actions that work on
 * it. The model fetches a list from TPKI when a row needs it and keeps it until a refresh; errors
 * met while Qt asks are queued for the form instead of thrown. The form runs its actions through
 * one handler, and those that change the lists end in Reinitialise or RefreshCategory, so that
 * rows and lists agree again. A timer watches the tokens and rebuilds the tree when their number
 * changes.
 */
#include "security/pki/ui/pkiview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "framework/ui/errorhandler.h"
#include "framework/ui/qttext.h"
#include "framework/ui/screenutils.h"
#include "framework/ui/widgetformview.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "security/pki/directory/hicldap.h"
#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/ui/certchain.h"
#include "security/pki/ui/ldaplookup.h"
#include "security/pki/ui/pkiimages.h"

namespace {

const char kCaption[] = "PKI Key Manager";
// Two double quotes answered for a password: the empty password.
const char kEmptyPassword[] = "\"\"";

struct TCategoryInfo {
  const char* caption;
  int image;
};
// Indexed by category number, which is also the row number at the top of the tree, so the order
// here must follow the pkc constants. The second value is an index for PKIImage.
const TCategoryInfo kCategories[kPKICategoryCount] = {
    {"Tokens", 3},           {"Modules", 2},
    {"Signing Certificates", 0}, {"Encryption Certificates", 0},
    {"Root Certificates", 1},    {"Certificate Revocation Lists", 5},
    {"Store Properties", 2},
};

bool IsCertificateCategory(int category) {
  return category == pkcSigning || category == pkcEncryption || category == pkcRoots;
}

// Whatever is not signing or encryption counts as authority, so callers pass certificate
// categories only.
uint8_t KindOf(int category) {
  switch (category) {
    case pkcSigning: return pkiSigningCertificates;
    case pkcEncryption: return pkiEncryptionCertificates;
    default: return pkiAuthorityCertificates;
  }
}

// Empty while no default framework runs; callers test for that and then go without a stored
// placement.
Ref<IebFormStorage> FormStorage() {
  if (!DefaultFrameworkRunning()) return {};
  return GetFramework()->GetFormStorage();
}

// Called from exception handlers, some of them reached from Qt's own calls, so a failure of the
// log itself is swallowed instead of replacing the first error.
void LogProblem(const std::string& location, const std::exception& e) {
  try {
    if (DefaultFrameworkRunning())
      if (Ref<IebLog> log = GetFramework()->GetLog()) log->LogException(&e, location);
  } catch (const std::exception&) {
  }
}

// Import takes an empty answer as no answer and stops, so an empty password needs a spelling of
// its own: typing two double quotes yields an empty string here, and other text passes unchanged.
std::string PasswordAnswer(const std::string& answer) { return answer == kEmptyPassword ? std::string() : answer; }

}  // namespace

// A removed token is reported in two ways, by its own exception class or by a general
// EPKIException with the matching code. Both lead to a rebuilt tree instead of an error message.
bool IsTokenRemoved(const std::exception& e) {
  if (dynamic_cast<const EPKITokenRemoved*>(&e)) return true;
  const auto* pki = dynamic_cast<const EPKIException*>(&e);
  return pki && pki->ErrorCode() == kPKITokenRemovedCode;
}

// ---- The tree model ---------------------------------------------------------------

TPKITreeModel::TPKITreeModel(TPKI& pki, std::function<std::string()> defaultKey, QObject* parent)
    : QAbstractItemModel(parent), pki_(pki), defaultKey_(std::move(defaultKey)) {
  // Each category node has level 0, its number as category and row, and no parent. Model indexes
  // and item nodes hold the addresses of these nodes.
  for (int c = 0; c < kPKICategoryCount; ++c) categories_[static_cast<size_t>(c)] = TNode{0, c, c, nullptr};
}

TPKITreeModel::~TPKITreeModel() = default;

// attributes_ is keyed by the addresses of the nodes in items_, so the two are emptied together.
// Model indexes hold the same addresses, so this may run only inside a model reset, which makes Qt
// drop its indexes.
void TPKITreeModel::DropCaches() {
  items_.clear();
  attributes_.clear();
  tokens_ = nullptr;
  modules_ = nullptr;
  for (auto& list : certificates_) list = nullptr;
  crls_ = nullptr;
  store_.reset();
}

void TPKITreeModel::Refresh() {
  beginResetModel();
  DropCaches();
  // Allows one failure message again: after a refresh the next failure is news to the user.
  failureShown_ = false;
  endResetModel();
}

// Reloads one category and leaves the other branches open, where a full reset would close them. Qt
// must hear of the removal before the rows go, so the old count is taken first, while the old list
// is still in place; the new list is fetched by the second rowCount.
void TPKITreeModel::RefreshCategory(int category) {
  const QModelIndex parent = CategoryIndex(category);
  const int before = rowCount(parent);
  if (before > 0) beginRemoveRows(parent, 0, before - 1);
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->first.first == category) {
      // The attributes go first, while the node that is their key still exists. If they stayed, a
      // later node at the same address would be given these old lines.
      attributes_.erase(it->second.get());
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  switch (category) {
    case pkcTokens: tokens_ = nullptr; break;
    case pkcModules: modules_ = nullptr; break;
    case pkcCRLs: crls_ = nullptr; break;
    case pkcStore: store_.reset(); break;
    // The three certificate lists lie in one array that starts at pkcSigning, so that category has
    // index 0.
    default: certificates_[static_cast<size_t>(category - pkcSigning)] = nullptr; break;
  }
  if (before > 0) endRemoveRows();
  const int after = rowCount(parent);
  if (after > 0) {
    // The new rows were counted above; Qt is told of them as inserted.
    beginInsertRows(parent, 0, after - 1);
    endInsertRows();
  }
}

// Makes the view ask for the same rows again without fetching the lists anew. One dataChanged
// signal may cover only rows of one parent, hence one for the top rows and one for each category
// that has item nodes.
void TPKITreeModel::Repaint() {
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(kPKICategoryCount - 1, 1));
  for (int c = 0; c < kPKICategoryCount; ++c) {
    const QModelIndex parent = CategoryIndex(c);
    const int count = static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                                     [c](const auto& item) { return item.first.first == c; }));
    if (count > 0) emit dataChanged(index(0, 0, parent), index(rowCount(parent) - 1, 1, parent));
  }
}

// The list is fetched on first use and then kept, because a row number means a position in this
// very list; a fresh list could have another order. The other getters below work the same way, and
// an error from TPKI leaves the cache empty, so the next call tries again.
Ref<IPKITokens> TPKITreeModel::Tokens() const {
  if (!tokens_) tokens_ = pki_.GetTokens();
  return tokens_;
}
Ref<IPKIModules> TPKITreeModel::Modules() const {
  if (!modules_) modules_ = pki_.GetModules();
  return modules_;
}
Ref<IPKICertificates> TPKITreeModel::Certificates(int category) const {
  Ref<IPKICertificates>& list = certificates_[static_cast<size_t>(category - pkcSigning)];
  if (!list) list = pki_.GetCertificates(KindOf(category));
  return list;
}
Ref<IPKICRLs> TPKITreeModel::CRLs() const {
  if (!crls_) crls_ = pki_.GetCRLs();
  return crls_;
}
const TStringList& TPKITreeModel::StoreAttributes() const {
  if (!store_) store_ = std::make_unique<TStringList>(pki_.GetStore()->GetAttributes());
  return *store_;
}

int TPKITreeModel::ItemCount(int category) const {
  switch (category) {
    case pkcTokens: return Tokens()->Count();
    case pkcModules: return Modules()->Count();
    case pkcSigning:
    case pkcEncryption:
    case pkcRoots: return Certificates(category)->Count();
    case pkcCRLs: return CRLs()->Count();
    case pkcStore: return StoreAttributes().Count();
    default: return 0;
  }
}

// Makes the node on first need and returns the same one until the cache is dropped. Qt compares
// indexes by their internal pointer, so two nodes for one row would make equal rows look
// different.
const TPKITreeModel::TNode* TPKITreeModel::ItemNode(int category, int row) const {
  std::unique_ptr<TNode>& node = items_[{category, row}];
  if (!node) node.reset(new TNode{1, category, row, &categories_[static_cast<size_t>(category)]});
  return node.get();
}

// Reads an item's attribute lines once and keeps them under the node's address. If fetching
// throws, nothing is stored. Store Properties rows have no attributes, so that category would give
// an empty list.
const TStringList& TPKITreeModel::ItemAttributes(const TNode& node) const {
  auto found = attributes_.find(&node);
  if (found != attributes_.end()) return found->second;
  TStringList lines;
  switch (node.category) {
    case pkcTokens: lines = Tokens()->GetToken(node.row)->GetAttributes(); break;
    case pkcModules: lines = Modules()->GetModule(node.row)->GetAttributes(); break;
    case pkcSigning:
    case pkcEncryption:
    case pkcRoots: lines = Certificates(node.category)->GetCertificate(node.row)->GetAttributes(); break;
    case pkcCRLs: lines = CRLs()->GetCRL(node.row)->GetAttributes(); break;
    default: break;
  }
  return attributes_.emplace(&node, std::move(lines)).first->second;
}

// An index carries the node of its parent, not of itself. A category row carries null, an item row
// carries its category's node, and an attribute row carries its item's node. Level, CategoryOf and
// parent all rely on this.
QModelIndex TPKITreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column > 1) return {};
  if (!parent.isValid()) return row < kPKICategoryCount ? createIndex(row, column, nullptr) : QModelIndex();
  const auto* above = static_cast<const TNode*>(parent.internalPointer());
  // The index's pointer is its parent's node: none for a top node.
  const TNode* parentNode = above ? (above->level == 0 ? ItemNode(above->category, parent.row()) : nullptr)
                                  : &categories_[static_cast<size_t>(parent.row())];
  // The parent is itself an attribute row, and nothing lies below those.
  if (!parentNode) return {};
  return createIndex(row, column, parentNode);
}

// The stored node describes the parent, so its row and its own parent give the parent's index,
// equal to what index() would build. For an attribute of item 3 this is row 3 with the category's
// node; for item 3 it is the category's row with null.
QModelIndex TPKITreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const auto* node = static_cast<const TNode*>(child.internalPointer());
  if (!node) return {};
  return createIndex(node->row, 0, node->parent);
}

// Answers -1 for no index, 0 for a category, 1 for an item and 2 for an attribute. The stored node
// is one level above the row, hence the + 1.
int TPKITreeModel::Level(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  const auto* node = static_cast<const TNode*>(index.internalPointer());
  return node ? node->level + 1 : 0;
}

int TPKITreeModel::CategoryOf(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  const auto* node = static_cast<const TNode*>(index.internalPointer());
  // A category row has no node, but its row number is the category.
  return node ? node->category : index.row();
}

int TPKITreeModel::columnCount(const QModelIndex&) const { return 2; }

// Called while Qt is inside data or rowCount, so it only notes the failure and leaves the reaction
// to the event loop. A removed token queues one rebuild however many cells fail. Other failures
// are all logged, but just the first since the last refresh is shown, since one broken list can
// fail for many cells.
void TPKITreeModel::Failed(const std::exception& e) const {
  auto* self = const_cast<TPKITreeModel*>(this);
  if (IsTokenRemoved(e)) {
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    // Not while Qt is asking: the model is reset from the event loop.
    QMetaObject::invokeMethod(
        self,
        [self] {
          // Cleared before the callback, so that a failure during the rebuild can queue another
          // one.
          self->rebuildQueued_ = false;
          if (self->onTokenRemoved) self->onTokenRemoved();
        },
        Qt::QueuedConnection);
    return;
  }
  LogProblem("TfrmPKIView", e);
  if (failureShown_) return;
  failureShown_ = true;
  // The text is copied now, as the exception is gone when the queued call runs.
  const std::string message = ExceptionMessage(e);
  QMetaObject::invokeMethod(
      self, [self, message] { if (self->onFailure) self->onFailure(message); }, Qt::QueuedConnection);
}

int TPKITreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return kPKICategoryCount;
  // By Qt's convention for trees, children hang on column 0 only.
  if (parent.column() > 0) return 0;
  try {
    switch (Level(parent)) {
      case 0: return ItemCount(parent.row());
      case 1: {
        const int category = CategoryOf(parent);
        // A store property is already a name and value pair in two columns, so it has no level
        // below it.
        if (category == pkcStore) return 0;
        return ItemAttributes(*ItemNode(category, parent.row())).Count();
      }
      default: return 0;
    }
  } catch (const std::exception& e) {
    Failed(e);
    return 0;
  }
}

// Answers without loading the certificate and revocation lists: those categories and the store get
// an expander unconditionally, and their lists are fetched when rows are wanted. Tokens and
// Modules are counted, so they show no expander when empty.
bool TPKITreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return true;
  if (parent.column() > 0) return false;
  switch (Level(parent)) {
    case 0:
      if (parent.row() == pkcTokens || parent.row() == pkcModules) return rowCount(parent) > 0;
      return true;
    case 1: return CategoryOf(parent) != pkcStore;
    default: return false;
  }
}

QVariant TPKITreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  try {
    // An exception must not travel through Qt's painting code. A cell that fails stays blank and
    // Failed decides what is shown.
    return NodeData(index, role);
  } catch (const std::exception& e) {
    Failed(e);
    return {};
  }
}

QVariant TPKITreeModel::NodeData(const QModelIndex& index, int role) const {
  const int column = index.column();
  const int category = CategoryOf(index);
  const int row = index.row();
  // Qt asks for many roles per cell; the others leave here before a list or certificate is
  // fetched.
  if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::FontRole) return {};
  switch (Level(index)) {
    case 0:
      if (column != 0) return {};
      if (role == Qt::DisplayRole) return QString(kCategories[row].caption);
      if (role == Qt::DecorationRole) return PKIImage(kCategories[row].image);
      return {};
    case 1: {
      if (category == pkcStore) {
        if (role != Qt::DisplayRole) return {};
        const TStringList& lines = StoreAttributes();
        if (row >= lines.Count()) return {};
        return ToQString(column == 0 ? lines.Names(row) : lines.ValueFromIndex(row));
      }
      if (column != 0) return {};
      std::string caption;
      int image = -1;
      bool bold = false;
      switch (category) {
        case pkcTokens:
          caption = Tokens()->GetToken(row)->GetLabel();
          image = 3;
          break;
        case pkcModules:
          caption = Modules()->GetModule(row)->GetModuleName();
          image = 2;
          break;
        case pkcCRLs:
          caption = CRLs()->GetCRL(row)->CommonName();
          image = 5;
          break;
        default: {
          Ref<IPKICertificate> certificate = Certificates(category)->GetCertificate(row);
          caption = certificate->CommonName();
          // The private key is looked up only when the icon is wanted. A signing certificate gets
          // icon 9 with its key and 7 without, an encryption certificate 10 or 8, and a root 1 or
          // 6.
          if (role == Qt::DecorationRole) {
            const bool key = certificate->IsPrivateKeyAvailable();
            image = category == pkcSigning ? (key ? 9 : 7) : category == pkcEncryption ? (key ? 10 : 8) : (key ? 1 : 6);
          }
          if (category == pkcSigning) {
            const std::string defaultKey = defaultKey_ ? defaultKey_() : std::string();
            // Compared before the suffix is added, and by common name, so signing certificates
            // that share the default key's name are all marked. An empty default marks none.
            bold = !defaultKey.empty() && caption == defaultKey;
            if (bold) caption += " (Default Key)";
          }
          break;
        }
      }
      if (role == Qt::DisplayRole) return ToQString(caption);
      if (role == Qt::DecorationRole) return PKIImage(image);
      // Display and icon roles have returned above, so this is the font role.
      if (bold) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    }
    case 2: {
      if (role != Qt::DisplayRole) return {};
      // The index holds its parent's node, which for an attribute row is the item whose lines are
      // wanted.
      const auto* node = static_cast<const TNode*>(index.internalPointer());
      const TStringList& lines = ItemAttributes(*node);
      if (row >= lines.Count()) return {};
      return ToQString(column == 0 ? lines.Names(row) : lines.ValueFromIndex(row));
    }
    default: return {};
  }
}

// Empty for a row that is not a certificate item, so callers can pass the current index unchecked.
// Fetching can throw, unlike the checks before it.
Ref<IPKICertificate> TPKITreeModel::CertificateAt(const QModelIndex& index) const {
  const int category = CategoryOf(index);
  if (Level(index) != 1 || !IsCertificateCategory(category)) return {};
  return Certificates(category)->GetCertificate(index.row());
}

Ref<IPKIToken> TPKITreeModel::TokenAt(const QModelIndex& index) const {
  if (Level(index) != 1 || CategoryOf(index) != pkcTokens) return {};
  return Tokens()->GetToken(index.row());
}

// ---- The form ---------------------------------------------------------------------

TfrmPKIView::TfrmPKIView(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPKIView");
  setWindowTitle(kCaption);
  // Set before the model is made, as the model's callback reads the default key from it.
  Config = GetPKIConfig();

  Model = new TPKITreeModel(PKI1, [this] { return Config->GetDefaultKey(); }, this);
  Model->onTokenRemoved = [this] { Reinitialise(); };
  Model->onFailure = [](const std::string& message) { MessageBox(message, kCaption, MB_OK | MB_ICONERROR); };
  vtvPKI = new QTreeView(this);
  vtvPKI->setObjectName("vtvPKI");
  vtvPKI->setModel(Model);
  vtvPKI->setHeaderHidden(true);
  vtvPKI->setColumnWidth(0, 300);
  vtvPKI->setSelectionMode(QAbstractItemView::SingleSelection);
  vtvPKI->setUniformRowHeights(true);
  // The selection model is the one made by setModel above, so this must follow it. Both
  // connections reach UpdateActions, which uses actions created further down: until then nothing
  // may change the current row or reset the model.
  connect(vtvPKI->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });

  actLogin = MakeAction("actLogin", "actLogin", "Login to token", &TfrmPKIView::Login);
  actLogout = MakeAction("actLogout", "actLogout", "Logout from token", &TfrmPKIView::Logout);
  actChangePassword =
      MakeAction("actChangePassword", "Change Password", "Change Token Passphrase", &TfrmPKIView::ChangePassword);
  actOpen = MakeAction("actOpen", "Open Keyring", "Open another keyring", &TfrmPKIView::OpenStore);
  actDeleteCertificate =
      MakeAction("actDeleteCertificate", "Delete Certificate", "Delete Certificate", &TfrmPKIView::DeleteCertificate);
  actImport = MakeAction("actImport", "Import Certificate", "Import Certificate file", &TfrmPKIView::Import);
  actHicLdapImport = MakeAction("actHicLdapImport", "Import Certificate from HIC Ldap Server",
                                "Import Certificate from HIC directory", &TfrmPKIView::HicLdapImport);
  actExportCertificate =
      MakeAction("actExportCertificate", "Export Certificate", "Export Certificate", &TfrmPKIView::ExportCertificate);
  actP12Export = MakeAction("actP12Export", "Export to P12", "Export Certificate and private keys in P12 format",
                            &TfrmPKIView::P12Export);
  actSetasDefault = MakeAction("actSetasDefault", "Set as Default Key", "", &TfrmPKIView::SetAsDefault);
  actValidateCertificate = MakeAction("actValidateCertificate", "Validate Certificate", "Validate Certificate",
                                      &TfrmPKIView::ValidateCertificate);
  actOK = MakeAction("actOK", "&OK", "", &TfrmPKIView::OK);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {actLogin, actLogout, actChangePassword}) ToolBar1->addAction(action);
  ToolBar1->addSeparator();
  ToolBar1->addAction(actOpen);
  ToolBar1->addSeparator();
  for (QAction* action : {actDeleteCertificate, actImport, actHicLdapImport, actExportCertificate, actP12Export})
    ToolBar1->addAction(action);
  ToolBar1->addSeparator();
  for (QAction* action : {actSetasDefault, actValidateCertificate}) ToolBar1->addAction(action);

  btnOK = new QPushButton(this);
  btnOK->setObjectName("btnOK");
  btnOK->setText(actOK->text());
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);

  OpenDialog = new QFileDialog(this, "Import Certificate");
  OpenDialog->setObjectName("OpenDialog");
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters({"All Key Files (*.cer *.p12 *.crl)", "Certificates (*.cer)",
                              "Certificate and Private Key (*.p12)", "Certificate Revocation Lists (*.crl)"});
  SaveDialog = new QFileDialog(this, "Export Certificate");
  SaveDialog->setObjectName("SaveDialog");
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  OpenKeyring = new QFileDialog(this, "PKI Keyring");
  OpenKeyring->setObjectName("OpenKeyring");
  OpenKeyring->setOption(QFileDialog::DontUseNativeDialog);
  OpenKeyring->setFileMode(QFileDialog::ExistingFile);
  OpenKeyring->setNameFilters({"PKI keyring (*.psi)"});

  ErrorHandler = std::make_unique<TebErrorHandler>(nullptr, this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ToolBar1);
  layout->addWidget(vtvPKI, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  layout->addLayout(buttons);
  resize(720, 520);

  // -1 equals no real count, so the next UpdateTokenState treats the tokens as changed.
  LastTokenCount = -1;
  RefreshTree();
  TWidgetFormView view(*this);
  const Ref<IebFormStorage> storage = FormStorage();
  if (!storage || !storage->RestoreForm(view)) setGeometry(FitToWorkArea(geometry()));
  PKI1.InstallRootsAndModules();

  // The idle update: the token count is cached for a second, so a few looks a second suffice.
  IdleTimer = new QTimer(this);
  IdleTimer->setObjectName("IdleTimer");
  IdleTimer->setInterval(250);
  connect(IdleTimer, &QTimer::timeout, this, [this] { UpdateTokenState(); });
  IdleTimer->start();
  // LastTokenCount is still -1 here, so this first look sets Login and Logout and rebuilds the
  // tree, now with what InstallRootsAndModules added.
  UpdateTokenState();
  UpdateActions();
}

TfrmPKIView::~TfrmPKIView() {
  // An exception leaving a destructor would end the program, so a placement that cannot be saved
  // is given up.
  try {
    SavePlacement();
  } catch (const std::exception&) {
  }
}

void TfrmPKIView::SavePlacement() {
  if (placementSaved_) return;
  // Set before the attempt, so that done and the destructor together save once, and a failed save
  // is not repeated.
  placementSaved_ = true;
  TWidgetFormView view(*this);
  if (const Ref<IebFormStorage> storage = FormStorage()) storage->SaveForm(view);
}

// QDialog comes through here on accept and on reject. The timer stops first, so the tokens are not
// polled for a closed form, and the placement is saved while the form still has it.
void TfrmPKIView::done(int result) {
  IdleTimer->stop();
  SavePlacement();
  QDialog::done(result);
}

// Wraps the work of an action so that the methods themselves may simply throw. A cancelled
// question ends quietly, a removed token rebuilds the tree, and other errors are shown.
QAction* TfrmPKIView::MakeAction(const char* name, const char* caption, const char* hint,
                                 void (TfrmPKIView::*work)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  action->setToolTip(hint);
  action->setStatusTip(hint);
  connect(action, &QAction::triggered, this, [this, work] {
    try {
      (this->*work)();
    } catch (const EAbort&) {
      // A cancelled question ends the action.
    } catch (const std::exception& e) {
      if (IsTokenRemoved(e)) {
        // Rebuilding resets the model, and modelReset already runs UpdateActions, so the call
        // below can be skipped.
        Reinitialise();
        return;
      }
      MessageBox(ExceptionMessage(e), kCaption, MB_OK | MB_ICONERROR);
    }
    UpdateActions();
  });
  return action;
}

void TfrmPKIView::RefreshTree() { Model->Refresh(); }

// Besides rebuilding now, -1 makes the next timer tick read the tokens again, set Login and Logout
// from their real state and rebuild the tree once more.
void TfrmPKIView::Reinitialise() {
  LastTokenCount = -1;
  RefreshTree();
}

int TfrmPKIView::CategoryOf() const { return Model->CategoryOf(vtvPKI->currentIndex()); }

Ref<IPKICertificate> TfrmPKIView::SelectedCertificate() const { return Model->CertificateAt(vtvPKI->currentIndex()); }

void TfrmPKIView::Select(const QModelIndex& index) {
  vtvPKI->setCurrentIndex(index);
  // setCurrentIndex signals only a change, so the actions are also updated when the row was
  // already current.
  UpdateActions();
}

void TfrmPKIView::UpdateActions() {
  const QModelIndex current = vtvPKI->currentIndex();
  const int level = Model->Level(current);
  const int category = Model->CategoryOf(current);
  const bool certificate = level == 1 && IsCertificateCategory(category);
  actChangePassword->setVisible(level == 1 && category == pkcTokens);
  actDeleteCertificate->setEnabled(certificate);
  actExportCertificate->setEnabled(certificate);
  actP12Export->setEnabled(certificate);
  actValidateCertificate->setEnabled(level == 1 && (category == pkcSigning || category == pkcEncryption));
  bool otherThanDefault = false;
  if (level == 1 && category == pkcSigning) {
    try {
      Ref<IPKICertificate> signing = Model->CertificateAt(current);
      // Compared by common name, as SetAsDefault stores that name. The action stays off for the
      // certificate that is the default already.
      otherThanDefault = signing && signing->CommonName() != Config->GetDefaultKey();
    } catch (const std::exception& e) {
      // Logged and not shown, since this runs on every change of the current row; Set as Default
      // Key then stays disabled.
      LogProblem("TfrmPKIView.UpdateActions", e);
    }
  }
  actSetasDefault->setEnabled(otherThanDefault);
}

// Compares the cheap cached count first and reads the token list only on a difference. Example:
// with LastTokenCount -1, a cached 0 and one token in the list, the list is read, 1 is stored and
// the tree rebuilt. On the next tick 0 still differs from 1, the list is read, but its count
// matches and the tree stays. Once the cache says 1, nothing more happens.
void TfrmPKIView::UpdateTokenState() {
  try {
    const int32_t count = PKI1.TokenCount();
    if (count != LastTokenCount) {
      Ref<IPKITokens> tokens = PKI1.GetTokens();
      bool connected = false, notConnected = false;
      // The conditional picks which flag to set, so a connected token beside an unconnected one
      // sets both, and Login and Logout are both visible.
      for (int32_t i = 0; i < tokens->Count(); ++i) (tokens->GetToken(i)->IsConnected() ? connected : notConnected) = true;
      actLogout->setVisible(connected);
      actLogin->setVisible(notConnected);
      // The cached count reads 0 in the view's first second: the tree is
      // rebuilt only when the list itself changed.
      if (tokens->Count() != LastTokenCount) {
        LastTokenCount = tokens->Count();
        RefreshTree();
      }
    }
    if (LastTokenCount == 0) {
      actLogin->setVisible(false);
      actLogout->setVisible(false);
    }
  } catch (const std::exception& e) {
    if (IsTokenRemoved(e)) {
      Reinitialise();
      return;
    }
    // Not shown: the update runs several times a second.
    LogProblem("TfrmPKIView.UpdateTokenState", e);
  }
}

// Returns a position in the full token list, or -1 when no token has the wanted state, the choice
// is cancelled or no popup service exists. The user chooses from a filtered list, which indexes
// maps back: if tokens 1 and 2 match, indexes is {1, 2} and the second label returns 2. A single
// match is taken without asking.
int32_t TfrmPKIView::SelectToken(bool loggedIn) {
  Ref<IPKITokens> tokens = PKI1.GetTokens();
  if (tokens->Count() == 0) return -1;
  std::vector<int32_t> indexes;
  TStringList labels;
  for (int32_t i = 0; i < tokens->Count(); ++i) {
    Ref<IPKIToken> token = tokens->GetToken(i);
    if (token->IsConnected() != loggedIn) continue;
    indexes.push_back(i);
    labels.Add(token->GetLabel());
  }
  if (indexes.empty()) return -1;
  if (indexes.size() == 1) return indexes.front();
  Ref<IebPopup> popup = GetFramework()->GetPopup();
  if (!popup) return -1;
  const int32_t chosen = popup->SelectFromTStrings(labels, "Select Token");
  return chosen < 0 || chosen >= static_cast<int32_t>(indexes.size()) ? -1 : indexes[static_cast<size_t>(chosen)];
}

void TfrmPKIView::Login() {
  const int32_t index = SelectToken(false);
  if (index < 0) return;
  Ref<IPKIToken> token = PKI1.GetTokens()->GetToken(index);
  std::string passPhrase;
  // Asked before the lock is taken, so the PKI lock is not held while the user types.
  AskPassphraseOrAbort(token->GetLabel(), passPhrase);
  {
    const Ref<IInterface> wait = HourglassCursor();
    TPKILockGuard lock;
    token->Login(passPhrase);
    std::fill(passPhrase.begin(), passPhrase.end(), '\0');
    actLogin->setVisible(false);
    actLogout->setVisible(true);
    token->Register();
  }
  // Outside the block, so the lock and the hourglass are released before the tree is rebuilt.
  Reinitialise();
}

void TfrmPKIView::Logout() {
  const Ref<IInterface> wait = HourglassCursor();
  const int32_t index = SelectToken(true);
  if (index < 0) return;
  {
    TPKILockGuard lock;
    PKI1.GetTokens()->GetToken(index)->Logout();
  }
  // A first answer only: Reinitialise makes the next timer tick set both from the tokens, so
  // Logout comes back if another token is still connected.
  actLogin->setVisible(true);
  actLogout->setVisible(false);
  Reinitialise();
}

void TfrmPKIView::ChangePassword() {
  const QModelIndex current = vtvPKI->currentIndex();
  if (Model->Level(current) != 1 || Model->CategoryOf(current) != pkcTokens) return;
  // Token rows follow the token list, so the row number is the token's index.
  PKI1.ChangeTokenPassphrase(current.row());
}

void TfrmPKIView::OpenStore() {
  if (OpenKeyring->exec() != QDialog::Accepted || OpenKeyring->selectedFiles().isEmpty()) return;
  const std::string file = FromQString(OpenKeyring->selectedFiles().front());
  std::string passPhrase;
  AskPassphraseOrAbort("Store password", passPhrase);
  // Opened before the settings change: if this throws, they still name the previous store and
  // nothing is saved.
  PKI1.OpenKeyRing(file, passPhrase);
  Reinitialise();
  Config->SetKeyringFile(file);
  Config->SetPassphrase(passPhrase);
  Config->Save();
}

void TfrmPKIView::Import() {
  // Done once, so later imports start in the folder the dialog was left in.
  if (!importFolderSet_) {
    // The folder a first import starts in: the data directory.
    if (DefaultFrameworkRunning()) OpenDialog->setDirectory(ToQString(GetFramework()->GetMainDir()));
    importFolderSet_ = true;
  }
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const std::string file = FromQString(OpenDialog->selectedFiles().front());
  // Lower case, so that ".CER" and ".cer" take the same branch.
  const std::string extension = LowerCase(ExtractFileExt(file));
  if (extension == ".cer") {
    PKI1.ImportCertificate(LoadFileToString(file));
  } else if (extension == ".crl") {
    PKI1.ImportCRL(LoadFileToString(file));
  } else if (extension == ".p12") {
    std::string password;
    AskPKIPassphrase(file, password);
    if (password.empty()) return;
    std::vector<Ref<IPKICertificate>> roots;
    // Root authorities found in the file come back in roots; each is imported below only if the
    // user answers Yes to its own question.
    PKI1.ImportP12(LoadFileToString(file), PasswordAnswer(password), roots);
    // A root is trusted for everything it issues: the user decides, asked
    // without the PKI lock held.
    for (const Ref<IPKICertificate>& root : roots) {
      const std::string question = "The file also holds the root authority " + root->GetSubject() +
                                   " (SHA-1 fingerprint " + root->GetSHA1Fingerprint() + ")." +
                                   OtherRootsOfSubject(*root) +
                                   " Trust it as a root of the key store? Everything it has issued would be trusted.";
      if (MessageBox(question, kCaption, MB_YESNO | MB_ICONWARNING) == IDYES) PKI1.ImportCertificate(root->GetValue());
    }
  } else {
    MessageBox("Import of this file type not supported", kCaption, MB_OK | MB_ICONERROR);
    // Nothing was imported, so the tree is not rebuilt.
    return;
  }
  Reinitialise();
}

// Gives a warning for each self-issued authority in the store that has the same subject but
// another fingerprint, which the name alone would not reveal. An equal fingerprint is the same
// certificate and is passed over. Without a match the text is empty and the question reads as
// usual.
std::string TfrmPKIView::OtherRootsOfSubject(IPKICertificate& root) {
  std::string text;
  Ref<IPKICertificates> authorities = PKI1.GetCertificates(pkiAuthorityCertificates);
  for (int32_t i = 0; i < authorities->Count(); ++i) {
    Ref<IPKICertificate> held = authorities->GetCertificate(i);
    if (held->GetSubject() != root.GetSubject() || held->GetIssuer() != held->GetSubject() ||
        held->GetSHA1Fingerprint() == root.GetSHA1Fingerprint())
      continue;
    text += " The key store already holds another root of that name (SHA-1 fingerprint " +
            held->GetSHA1Fingerprint() + "): this one is not it.";
  }
  return text;
}

void TfrmPKIView::HicLdapImport() {
  TLdapLookup lookup;
  if (!lookup.Execute() || !lookup.Selected()) return;
  std::vector<std::string> certificates, crls;
  THicLdap::AddCertificateValues(*lookup.Selected(), certificates);
  THicLdap::AddCRLValues(*lookup.Selected(), crls);
  const TDirectoryImport result = ImportFromDirectory(certificates, crls);
  // An import can succeed in part: what was taken in refreshes the tree, and the refusals are
  // still listed below.
  if (result.imported > 0) Reinitialise();
  if (!result.refused.empty()) {
    std::string refused;
    for (const std::string& why : result.refused) refused += "\r\n" + why;
    MessageBox("Refused:" + refused, kCaption, MB_OK | MB_ICONWARNING);
  }
}

void TfrmPKIView::ExportCertificate() {
  Ref<IPKICertificate> certificate = SelectedCertificate();
  if (!certificate) return;
  // SaveDialog is shared with P12Export, so each of the two sets its own suffix before showing it.
  SaveDialog->setDefaultSuffix("cer");
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  PKI1.ExportCertificate(certificate, FromQString(SaveDialog->selectedFiles().front()));
}

void TfrmPKIView::P12Export() {
  Ref<IPKICertificate> certificate = SelectedCertificate();
  if (!certificate) return;
  SaveDialog->setDefaultSuffix("P12");
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  const std::string file = FromQString(SaveDialog->selectedFiles().front());
  std::string password;
  AskPassphraseOrAbort("Exported Private Key Password", password);
  // As with an import, two double quotes typed as the password mean an empty one.
  const std::string data = PKI1.ExportP12(certificate, PasswordAnswer(password));
  std::fill(password.begin(), password.end(), '\0');
  SavePrivateKeyFile(file, data);
}

void TfrmPKIView::DeleteCertificate() {
  // Read before the deletion, while the current row is still the certificate's.
  const int category = CategoryOf();
  Ref<IPKICertificate> certificate = SelectedCertificate();
  if (!certificate) return;
  const std::string question = "Delete " + certificate->CommonName() + " (" + certificate->GetKeyUsage() + ")";
  if (MessageBox(question, kCaption, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  PKI1.DeleteCertificate(certificate);
  certificate = nullptr;
  // The refresh removes the category's item rows, so the current row first moves to the category
  // itself, which stays.
  vtvPKI->setCurrentIndex(Model->CategoryIndex(category));
  Model->RefreshCategory(category);
}

void TfrmPKIView::SetAsDefault() {
  if (CategoryOf() != pkcSigning) return;
  Ref<IPKICertificate> certificate = SelectedCertificate();
  if (!certificate) return;
  Config->SetDefaultKey(certificate->CommonName());
  Config->Save();
  // The lists are unchanged and only the bold mark moves, so a repaint is enough and open branches
  // stay open.
  Model->Repaint();
}

namespace {

// What is wrong with the issuer's list, as the failed checks of name say.
std::string CRLProblemText(IPKICertificateVerification& verification, const std::string& name) {
  for (int32_t i = 0; i < verification.Count(); ++i) {
    if (verification.GetPassed(i) || verification.GetCode(i) != pkiCheckCurrentCRL || verification.GetValue(i) != name)
      continue;
    return verification.GetMessage(i).starts_with("No CRL") ? " is not in the key store" : " has expired";
  }
  return " cannot be checked (its authority's chain is not complete)";
}

}  // namespace

void TfrmPKIView::ValidateCertificate() {
  Ref<IPKICertificate> certificate = SelectedCertificate();
  if (!certificate) return;
  Ref<IPKICertificateVerification> verification = PKI1.VerifyCertificate(certificate);
  if (!verification->AllPassed()) {
    // Every name first: the answers below replace the verification.
    std::vector<std::string> problems;
    for (int32_t i = 0; i < verification->CRLProblemCount(); ++i) problems.push_back(verification->GetCRLProblem(i));
    bool imported = false;
    for (const std::string& name : problems) {
      const std::string question = "CRL: " + name + CRLProblemText(*verification, name) +
                                   ", would you like to get the latest version available from LDAP now?";
      // No skips this list alone; the remaining names are still asked about.
      if (MessageBox(question, kCaption, MB_YESNO | MB_ICONWARNING) != IDYES) continue;
      Ref<TPKINameManager> names(new TPKINameManager);
      names->Parse(name);
      std::vector<std::string> values;
      {
        // The block ends the directory object before the import starts.
        THicLdap directory;
        directory.FindCRLs(names->CommonName(), values);
      }
      if (ImportFromDirectory({}, values).imported > 0) imported = true;
      // Verified again after each answer, so the next question and the chain shown at the end
      // reflect the lists just imported.
      verification = PKI1.VerifyCertificate(certificate);
    }
    // One rebuild after the loop, however many lists came in.
    if (imported) Reinitialise();
  }
  // Shown whether or not the checks passed, and also when the user declined the downloads.
  TfrmCertificateVerifyChain::ShowVerificationChain(verification);
}

void TfrmPKIView::OK() {
  // Clears errors from an earlier press of OK, so that the warning is not listed twice.
  ErrorHandler->Clear();
  if (Config->GetDefaultKey().empty()) {
    ErrorHandler->AddError("No Default Key specified!", 1);
    // A missing default key is a warning: the user may go on, and otherwise the form stays open.
    if (!ErrorHandler->ConfirmProceed()) return;
  }
  accept();
}
