/*
 * Convert walks the segments of the selected message in order and builds one archetype from them.
 * An OBR writes a top-level statement and leaves in items_ the statement that later OBX segments
 * add their elements to, so an OBR step has to come before an OBX step. The observation form and
 * the data-group form have their own pair of OBR and OBX methods; term codes, bindings and the
 * concept go through shared helpers. During a conversion archetype_ holds the counted reference
 * and object_ is a plain pointer to the same object. The description is written last, because it
 * needs the id the last OBR left in archetypeId_.
 */
#include "archetypes/convert/hl7toadl.h"

#include "archetypes/model/adltext.h"
#include "archetypes/model/archetype.h"
#include "archetypes/model/cadl.h"
#include "archetypes/model/cadlparts.h"
#include "archetypes/model/dadl.h"
#include "archetypes/model/matches.h"
#include "archetypes/model/ontology.h"
#include "config/frameworkconfig.h"
#include "config/gen/terminology.h"
#include "framework/core/framework.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7matching.h"
#include "hl7/message/hl7hd.h"
#include "hl7/processing/report_text/reporttypes.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/obr.h"
#include "hl7/typed/gen/obx.h"
#include "hl7/typed/gen/values.h"
#include "terminology/snomed/smobjects.h"

namespace {

// Tests for the names OBXValueTypeName gives to SN and NM. The observation form uses it to decide
// on a magnitude, so a count gets one there; DataGroupOBX tests for "numeric" alone.
bool IsMeasured(const std::string& name) { return name == "numeric" || name == "count"; }

// The terminology a code is bound under: its coding system, or for a code
// sent without one HL7's name for local codes, "L" (a term reference needs
// a terminology name).
std::string BindingSystem(const std::string& codingSystem) { return codingSystem.empty() ? "L" : codingSystem; }

}  // namespace

// The name is written into the archetype and also steers later choices, so a changed spelling must
// be changed in IsMeasured and DataGroupOBX too. An NM with "mmol/L" gives "numeric", an NM
// without units "count", and a CE stays "CE".
std::string OBXValueTypeName(const std::string& valueType, const std::string& units) {
  if (valueType == "SN" || valueType == "NM") return units.empty() ? "count" : "numeric";
  if (valueType == "FT" || valueType == "TX") return "free text";
  if (valueType == "ST") return "string";
  return valueType;
}

THL7toADL::THL7toADL(TComponent* owner) : TComponent(owner) {}
THL7toADL::~THL7toADL() = default;

// Both value and include are passed by reference; with no handler set they keep what the caller
// put in.
void THL7toADL::DoNeedDataValue(const std::string& valueKey, std::string& value, bool& include) {
  if (OnNeedDataValue) OnNeedDataValue(this, valueKey, value, include);
}

// The plain pointers are cleared together with the reference, since they point into the archetype
// it holds. archetypeId_ is left alone so that ArchetypeId() still answers after Convert.
void THL7toADL::Reset() {
  archetype_ = nullptr;
  object_ = nullptr;
  top_ = nullptr;
  items_ = nullptr;
  obrTerms_ = nullptr;
}

// Needs object_ to be set. The result is a plain pointer: the caller hands it to a parent in a Ref
// and goes on using the pointer, so it relies on the parent keeping a reference.
TcADLStatement* THL7toADL::NewStatement(const std::string& name) {
  return new TcADLStatement(static_cast<IArchetype*>(object_), std::make_unique<TcADLNodeName>(name, kcADLPlain));
}

// The list is attached first and filled afterwards through the same reference, which relies on the
// statement keeping this very list.
void THL7toADL::WithCode(TcADLStatement* statement, const std::string& code) {
  Ref<IReferenceList> codes(new TReferenceList(static_cast<IArchetype*>(object_)));
  statement->SetReferenceList(codes);
  codes->Add(code);
}

// Reuses the OBR's list, so obrTerms_ must exist and the main test name must already have its code
// before the first call: Clear drops that name from the list.
std::string THL7toADL::TermCode(const std::string& text, const std::string& description) {
  obrTerms_->Clear();
  obrTerms_->Add("en", text, description, false);
  std::string code;
  object_->OntologyManager()->AddTerms(obrTerms_, code);
  return code;
}

// With the switch off it returns before the cache is asked, so no lookup is made. Of several
// concepts only the first is bound.
void THL7toADL::AddSnomedBinding(ITermList& terms, const std::string& loincCode) {
  if (!FindSnomedCodes) return;
  Ref<ISMConceptList> concepts = GetSMCache()->LoincToSnomed(loincCode);
  if (!concepts || concepts->Count() == 0) return;
  Ref<ISMTreeData> first = Supports<ISMTreeData>(concepts->GetItem(0));
  // "-1" covers two cases: an item that is no ISMTreeData, and the not-found concept the cache can
  // answer with. Neither adds a binding, while 718-7 answered with 38082009 adds
  // SNOMED-CT::38082009.
  const std::string nodeId = first ? first->GetNodeId() : "-1";
  if (nodeId != "-1") terms.Add("SNOMED-CT", ADLTermReference("SNOMED-CT", nodeId), "", true);
}

// Collects the name and the bindings of one observation in a single term list and lets the
// ontology manager turn that list into an at-code. Two results with the same name and codes get
// the same at-code.
std::string THL7toADL::ObservationCode(IOBX* obx) {
  Ref<ITermList> terms(new TTermList);
  Ref<IHL7CE> ce = obx->GetObservation_Identifier();
  std::string text = ce->GetText();
  // A substitute name is looked for only when the message sent none. The LOINC report types are
  // tried first, by identifier alone; if no case fits, the text stays empty.
  if (text.empty()) {
    if (IsReportTypeLOINCCode(ce->GetIdentifier())) {
      text = "Comment";
    } else if (ce->GetNameOfCodingSystem() == "PIT") {
      // Replaces the whole coded element, not just its name, so the binding and the alternate code
      // below are read from the replacement. "PITX^^PIT" is therefore bound as AUSPDI::PIT.
      ce = Ref<IHL7CE>(new TDefaultCE("PIT", "", "AUSPDI"));
      text = "PIT Display Segment";
    } else if (IsReportCode(ce.get())) {
      text = "Display Segment";
    }
  }
  // In the Add calls of this file the last argument is false for a text in a language and true for
  // a terminology binding.
  terms->Add("en", text, "Describes Test", false);
  const std::string system = BindingSystem(ce->GetNameOfCodingSystem());
  // Without an identifier there is nothing to bind, and the term carries its text only.
  if (!ce->GetIdentifier().empty()) terms->Add(system, ADLTermReference(system, ce->GetIdentifier()), "", true);
  if (system == "LN") AddSnomedBinding(*terms, ce->GetIdentifier());
  const std::string alternate = ce->GetAlternateIdentifier();
  const std::string alternateSystem = ce->GetNameOfAlternateCodingSystem();
  // The alternate code needs both parts; unlike the main code it does not fall back to "L".
  // "718-7^Haemoglobin^LN^HB^Hb^L" is bound as LN::718-7 and also as L::HB.
  if (!alternate.empty() && !alternateSystem.empty()) {
    terms->Add(alternateSystem, ADLTermReference(alternateSystem, alternate), "", true);
    if (alternateSystem == "LN") AddSnomedBinding(*terms, alternate);
  }
  std::string code;
  object_->OntologyManager()->AddTerms(terms, code);
  return code;
}

// Writes the code in two places: the archetype's concept and the top statement's own list. The top
// statement must have been given a reference list before, because the fetched list is used
// unchecked.
void THL7toADL::SetConcept(TcADLStatement* top, const std::string& code) {
  // The concept counts on the archetype it belongs to: a builder's count
  // would end with the builder.
  Ref<IReferenceList> conceptCodes(new TReferenceList(static_cast<IArchetype*>(object_)));
  conceptCodes->Add(code);
  archetype_->SetConcept(conceptCodes);
  Ref<IReferenceList> codes;
  top->GetReferenceList(codes);
  codes->Add(code);
}

// Builds the fixed chain OBSERVATION, data, EVENT_SERIES, events, EVENT, data, ITEM_TREE, items,
// and leaves the last in items_ for ObservationOBX.
void THL7toADL::ObservationOBR(IOBR* obr, int32_t obxCount) {
  Ref<IHL7EI> filler = obr->GetFiller_Order_No();
  Ref<IHL7CE> service = obr->GetUniversal_Service_ID();
  // The authority decides the end of the id: service FBC with filler "123^NATA^2178^L" gives
  // "FBC-2178-NATA.v1", with "123^LAB^X^L" it gives "FBC-X-L.v1".
  const bool nata = filler->GetNameSpaceID() == "NATA";
  std::string id = "hl7-v2-OBSERVATION." + service->GetIdentifier() + "-";
  id += nata ? filler->GetUniversalID() + "-NATA.v1"
             : filler->GetUniversalID() + "-" + filler->GetUniversalIDType() + ".v1";
  // Each OBR overwrites the id, so with several requests the last one names the archetype.
  archetypeId_ = ADLIdText(id);

  IInterface* owner = static_cast<IArchetype*>(object_);
  TcADLStatement* observation = NewStatement("OBSERVATION");
  observation->SetReferenceList(Ref<IReferenceList>(new TReferenceList(owner)));
  top_ = observation;

  obrTerms_ = Ref<ITermList>(new TTermList);
  const std::string system = service->GetNameOfCodingSystem();
  obrTerms_->Add("en", service->GetText(), "Main Test name", false);
  // A service coded by the NATA authority itself is bound under a prefixed name: system 2178 with
  // filler id 2178 gives NATA-2178::FBC. With system L the same filler gives L::FBC.
  const std::string binding = nata && system == filler->GetUniversalID() ? "NATA-" + system : BindingSystem(system);
  obrTerms_->Add(binding, ADLTermReference(binding, service->GetIdentifier()), service->GetText(), true);
  std::string code;
  // Must run before the TermCode calls below, which empty the list. The main name, "history", "any
  // event" and "tree" take the first four codes, so the first observation of a message gets
  // at0004.
  object_->OntologyManager()->AddTerms(obrTerms_, code);
  SetConcept(observation, code);
  Ref<IcADL> definition;
  archetype_->GetDefinition(definition);
  // The observation joins the definition while still empty; the rest is added through the plain
  // pointer.
  definition->AddStatement(Ref<IcADLStatement>(observation));

  TcADLStatement* data = NewStatement("data");
  data->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, kOccurrencesUnbounded)));
  observation->AddChild(Ref<IcADLStatement>(data));
  TcADLStatement* series = NewStatement("EVENT_SERIES");
  WithCode(series, TermCode("history", "@structural@"));
  data->AddChild(Ref<IcADLStatement>(series));
  TcADLStatement* events = NewStatement("events");
  events->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, kOccurrencesUnbounded)));
  series->AddChild(Ref<IcADLStatement>(events));
  TcADLStatement* event = NewStatement("EVENT");
  WithCode(event, TermCode("any event", ""));
  event->SetOccurrences(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, kOccurrencesUnbounded)));
  events->AddChild(Ref<IcADLStatement>(event));
  TcADLStatement* eventData = NewStatement("data");
  event->AddChild(Ref<IcADLStatement>(eventData));
  TcADLStatement* tree = NewStatement("ITEM_TREE");
  WithCode(tree, TermCode("tree", "@Structural@"));
  eventData->AddChild(Ref<IcADLStatement>(tree));
  TcADLStatement* items = NewStatement("items");
  // The upper bound is the number of results Convert counted behind this OBR: three OBX segments
  // give 1..3.
  items->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, obxCount)));
  items->SetFlags(4);
  tree->AddChild(Ref<IcADLStatement>(items));
  items_ = items;
}

// Writes the shape of the result, not the result: the value sent in the OBX is not read. Type,
// units, magnitude and range go into a dADL tree that becomes the match of the "value" statement.
void THL7toADL::ObservationOBX(IOBX* obx) {
  IInterface* owner = static_cast<IArchetype*>(object_);
  const std::string units = obx->GetUnits()->GetIdentifier();
  const std::string range = obx->GetReferences_Range();
  const std::string name = OBXValueTypeName(obx->GetValue_Type(), units);
  TcADLStatement* element = NewStatement("ELEMENT");
  WithCode(element, ObservationCode(obx));
  element->SetOccurrences(Ref<IOccurrences>(new TRangeOccurrences(owner, 0, 1)));

  auto* tree = new TdADL(owner);
  tree->AddStatement(Ref<IdADLStatement>(new TdADLLeaf(owner, "property", "", name, kDataText)));
  // The nested list is made only when it will hold something. A string without units or range has
  // just its property, while a count always gets the list, for its magnitude.
  if (!units.empty() || !range.empty() || IsMeasured(name)) {
    auto* outer = new TdADLNode(owner, std::make_unique<TdADLNodeName>("list", "", kNodeNamePlain));
    tree->AddStatement(Ref<IdADLStatement>(outer));
    auto* inner = new TdADLNode(owner, std::make_unique<TdADLNodeName>("list", "1", kNodeNamePlain));
    outer->AddChild(Ref<IdADLStatement>(inner));
    if (!units.empty()) inner->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "units", "", units, kDataText)));
    if (IsMeasured(name))
      inner->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "magnitude", "", "|>=0.0|", kDataInterval)));
    if (!range.empty())
      inner->AddChild(Ref<IdADLStatement>(new TdADLLeaf(owner, "referencerange", "", range, kDataText)));
  }
  TcADLStatement* value = NewStatement("value");
  value->SetMatch(Ref<IMatch>(new TdADLMatch(owner, tree)));
  element->AddChild(Ref<IcADLStatement>(value));
  items_->AddChild(Ref<IcADLStatement>(element));
}

// The id is made of service code, coding system, filler namespace and the configured suffix, such
// as "FBC.L.LAB.org.example.archetypes". Here the code leads the id, so one starting with a digit
// shows ADLIdText's prefix: "_26436-6.LN.LAB" and so on.
void THL7toADL::DataGroupOBR(IOBR* obr) {
  Ref<IHL7EI> filler = obr->GetFiller_Order_No();
  Ref<IHL7CE> service = obr->GetUniversal_Service_ID();
  const std::string system = service->GetNameOfCodingSystem();
  archetypeId_ = ADLIdText(service->GetIdentifier() + "." + system + "." + filler->GetNameSpaceID() + "." +
                           GetFrameworkConfig()->GetArchetypeConfig()->GetNamespaceSuffix());
  IInterface* owner = static_cast<IArchetype*>(object_);
  TcADLStatement* group = NewStatement("DATA_GROUP");
  group->SetReferenceList(Ref<IReferenceList>(new TReferenceList(owner)));
  top_ = group;
  obrTerms_ = Ref<ITermList>(new TTermList);
  obrTerms_->Add("en", service->GetText(), "Main Test name", false);
  obrTerms_->Add(BindingSystem(system), BindingSystem(system), "", true);
  std::string code;
  object_->OntologyManager()->AddTerms(obrTerms_, code);
  SetConcept(group, code);
  group->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 1, kOccurrencesUnbounded)));
  group->EnsureDefaults();
  Ref<IcADL> definition;
  archetype_->GetDefinition(definition);
  definition->AddStatement(Ref<IcADLStatement>(group));
  // There is no inner tree in this form; the elements hang directly below the group.
  items_ = group;
}

// Says the same as ObservationOBX, but as child statements with their own matches instead of a
// dADL tree.
void THL7toADL::DataGroupOBX(IOBX* obx) {
  IInterface* owner = static_cast<IArchetype*>(object_);
  const std::string units = obx->GetUnits()->GetIdentifier();
  const std::string range = obx->GetReferences_Range();
  const std::string name = OBXValueTypeName(obx->GetValue_Type(), units);
  TcADLStatement* element = NewStatement("DATA_ELEMENT");
  WithCode(element, ObservationCode(obx));
  element->SetCardinality(Ref<IOccurrences>(new TRangeOccurrences(owner, 0, 1)));
  TcADLStatement* type = NewStatement("DATATYPE");
  type->SetMatch(Ref<IMatch>(new TMatch(owner, name)));
  element->AddChild(Ref<IcADLStatement>(type));
  if (!units.empty() || !range.empty() || name == "numeric") {
    if (!units.empty()) {
      TcADLStatement* statement = NewStatement("UNITS");
      statement->SetMatch(Ref<IMatch>(new TMatch(owner, units)));
      element->AddChild(Ref<IcADLStatement>(statement));
    }
    // A count gets no MAGNITUDE here, unlike in the observation form. The range starts at 0 and
    // has no upper bound.
    if (name == "numeric") {
      TcADLStatement* statement = NewStatement("MAGNITUDE");
      statement->SetMatch(Ref<IMatch>(new TIntegerRange(owner, 0, kOccurrencesUnbounded)));
      element->AddChild(Ref<IcADLStatement>(statement));
    }
    if (!range.empty()) {
      TcADLStatement* statement = NewStatement("REFERENCE_RANGE");
      statement->SetMatch(Ref<IMatch>(new TMatch(owner, range)));
      element->AddChild(Ref<IcADLStatement>(statement));
    }
  }
  items_->AddChild(Ref<IcADLStatement>(element));
}

// Runs once, after the last segment, when the id is final. Without an OBR in the message that id
// is empty.
void THL7toADL::WriteDescription() {
  archetype_->SetArchetypeId(archetypeId_);
  IInterface* owner = static_cast<IArchetype*>(object_);
  Ref<IdADL> description;
  archetype_->GetDescription(description);
  auto leaf = [&](const std::string& name, const std::string& value) {
    return Ref<IdADLStatement>(new TdADLLeaf(owner, name, "", value, kDataText));
  };
  // Returns the plain pointer, not a Ref as leaf does, because the caller still has children to
  // add after handing the node over.
  auto node = [&](const std::string& name, const std::string& key) {
    return new TdADLNode(owner, std::make_unique<TdADLNodeName>(name, key, kNodeNamePlain));
  };
  description->AddStatement(leaf("author", GetFrameworkConfig()->GetArchetypeConfig()->GetArchetypeAuthor()));
  TdADLNode* submission = node("submission", "");
  description->AddStatement(Ref<IdADLStatement>(submission));
  submission->AddChild(leaf("organisation", "Quendrix"));
  // Takes the date from Today when it is set, so 4 March 2026 is written as 2026-03-04.
  submission->AddChild(leaf("date", FormatDateTime("yyyy-mm-dd", Today ? Today() : Date())));
  description->AddStatement(leaf("status", "experimental"));
  description->AddStatement(leaf("revision", "1.0"));
  TdADLNode* outer = node("description", "");
  description->AddStatement(Ref<IdADLStatement>(outer));
  TdADLNode* english = node("description", "en");
  outer->AddChild(Ref<IdADLStatement>(english));
  english->AddChild(leaf("purpose", "Illustrate ADL describing HL7"));
  english->AddChild(leaf("use", "experimental"));
  english->AddChild(leaf("misuse", "please"));
  description->AddStatement(leaf("adl_version", "1.2"));
  description->AddStatement(leaf("rights", "free"));
}

// The caller's reference is cleared at the start and set only at the end, so a conversion that
// throws leaves it null.
void THL7toADL::Convert(THL7ComboBase& combo, bool dataGroups, Ref<IArchetype>& archetype) {
  Reset();
  archetype = nullptr;
  // A message without OBR would otherwise carry the last message's id.
  archetypeId_.clear();
  object_ = new TEHRArchetype("Unknown");
  archetype_ = Ref<IArchetype>(static_cast<IArchetype*>(object_));
  IInterface* owner = static_cast<IArchetype*>(object_);
  // The three sections have to exist before the loop: the OBR steps and WriteDescription fetch
  // definition and description and add to them unchecked.
  archetype_->SetDescription(Ref<IdADL>(new TdADL(owner)));
  archetype_->SetDefinition(Ref<IcADL>(new TcADL(owner)));
  archetype_->SetOntology(Ref<IdADL>(new TdADL(owner)));
  try {
    THL7Translator* translator = combo.GetHL7Decoder();
    const int32_t count = translator->GetSegmentCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::string name = translator->GetSegmentName(i);
      if (name == "OBX") {
        Ref<IOBX> obx = Supports<IOBX>(translator->GetSegment(i));
        if (!obx) continue;
        // items_ is null until the first OBR has been handled.
        if (!items_) {
          LogToFramework(2, "HL7 to ADL", "An OBX before any OBR was skipped (segment " + IntToStr(i) + ")");
          continue;
        }
        if (dataGroups) DataGroupOBX(obx.get());
        else ObservationOBX(obx.get());
      } else if (name == "OBR") {
        Ref<IOBR> obr = Supports<IOBR>(translator->GetSegment(i));
        if (!obr) continue;
        // Looks ahead without moving i, so the counted OBX segments are still visited by the loop.
        // The run ends at the first other segment or at the end of the message.
        int32_t obxCount = 0;
        while (i + 1 + obxCount < count && translator->GetSegmentName(i + 1 + obxCount) == "OBX") ++obxCount;
        if (dataGroups) DataGroupOBR(obr.get());
        else ObservationOBR(obr.get(), obxCount);
      }
    }
    WriteDescription();
    Ref<IOntologyManager> manager;
    archetype_->GetOntologyManager(manager);
    // Comes after the loop, when all terms and bindings of the message have been added.
    manager->RefreshAvailableLists();
  } catch (...) {
    // Releases the half-built archetype and the pointers into it before the error goes on to the
    // caller.
    Reset();
    throw;
  }
  // The caller gets its reference before Reset drops the converter's own, which leaves the caller
  // as the only holder.
  archetype = archetype_;
  Reset();
}
