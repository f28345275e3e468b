#pragma once
// A model package as Object Pascal source: the interface unit (one
// interface per class) or the implementation unit (one class per class
// and the routine that registers them with the class registry). Each
// exporter object writes one unit; its buffer is never emptied.
//
//   Ref<IRTTIPackageExport> intf(new TRTTIPackageExportDelphiIntf(""));
//   intf->Export(package, nullptr);
//   SaveStringToFile(package->GetName() + "Intf.pas", intf->GetText());
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/stringbuffer.h"
#include "zudaz/symbols/rttiintf.h"

struct IRTTIPackageExport : IInterface {
  static constexpr TGUID IID = MakeGUID("{8DF1CFEB-77BD-4B69-9AD2-C5B8AC449EE1}");
  using Parent = IInterface;
  virtual std::string GetText() = 0;
  // Export, then the whole text to the file given at creation.
  virtual bool ExportToFile(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) = 0;
  // Appends the unit. A class without a type where one is needed, or an
  // ancestry cycle, raises Exception; the buffer then holds a partial unit.
  virtual bool Export(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) = 0;
};

class TRTTIPackageExportDelphi : public Implements<TebInterfacedObject, IRTTIPackageExport> {
 public:
  explicit TRTTIPackageExportDelphi(const std::string& fileName);

  std::string GetText() override { return Buffer.GetText(); }
  bool ExportToFile(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) override;

  void Write(const std::string& text);
  // Every line ends with CR LF, the last one too.
  void WriteLine(const std::string& text);

  // "Sequence(Visit)" -> "Sequence_Visit_" (the native name when set).
  static std::string TypeName(const Ref<IRTTIClass>& cls);
  // Names that are Pascal keywords get underscores around them.
  static std::string Ident(const std::string& name);
  static std::string OpName(const std::string& name);
  // Ancestors before heirs where both are in the list; Exception
  // "ancestry cycle at <class>" for a cycle.
  static void OrderClasses(std::vector<Ref<IRTTIClass>>& classes);

 protected:
  void WriteUnit(const Ref<IRTTIPackage>& package, bool implementation);

  TStringBuffer Buffer;
  std::string FileName;
  int32_t LineLength = 0;

 private:
  void WriteItem(bool first, const std::string& item, bool breakLines);
};

class TRTTIPackageExportDelphiIntf final : public TRTTIPackageExportDelphi {
 public:
  using TRTTIPackageExportDelphi::TRTTIPackageExportDelphi;
  bool Export(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) override;
};

class TRTTIPackageExportDelphiImpl final : public TRTTIPackageExportDelphi {
 public:
  using TRTTIPackageExportDelphi::TRTTIPackageExportDelphi;
  bool Export(const Ref<IRTTIPackage>& package, const Ref<IRTTIGlobals>& context) override;
};
