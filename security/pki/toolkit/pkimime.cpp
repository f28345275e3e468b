#include "security/pki/toolkit/pkimime.h"

#include "platform/sysutils.h"

namespace {

template <class T>
const T& ItemAt(const std::vector<T>& items, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(items.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items[static_cast<size_t>(index)];
}

}  // namespace

TPKIMimeMessage::~TPKIMimeMessage() {
  binding_.Release(recipientList_, "List Certs");
  binding_.Release(headerList_, "List");
  for (TPKIHandle list : partAttributes_) binding_.Release(list, "PsiList");
}

void TPKIMimeMessage::AddAttribute(TPKIHandle list, const std::string& name, const std::string& value) {
  const TPKIHandle attribute = binding_.PsiNewAttribute(name, value);
  binding_.PsiAdd(list, attribute);
  binding_.Release(attribute, "Attribute");
}

void TPKIMimeMessage::AddPart(const std::string& content, const std::string& fileName, const std::string& encoding) {
  const TPKIHandle list = binding_.PsiNewList();
  partAttributes_.push_back(list);
  parts_.push_back(content);
  if (!fileName.empty()) AddAttribute(list, "filename", fileName);
  if (!encoding.empty()) AddAttribute(list, "encoding", encoding);
}

std::string TPKIMimeMessage::GetPart(int32_t index) { return ItemAt(parts_, index); }
Ref<IPKICertificate> TPKIMimeMessage::GetCertificate(int32_t index) { return ItemAt(recipients_, index); }
TPKIHandle TPKIMimeMessage::GetPartAttributes(int32_t index) { return ItemAt(partAttributes_, index); }

TPKIHandle TPKIMimeMessage::GetCertificateList() {
  if (recipientList_ == 0) {
    recipientList_ = binding_.PsiNewList();
    for (const auto& certificate : recipients_) binding_.PsiAdd(recipientList_, certificate->GetHandle());
  }
  return recipientList_;
}

TPKIHandle TPKIMimeMessage::GetHeaderList() {
  if (headerList_ == 0) {
    headerList_ = binding_.PsiNewList();
    for (const auto& [name, value] : {std::pair{"To", to_}, std::pair{"From", from_}, std::pair{"Subject", subject_}})
      if (!value.empty()) AddAttribute(headerList_, name, value);
  }
  return headerList_;
}

Ref<IPKICertificate> TPKIMimeResult::GetCertificate(int32_t index) { return ItemAt(certificates_, index); }
TMimePart& TPKIMimeResult::GetPart(int32_t index) { return *ItemAt(parts_, index); }
TPKINameManager& TPKIMimeResult::GetSigner(int32_t index) { return *ItemAt(signers_, index); }

void TPKIMimeResult::AddPart(const std::string& content, const std::string& name) {
  auto part = std::make_unique<TMimePart>();
  part->content = content;
  part->name = name;
  parts_.push_back(std::move(part));
}

void TPKIMimeResult::AddSigner(const std::string& distinguishedName, const std::string& commonName) {
  Ref<TPKINameManager> names(new TPKINameManager);
  names->Parse(distinguishedName);
  names->SetCommonName(commonName);
  signerNames_.Add(names->CommonName());
  signers_.push_back(names);
}
