#pragma once
// A minimal filer for components that carry data inside a form file: each
// component names the properties it stores (DefineProperties), the writer
// puts them into a text form and the reader hands them back, with the
// component marked as loading meanwhile.
//
//   object Codes: TebBinaryFile
//     BinaryName = 'codes.txt'
//     Data = {
//       48656C6C6F
//     }
//   end
//
//   WriteComponent(stream, codes);                     // or against an ancestor
//   ReadComponent(stream, copy);                       // EReadError on a bad form
//   ReadComponentResource(copy, "RCDATA", "CODES");    // a built-in form
//
// Text values are quoted ('' for a quote, #n for a byte outside printable
// ASCII); binary values are hexadecimal, 32 bytes a line. Unknown
// properties and a class other than the component's are refused.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/classes.h"
#include "platform/streams.h"
#include "platform/sysutils.h"

class TStreamedComponent;

class TFiler {
 public:
  using TReadText = std::function<void(const std::string& value)>;
  using TWriteText = std::function<std::string()>;
  using TReadBinary = std::function<void(TStream& stream)>;
  using TWriteBinary = std::function<void(TStream& stream)>;

  virtual ~TFiler() = default;
  // hasData says whether the writer stores the property.
  virtual void DefineProperty(const std::string& name, TReadText read, TWriteText write, bool hasData) = 0;
  virtual void DefineBinaryProperty(const std::string& name, TReadBinary read, TWriteBinary write,
                                    bool hasData) = 0;
  // The inherited form's component being written against, or nullptr.
  const TStreamedComponent* Ancestor() const { return ancestor_; }

 protected:
  const TStreamedComponent* ancestor_ = nullptr;
};

class TStreamedComponent : public TComponent {
 public:
  using TComponent::TComponent;
  // True while ReadComponent fills the component.
  bool Loading() const { return loading_; }

 protected:
  friend void WriteComponent(TStream&, TStreamedComponent&, const TStreamedComponent*);
  friend void ReadComponent(TStream&, TStreamedComponent&);
  virtual void DefineProperties(TFiler& filer) { (void)filer; }
  // After every property has been read.
  virtual void Loaded() {}

 private:
  bool loading_ = false;
};

// Writes the component's form at the stream's position.
void WriteComponent(TStream& stream, TStreamedComponent& component, const TStreamedComponent* ancestor = nullptr);
// Reads a form from the stream's position into component; EReadError on a
// malformed form, another class or an unknown property.
void ReadComponent(TStream& stream, TStreamedComponent& component);
// The form held by a built-in resource.
void ReadComponentResource(TStreamedComponent& component, const std::string& type, const std::string& name);
