// Certificate objects and lists over the real toolkit: the lists of each
// kind sorted by common name, the attributes each class adds, the name
// parts, dates and ownership of items and lists.
#include "security/pki/toolkit/pkicertificates.h"
#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

class CertificateObjects : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    store_ = CreateStore("objects.psi");
    X509Ptr root = tsltest::MakeCertificate({.subject = {{"CN", "Root"}}, .ca = true}, rootKey_.get());
    Import(store_, tsltest::ToDER(root.get()));
    struct Row {
      const char* cn;
      const char* usage;
    };
    for (const Row& row : {Row{"Bob", "keyEncipherment"}, Row{"Carol Dyer", "digitalSignature,keyEncipherment"},
                           Row{"alice:17", "digitalSignature"}}) {
      X509Ptr cert = tsltest::MakeCertificate(
          {.subject = {{"C", "AU"}, {"ST", "NSW"}, {"O", "Harbour Clinic"}, {"CN", row.cn}}, .keyUsage = row.usage},
          key_.get(), root.get(), rootKey_.get());
      if (std::string(row.cn) == "alice:17") {
        KeyPtr own = Key(4);
        cert = tsltest::MakeCertificate(
            {.subject = {{"C", "AU"}, {"ST", "NSW"}, {"O", "Harbour Clinic"}, {"CN", row.cn}}, .keyUsage = row.usage},
            own.get(), root.get(), rootKey_.get());
        Drop(api_.PsiImportP12(store_, tsltest::MakeP12(cert.get(), own.get(), "x"), "x"));
      } else {
        Import(store_, tsltest::ToDER(cert.get()));
      }
    }
  }

  std::string Names(const Ref<IPKICertificates>& list) {
    std::string out;
    for (int32_t i = 0; i < list->Count(); ++i) out += (i ? "," : "") + list->GetCertificate(i)->CommonName();
    return out;
  }

  KeyPtr rootKey_ = Key(0), key_ = Key(1);
  TPKIHandle store_ = 0;
};

TEST_F(CertificateObjects, ListsOfEachKindAreSortedByCommonName) {
  const std::vector<std::pair<int, std::string>> rows = {
      {0, "alice:17,Bob,Carol Dyer,Root"}, {1, "alice:17,Carol Dyer"}, {2, "Bob,Carol Dyer"}, {3, "Root"}};
  for (const auto& [kind, expected] : rows) {
    SCOPED_TRACE(kind);
    Ref<IPKICertificates> list(new TPKICertificates(store_, kind, api_, nullptr));
    EXPECT_EQ(Names(list), expected);
  }
  try {
    Ref<IPKICertificates> list(new TPKICertificates(store_, 4, api_, nullptr));
    ADD_FAILURE() << "made";
  } catch (const EPKIException& e) {
    EXPECT_EQ(e.ErrorCode(), 0);
    EXPECT_EQ(e.Message(), "Unknown Certificate type");
  }
  Ref<IPKICertificates> all(new TPKICertificates(store_, 0, api_, nullptr));
  EXPECT_THROW(all->GetCertificate(4), EListError);
  EXPECT_THROW(all->GetCertificate(-1), EListError);
}

TEST_F(CertificateObjects, AListItemShowsItsKeyAndNameParts) {
  Ref<IPKICertificates> list(new TPKICertificates(store_, 0, api_, nullptr));
  Ref<IPKICertificate> alice = list->GetCertificate(0);
  // The name parts come first, without another attribute read before.
  EXPECT_EQ(alice->Name(), "alice");
  EXPECT_EQ(alice->Identifier(), "17");
  EXPECT_EQ(alice->State(), "NSW");
  EXPECT_EQ(alice->Organisation(), "Harbour Clinic");
  EXPECT_EQ(alice->GetSubject(), "C=AU, ST=NSW, O=Harbour Clinic, CN=alice:17");
  EXPECT_EQ(alice->GetKeyUsage(), "Digital Signature");
  EXPECT_EQ(alice->GetIsCACert(), "No");
  EXPECT_EQ(alice->GetLocation(), "STORE");
  EXPECT_EQ(alice->GetUnnamedText2(), "");
  EXPECT_EQ(alice->GetUnnamedText14(), "");
  EXPECT_EQ(alice->GetCertificateHandle(), alice->GetHandle());
  EXPECT_TRUE(alice->IsPrivateKeyAvailable());
  EXPECT_EQ(alice->GetAttributes().Values("Is Private Key Available"), "True");
  EXPECT_EQ(list->GetCertificate(1)->GetAttributes().Values("Is Private Key Available"), "False");
  EXPECT_LT(alice->NotBeforeDate(), alice->NotAfterDate());
  EXPECT_EQ(alice->GetValue().size(), api_.PsiExportCertificate(store_, alice->GetHandle()).size());
  // A certificate of a decoded message asks with store handle 0.
  Ref<IPKICertificate> decoded(new TPKICertificate(api_.PsiPrepareCertificate(store_, alice->GetValue()), true, api_, 0));
  EXPECT_FALSE(decoded->IsPrivateKeyAvailable());
  EXPECT_EQ(decoded->GetAttributes().Values("Is Private Key Available"), "False");
}

TEST_F(CertificateObjects, AFreeCertificateKeepsItsOwnerAndAddsNoKeyAttribute) {
  auto found = Find(store_, {{"Subject", "*CN=Bob*"}});
  ASSERT_EQ(found.size(), 1u);
  // The search's item handle is the fixture's; the certificate takes a new one of its own.
  const TPKIHandle handle = api_.PsiPrepareCertificate(store_, api_.PsiExportCertificate(store_, found[0]));
  Ref<TPKIFreeCertificates> recipients(new TPKIFreeCertificates);
  {
    Ref<IPKICertificate> bob(new TPKIFreeCertificate(handle, true, api_, nullptr, store_));
    EXPECT_EQ(recipients->Add(bob), 0);
  }
  ASSERT_EQ(recipients->Count(), 1);
  Ref<IPKICertificate> bob = recipients->GetCertificate(0);
  EXPECT_EQ(bob->CommonName(), "Bob");
  EXPECT_EQ(bob->GetAttributes().IndexOfName("Is Private Key Available"), -1);
  EXPECT_THROW(recipients->GetCertificate(1), EListError);
}

TEST_F(CertificateObjects, ItemsAndListsGoInEitherOrder) {
  const int32_t base = PKIHandleCount();
  Ref<IPKICertificate> kept;
  {
    Ref<IPKICertificates> list(new TPKICertificates(store_, 0, api_, nullptr));
    kept = list->GetCertificate(2);
  }
  // The list is gone; its item still reads.
  EXPECT_EQ(kept->CommonName(), "Carol Dyer");
  kept = nullptr;
  EXPECT_EQ(PKIHandleCount(), base);
  {
    Ref<IPKICertificates> list(new TPKICertificates(store_, 0, api_, nullptr));
    for (int32_t i = 0; i < list->Count(); ++i) list->GetCertificate(i)->GetSubject();
  }
  EXPECT_EQ(PKIHandleCount(), base);
}

TEST(CertificateSort, SelectionSortOrdersByCaseBlindNames) {
  class TNames : public Implements<TebInterfacedObject, IKeySortAdapter> {
   public:
    explicit TNames(std::vector<std::string> names) : names_(std::move(names)) {}
    void Exchange(int32_t i, int32_t j) override { std::swap(names_[i], names_[j]); }
    int32_t Count() override { return static_cast<int32_t>(names_.size()); }
    int32_t Compare(int32_t i, int32_t j, int32_t) override { return CompareText(names_[i], names_[j]); }
    std::vector<std::string> names_;
  };
  struct Row {
    std::vector<std::string> in, out;
  };
  const std::vector<Row> rows = {
      {{"Bob", "alice", "Carol"}, {"alice", "Bob", "Carol"}},
      {{}, {}},
      {{"one"}, {"one"}},
      {{"b", "a", "b", "a"}, {"a", "a", "b", "b"}},
  };
  for (const Row& row : rows) {
    TNames names(row.in);
    SelectionSortAdapter(names, 0);
    EXPECT_EQ(names.names_, row.out);
  }
}

}  // namespace
}  // namespace pkitest
