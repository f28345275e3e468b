#pragma once
// "PKI Key Manager" (TfrmPKIView): the key store as a tree of seven top
// nodes (tokens, modules, signing, encryption and root certificates,
// revocation lists, store properties), each object's attributes below it,
// and the actions on tokens, certificates and the store. TPKI::ShowKeyManager
// shows it modally (RegisterSecurityPKIUi installs it there).
//
//   TfrmPKIView view;
//   view.exec();
//
// The tree is a QTreeView over TPKITreeModel, which reads the store's lists
// when a node is first opened and keeps them until RefreshTree. A token
// pulled out while the tree is drawn rebuilds the tree silently.
#include <QAbstractItemModel>
#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "security/pki/key_manager/pki.h"

class QAction;
class QFileDialog;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeView;
class TebErrorHandler;

// The top nodes, in order.
enum TPKICategory : int {
  pkcTokens = 0,
  pkcModules = 1,
  pkcSigning = 2,
  pkcEncryption = 3,
  pkcRoots = 4,
  pkcCRLs = 5,
  pkcStore = 6,
  kPKICategoryCount = 7,
};

class TPKITreeModel : public QAbstractItemModel {
 public:
  TPKITreeModel(TPKI& pki, std::function<std::string()> defaultKey, QObject* parent = nullptr);
  ~TPKITreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // Every cached list dropped; the tree starts again from its seven nodes.
  void Refresh();
  // One category's list dropped and its children read again.
  void RefreshCategory(int category);
  // Every node drawn again (the default key changed).
  void Repaint();

  // 0 for a top node, 1 for an object (or a store property), 2 for an
  // attribute row; -1 for none.
  int Level(const QModelIndex& index) const;
  // The top node's index above index (or index's own); -1 for none.
  int CategoryOf(const QModelIndex& index) const;
  // The object of a level-1 node; empty elsewhere.
  Ref<IPKICertificate> CertificateAt(const QModelIndex& index) const;
  Ref<IPKIToken> TokenAt(const QModelIndex& index) const;
  QModelIndex CategoryIndex(int category) const { return index(category, 0); }

  // Called (later, from the event loop) when a token was pulled out while
  // the tree was read; and with the message of any other failure.
  std::function<void()> onTokenRemoved;
  std::function<void(const std::string&)> onFailure;

  // The cached lists, read on first use.
  Ref<IPKITokens> Tokens() const;
  Ref<IPKIModules> Modules() const;
  Ref<IPKICertificates> Certificates(int category) const;
  Ref<IPKICRLs> CRLs() const;
  const TStringList& StoreAttributes() const;

 private:
  struct TNode {
    int level;
    int category;
    int row;
    const TNode* parent;
  };
  const TNode* ItemNode(int category, int row) const;
  int ItemCount(int category) const;
  const TStringList& ItemAttributes(const TNode& node) const;
  QVariant NodeData(const QModelIndex& index, int role) const;
  void DropCaches();
  // What a read that raised leaves: a rebuild for a pulled token, else the message once.
  void Failed(const std::exception& e) const;

  TPKI& pki_;
  std::function<std::string()> defaultKey_;
  std::array<TNode, kPKICategoryCount> categories_;
  mutable std::map<std::pair<int, int>, std::unique_ptr<TNode>> items_;
  mutable std::map<const TNode*, TStringList> attributes_;
  mutable Ref<IPKITokens> tokens_;
  mutable Ref<IPKIModules> modules_;
  mutable std::array<Ref<IPKICertificates>, 3> certificates_;
  mutable Ref<IPKICRLs> crls_;
  mutable std::unique_ptr<TStringList> store_;
  mutable bool rebuildQueued_ = false;
  mutable bool failureShown_ = false;
};

// Whether an exception means a token was pulled out: EPKITokenRemoved, or
// the toolkit's code 105 "Token Removed!" the binding raises as EPKIException.
bool IsTokenRemoved(const std::exception& e);

class TfrmPKIView : public QDialog {
 public:
  explicit TfrmPKIView(QWidget* parent = nullptr);
  ~TfrmPKIView() override;

  TPKI PKI1;
  QTreeView* vtvPKI;
  TPKITreeModel* Model;
  QToolBar* ToolBar1;
  QPushButton* btnOK;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;
  QFileDialog* OpenKeyring;
  std::unique_ptr<TebErrorHandler> ErrorHandler;
  QTimer* IdleTimer;

  QAction* actLogin;
  QAction* actLogout;
  QAction* actChangePassword;
  QAction* actOpen;
  QAction* actDeleteCertificate;
  QAction* actImport;
  QAction* actHicLdapImport;
  QAction* actExportCertificate;
  QAction* actP12Export;
  QAction* actSetasDefault;
  QAction* actValidateCertificate;
  QAction* actOK;

  Ref<IPKIConfig> Config;
  int32_t LastTokenCount = -1;

  void RefreshTree();
  // The top node above the selection; -1 without one.
  int CategoryOf() const;
  // The certificate of the selected level-1 node under a certificate kind; empty otherwise.
  Ref<IPKICertificate> SelectedCertificate() const;
  // The index of the token to act on among those whose logged-in state is
  // loggedIn: the only one, or the one chosen in "Select Token"; -1 for none.
  int32_t SelectToken(bool loggedIn);
  // The idle update: the token state from the cached token count.
  void UpdateTokenState();
  // The enabled and visible state of the node actions, from the selection.
  void UpdateActions();
  void Select(const QModelIndex& index);

  // The actions' work; errors leave to the caller (the actions show them).
  void Login();
  void Logout();
  void ChangePassword();
  void OpenStore();
  void Import();
  // The sentences of the import's question about root: each other root of
  // its subject the store holds, by fingerprint ("" for none).
  std::string OtherRootsOfSubject(IPKICertificate& root);
  void HicLdapImport();
  void ExportCertificate();
  void P12Export();
  void DeleteCertificate();
  void SetAsDefault();
  void ValidateCertificate();
  void OK();

 private:
  QAction* MakeAction(const char* name, const char* caption, const char* hint, void (TfrmPKIView::*work)());
  // A rebuild from the token list; a pulled token rebuilds from nothing.
  void Reinitialise();
  void SavePlacement();
  void done(int result) override;

  bool importFolderSet_ = false;
  bool placementSaved_ = false;
};
