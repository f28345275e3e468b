/*
 * Declares the factory as an interface, IOCLFactory, and as the stateless class TOCLFactory that
 * implements it. Scripts come in through the method table that RegisterType fills, C++ callers
 * through the interface, and both reach the same overrides. A new constructor thus needs three
 * things: a pure virtual method, its override and an entry in RegisterType; without the entry it
 * can be called from C++ only. The class entry at the end lets the factory itself be created by
 * name.
 */
#pragma once
// The ZUDAZ type "Factory", bound as the predefined variable Factory: the
// constructors of ZUDAZ, one method per kind of value. It keeps nothing;
// every call makes a new value, mostly of whatever class is registered for
// the target type's class name.
//
//   Factory.PhysicalQuantity('5.5 mmol/L')      -- a quantity
//   Factory.CodedValue('22298006', 'SNOMED-CT') -- an SD expression value
//   Factory.uniqueID()                          -- 8-4-4-4-12 hex digits
#include "zudaz_engine/clinical/glifdecision.h"
#include "zudaz_engine/clinical/hdvalue.h"
#include "zudaz_engine/clinical/output.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/annotatedbooleans.h"
#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"

namespace Zudaz {

using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazDatatypes::IOCLAbsoluteTimeInterval;
using ZudazDatatypes::IOCLAnnotatedBoolean;
using ZudazDatatypes::IOCLDuration;
using ZudazDatatypes::IOCLGTS;
using ZudazDatatypes::IOCLRatio;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLPhysicalQuantity;
using ZudazTypes::IOCLPhysicalQuantityInterval;
using ZudazTypes::IOCLSnomedUtterance;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLReal;

// The base is virtual, so a class that gets IOCLAny by several routes still has a single one.
// CodedValue and PhysicalQuantity are overloaded; C++ picks by argument type, and the lambdas in
// RegisterType pick by the casts they make.
struct IOCLFactory : virtual IOCLAny {
  // Identifies the interface; RegisterType hands it to the registry with the type, so it must
  // differ from the ID of any other interface.
  static constexpr TGUID IID = MakeGUID("{995DFBB1-7C73-4471-B5A6-17A0E890DEB1}");
  using Parent = IOCLAny;
  virtual Ref<IOCLAbsoluteTime> AbsoluteTime(const Ref<IOCLString>& text) = 0;
  // Each limit is read in the same way as the text of AbsoluteTime.
  virtual Ref<IOCLAbsoluteTimeInterval> AbsoluteTimeInterval(const Ref<IOCLString>& lower,
                                                             const Ref<IOCLString>& upper) = 0;
  // The whole text is left to the coded value to read; the choice of a SNOMED value by code system
  // belongs to the two-argument form.
  virtual Ref<IOCLCodedValue> CodedValue(const Ref<IOCLString>& text) = 0;
  // An SD expression value when the code system is exactly "SNOMED-CT".
  virtual Ref<IOCLCodedValue> CodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem) = 0;
  virtual Ref<IOCLDuration> Duration(const Ref<IOCLInteger>& amount, const Ref<IOCLString>& units) = 0;
  // The answer is a ZUDAZ boolean, which can be unknown as well as true or false, and it is passed
  // on as it is.
  virtual Ref<IOCLGLIFDecisionResult> GLIFDecisionResult(const Ref<IOCLString>& question,
                                                         const Ref<IOCLBoolean>& answer,
                                                         const Ref<IOCLString>& reason,
                                                         const Ref<IOCLInteger>& weight) = 0;
  virtual Ref<IOCLAnnotatedBoolean> AnnotatedBoolean(const Ref<IOCLBoolean>& value, const Ref<IOCLString>& reason) = 0;
  // One string holds all the intervals; the GTS value takes it apart itself.
  virtual Ref<IOCLGTS> GTS(const Ref<IOCLString>& intervals) = 0;
  // The one HD class is fixed in the code and does not come from the registry.
  virtual Ref<IOCLHD> HD(const Ref<IOCLString>& namespaceID, const Ref<IOCLString>& universalID,
                         const Ref<IOCLString>& universalIDType) = 0;
  // Gives a value that refers to an MLM by name; it does not run it.
  virtual Ref<ZudazMLM::IOCLMLM> MLM(const Ref<IOCLString>& name) = 0;
  // Over a new stand-alone OBX; the reference range and abnormal flag are
  // accepted and not used.
  virtual Ref<IOCLObservation> Observation(const Ref<IOCLAny>& value, const Ref<IOCLCodedValue>& code,
                                           const Ref<IOCLString>& valueType, const Ref<IOCLString>& referenceRange,
                                           const Ref<IOCLString>& abnormalFlag,
                                           const Ref<IOCLString>& observationDate) = 0;
  virtual Ref<IOCLOutput> Output(const Ref<IOCLString>& text) = 0;
  // Number and unit come apart, so no text is parsed and there is no "null" form.
  virtual Ref<IOCLPhysicalQuantity> PhysicalQuantity(const Ref<IOCLReal>& value, const Ref<IOCLString>& unit) = 0;
  // "5 mg", "5", or "null" in any case for a quantity without measure.
  virtual Ref<IOCLPhysicalQuantity> PhysicalQuantity(const Ref<IOCLString>& text) = 0;
  // Each limit follows the rules of PhysicalQuantity for text, "null" included.
  virtual Ref<IOCLPhysicalQuantityInterval> PhysicalQuantityInterval(const Ref<IOCLString>& lower,
                                                                     const Ref<IOCLString>& upper) = 0;
  // A new quantity with no measure set. The argument has no effect on the result; it lets ZUDAZ
  // offer this under the name PhysicalQuantity for an undefined argument.
  virtual Ref<IOCLPhysicalQuantity> PhysicalQuantityOfNull(const Ref<IOCLAny>& ignored) = 0;
  virtual Ref<IOCLProvider> Provider(const Ref<IOCLString>& text) = 0;
  // "1:3", "1/3", "-2.5e1/4": the first character that is no number
  // character separates the parts.
  virtual Ref<IOCLRatio> Ratio(const Ref<IOCLString>& text) = 0;
  // For a single code with its text; the next two methods take one string with the whole
  // expression.
  virtual Ref<IOCLSnomedUtterance> SnomedCodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& text) = 0;
  virtual Ref<IOCLSnomedUtterance> SnomedUtterance(const Ref<IOCLString>& text) = 0;
  // Built by the SNOMED class itself, while SnomedUtterance goes through the class registered for
  // "SD".
  virtual Ref<IOCLSnomedUtterance> SnomedCV(const Ref<IOCLString>& expression) = 0;
  // The lower-case first letter is also the name registered with ZUDAZ, so renaming it here alone
  // would make the two differ.
  virtual Ref<IOCLString> uniqueID() = 0;
};

// Has no fields, so all instances behave alike and one can be shared by any number of scripts.
// Nothing in the class limits it to one instance.
class TOCLFactory : public ImplementsValue<TOCLAny, IOCLFactory> {
 public:
  // Adds the type and its methods to the registry and returns it. The types used as parameters and
  // results have to be registered first.
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  // A fixed text, as there is no content to show.
  std::string AsString() override { return "Singleton"; }
  // Has to equal the name under which RegisterType registers the type.
  std::string GetTypeName() override { return "Factory"; }

  Ref<IOCLAbsoluteTime> AbsoluteTime(const Ref<IOCLString>& text) override;
  Ref<IOCLAbsoluteTimeInterval> AbsoluteTimeInterval(const Ref<IOCLString>& lower,
                                                     const Ref<IOCLString>& upper) override;
  Ref<IOCLCodedValue> CodedValue(const Ref<IOCLString>& text) override;
  // Returns one of two classes depending on the code system, so callers should rely on
  // IOCLCodedValue only.
  Ref<IOCLCodedValue> CodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem) override;
  Ref<IOCLDuration> Duration(const Ref<IOCLInteger>& amount, const Ref<IOCLString>& units) override;
  Ref<IOCLGLIFDecisionResult> GLIFDecisionResult(const Ref<IOCLString>& question, const Ref<IOCLBoolean>& answer,
                                                 const Ref<IOCLString>& reason,
                                                 const Ref<IOCLInteger>& weight) override;
  Ref<IOCLAnnotatedBoolean> AnnotatedBoolean(const Ref<IOCLBoolean>& value, const Ref<IOCLString>& reason) override;
  Ref<IOCLGTS> GTS(const Ref<IOCLString>& intervals) override;
  Ref<IOCLHD> HD(const Ref<IOCLString>& namespaceID, const Ref<IOCLString>& universalID,
                 const Ref<IOCLString>& universalIDType) override;
  Ref<ZudazMLM::IOCLMLM> MLM(const Ref<IOCLString>& name) override;
  // The value type given is kept except for a boolean value, which is stored as "CE".
  Ref<IOCLObservation> Observation(const Ref<IOCLAny>& value, const Ref<IOCLCodedValue>& code,
                                   const Ref<IOCLString>& valueType, const Ref<IOCLString>& referenceRange,
                                   const Ref<IOCLString>& abnormalFlag,
                                   const Ref<IOCLString>& observationDate) override;
  Ref<IOCLOutput> Output(const Ref<IOCLString>& text) override;
  Ref<IOCLPhysicalQuantity> PhysicalQuantity(const Ref<IOCLReal>& value, const Ref<IOCLString>& unit) override;
  Ref<IOCLPhysicalQuantity> PhysicalQuantity(const Ref<IOCLString>& text) override;
  Ref<IOCLPhysicalQuantityInterval> PhysicalQuantityInterval(const Ref<IOCLString>& lower,
                                                             const Ref<IOCLString>& upper) override;
  Ref<IOCLPhysicalQuantity> PhysicalQuantityOfNull(const Ref<IOCLAny>& ignored) override;
  Ref<IOCLProvider> Provider(const Ref<IOCLString>& text) override;
  Ref<IOCLRatio> Ratio(const Ref<IOCLString>& text) override;
  Ref<IOCLSnomedUtterance> SnomedCodedValue(const Ref<IOCLString>& code, const Ref<IOCLString>& text) override;
  Ref<IOCLSnomedUtterance> SnomedUtterance(const Ref<IOCLString>& text) override;
  Ref<IOCLSnomedUtterance> SnomedCV(const Ref<IOCLString>& expression) override;
  Ref<IOCLString> uniqueID() override;
};

// Ties the name set in RegisterType to a function that makes an instance. Being inline, it is one
// object for the whole program, so its address is the same wherever this header is included.
inline const TZudazValueClass kOCLFactoryClass{"TOCLFactory", &TOCLAny::New<TOCLFactory>};

}  // namespace Zudaz
