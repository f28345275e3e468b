#pragma once
// TebBinaryFile: a component that carries one block of binary data inside
// a form (platform/filer.h), so data files travel inside the program. Its
// data comes from the file named by BinaryName when set outside loading,
// and is stored in the form as the binary property "Data".
//
//   TebBinaryFile codes(nullptr);
//   codes.SetBinaryName("/data/codes.txt");       // loads the file; the name keeps "codes.txt"
//   WriteComponent(form, codes);
//   ReadComponentResource(copy, "RCDATA", "SNOMED_CODES");
//   std::string bytes = BinaryDataToString(copy);
#include <cstddef>
#include <memory>
#include <string>

#include "platform/filer.h"
#include "platform/streams.h"

class TebBinaryFile : public TStreamedComponent {
 public:
  explicit TebBinaryFile(TComponent* owner);

  // Replaces the block with the bytes from the stream's position to its end.
  virtual void LoadFromStream(TStream& stream);
  // Writes the whole block; nothing when empty.
  virtual void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);

  const std::string& BinaryName() const { return binaryName_; }
  // Keeps the file-name part; outside loading an existing file is loaded
  // (a missing one leaves the data as it was). Empty frees the data.
  void SetBinaryName(const std::string& fileName);

  // Both empty, or the same class with the same bytes.
  bool SameData(const TebBinaryFile* other) const;
  // nullptr when empty.
  const char* Data() const { return data_.empty() ? nullptr : data_.data(); }
  size_t Size() const { return data_.size(); }

 protected:
  // "BinaryName" and "Data": written without an ancestor when there is
  // data, against an ancestor when the data differs from its.
  void DefineProperties(TFiler& filer) override;

 private:
  std::string data_;
  std::string binaryName_;
};

// The component's data as a byte string.
std::string BinaryDataToString(TebBinaryFile& component);
