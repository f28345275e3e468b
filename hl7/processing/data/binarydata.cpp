/*
 * Holds one block of bytes and moves it between memory, streams, files and a form. Loading from a
 * file or from the form's "Data" property ends in LoadFromStream, and both the form and
 * BinaryDataToString take the bytes out through SaveToStream.
 */
#include "hl7/processing/data/binarydata.h"

#include <typeinfo>

#include "platform/sysutils.h"

TebBinaryFile::TebBinaryFile(TComponent* owner) : TStreamedComponent(owner) {}

void TebBinaryFile::LoadFromStream(TStream& stream) {
  const int64_t left = stream.Size() - stream.Position();
  // A position at or past the end gives an empty block, which replaces the old data. The bytes go
  // into a local string first, so a read that raises leaves data_ unchanged.
  std::string block(static_cast<size_t>(left > 0 ? left : 0), '\0');
  stream.ReadAll(block.data(), block.size());
  data_ = std::move(block);
}

void TebBinaryFile::SaveToStream(TStream& stream) {
  if (!data_.empty()) stream.WriteAll(data_.data(), data_.size());
}

void TebBinaryFile::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TebBinaryFile::SetBinaryName(const std::string& fileName) {
  if (fileName.empty()) {
    binaryName_.clear();
    data_.clear();
    return;
  }
  binaryName_ = ExtractFileName(fileName);
  if (!Loading() && FileExists(fileName)) LoadFromFile(fileName);
}

bool TebBinaryFile::SameData(const TebBinaryFile* other) const {
  if (data_.empty() && (!other || other->data_.empty())) return true;
  if (!other || typeid(*other) != typeid(*this)) return false;
  return data_ == other->data_;
}

void TebBinaryFile::DefineProperties(TFiler& filer) {
  const auto* ancestor = dynamic_cast<const TebBinaryFile*>(filer.Ancestor());
  filer.DefineProperty(
      "BinaryName", [this](const std::string& value) { SetBinaryName(value); }, [this] { return binaryName_; },
      !binaryName_.empty() && (!ancestor || ancestor->binaryName_ != binaryName_));
  // With an ancestor of another class the cast gives nullptr, and SameData is then true only if
  // this block is empty.
  const bool hasData = filer.Ancestor() ? !SameData(ancestor) : !data_.empty();
  filer.DefineBinaryProperty(
      "Data", [this](TStream& stream) { LoadFromStream(stream); }, [this](TStream& stream) { SaveToStream(stream); },
      hasData);
}

std::string BinaryDataToString(TebBinaryFile& component) {
  TStringStream stream;
  component.SaveToStream(stream);
  return stream.DataString();
}
