// The factory's constructor functions: the value builders store their
// arguments unchanged, the container and set-expression builders make the
// type's default value and fill the properties whose arguments are given.
#include <cmath>
#include <mutex>

#include "iso21090/TAD.h"
#include "iso21090/TADXP.h"
#include "iso21090/TANY.h"
#include "iso21090/TBAG_AD.h"
#include "iso21090/TBAG_BL.h"
#include "iso21090/TBAG_CD.h"
#include "iso21090/TBAG_CO.h"
#include "iso21090/TBAG_CS.h"
#include "iso21090/TBAG_ED.h"
#include "iso21090/TBAG_EN.h"
#include "iso21090/TBAG_II.h"
#include "iso21090/TBAG_INT.h"
#include "iso21090/TBAG_MO.h"
#include "iso21090/TBAG_PQ.h"
#include "iso21090/TBAG_REAL.h"
#include "iso21090/TBAG_RTO.h"
#include "iso21090/TBAG_SC.h"
#include "iso21090/TBAG_ST.h"
#include "iso21090/TBAG_TEL.h"
#include "iso21090/TBAG_TS.h"
#include "iso21090/TBL.h"
#include "iso21090/TBag_AD_.h"
#include "iso21090/TBag_BL_.h"
#include "iso21090/TBag_CD_.h"
#include "iso21090/TBag_CO_.h"
#include "iso21090/TBag_CS_.h"
#include "iso21090/TBag_ED_.h"
#include "iso21090/TBag_EN_.h"
#include "iso21090/TBag_II_.h"
#include "iso21090/TBag_INT_.h"
#include "iso21090/TBag_MO_.h"
#include "iso21090/TBag_PQ_.h"
#include "iso21090/TBag_REAL_.h"
#include "iso21090/TBag_RTO_.h"
#include "iso21090/TBag_SC_.h"
#include "iso21090/TBag_ST_.h"
#include "iso21090/TBag_TEL_.h"
#include "iso21090/TBag_TS_.h"
#include "iso21090/TCD.h"
#include "iso21090/TCO.h"
#include "iso21090/TCOLL_AD.h"
#include "iso21090/TCOLL_BL.h"
#include "iso21090/TCOLL_CD.h"
#include "iso21090/TCOLL_CO.h"
#include "iso21090/TCOLL_CS.h"
#include "iso21090/TCOLL_ED.h"
#include "iso21090/TCOLL_EN.h"
#include "iso21090/TCOLL_II.h"
#include "iso21090/TCOLL_INT.h"
#include "iso21090/TCOLL_MO.h"
#include "iso21090/TCOLL_PQ.h"
#include "iso21090/TCOLL_REAL.h"
#include "iso21090/TCOLL_RTO.h"
#include "iso21090/TCOLL_SC.h"
#include "iso21090/TCOLL_ST.h"
#include "iso21090/TCOLL_TEL.h"
#include "iso21090/TCOLL_TS.h"
#include "iso21090/TCS.h"
#include "iso21090/TDSET_AD.h"
#include "iso21090/TDSET_BL.h"
#include "iso21090/TDSET_CD.h"
#include "iso21090/TDSET_CO.h"
#include "iso21090/TDSET_CS.h"
#include "iso21090/TDSET_ED.h"
#include "iso21090/TDSET_EN.h"
#include "iso21090/TDSET_II.h"
#include "iso21090/TDSET_INT.h"
#include "iso21090/TDSET_MO.h"
#include "iso21090/TDSET_PQ.h"
#include "iso21090/TDSET_REAL.h"
#include "iso21090/TDSET_RTO.h"
#include "iso21090/TDSET_SC.h"
#include "iso21090/TDSET_ST.h"
#include "iso21090/TDSET_TEL.h"
#include "iso21090/TDSET_TS.h"
#include "iso21090/TED.h"
#include "iso21090/TEIVL_TS.h"
#include "iso21090/TEN.h"
#include "iso21090/TENXP.h"
#include "iso21090/TFactory.h"
#include "iso21090/TGLIST_PQ.h"
#include "iso21090/TGLIST_REAL.h"
#include "iso21090/TGLIST_TS.h"
#include "iso21090/THD.h"
#include "iso21090/TII.h"
#include "iso21090/TINT.h"
#include "iso21090/TIVL_CO.h"
#include "iso21090/TIVL_INT.h"
#include "iso21090/TIVL_MO.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_QTY.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TLIST_AD.h"
#include "iso21090/TLIST_BL.h"
#include "iso21090/TLIST_CD.h"
#include "iso21090/TLIST_CO.h"
#include "iso21090/TLIST_CS.h"
#include "iso21090/TLIST_ED.h"
#include "iso21090/TLIST_EN.h"
#include "iso21090/TLIST_II.h"
#include "iso21090/TLIST_INT.h"
#include "iso21090/TLIST_MO.h"
#include "iso21090/TLIST_PQ.h"
#include "iso21090/TLIST_REAL.h"
#include "iso21090/TLIST_RTO.h"
#include "iso21090/TLIST_SC.h"
#include "iso21090/TLIST_ST.h"
#include "iso21090/TLIST_TEL.h"
#include "iso21090/TLIST_TS.h"
#include "iso21090/TMO.h"
#include "iso21090/TNPPD_AD.h"
#include "iso21090/TNPPD_BL.h"
#include "iso21090/TNPPD_CD.h"
#include "iso21090/TNPPD_CO.h"
#include "iso21090/TNPPD_CS.h"
#include "iso21090/TNPPD_ED.h"
#include "iso21090/TNPPD_EN.h"
#include "iso21090/TNPPD_II.h"
#include "iso21090/TNPPD_INT.h"
#include "iso21090/TNPPD_MO.h"
#include "iso21090/TNPPD_PQ.h"
#include "iso21090/TNPPD_REAL.h"
#include "iso21090/TNPPD_RTO.h"
#include "iso21090/TNPPD_SC.h"
#include "iso21090/TNPPD_ST.h"
#include "iso21090/TNPPD_TEL.h"
#include "iso21090/TNPPD_TS.h"
#include "iso21090/TPIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TPQR.h"
#include "iso21090/TQSC_TS.h"
#include "iso21090/TQSD_PQ.h"
#include "iso21090/TQSD_TS.h"
#include "iso21090/TQSET_CO.h"
#include "iso21090/TQSET_INT.h"
#include "iso21090/TQSET_MO.h"
#include "iso21090/TQSET_PQ.h"
#include "iso21090/TQSET_QTY.h"
#include "iso21090/TQSET_REAL.h"
#include "iso21090/TQSET_TS.h"
#include "iso21090/TQSI_PQ.h"
#include "iso21090/TQSI_TS.h"
#include "iso21090/TQSP_PQ.h"
#include "iso21090/TQSP_TS.h"
#include "iso21090/TQSS_PQ.h"
#include "iso21090/TQSS_TS.h"
#include "iso21090/TQSU_PQ.h"
#include "iso21090/TQSU_TS.h"
#include "iso21090/TQTY.h"
#include "iso21090/TREAL.h"
#include "iso21090/TRTO.h"
#include "iso21090/TSC.h"
#include "iso21090/TSD_TEXT.h"
#include "iso21090/TSD_TITLE.h"
#include "iso21090/TSLIST_INT.h"
#include "iso21090/TSLIST_PQ.h"
#include "iso21090/TSLIST_REAL.h"
#include "iso21090/TSLIST_TS.h"
#include "iso21090/TST.h"
#include "iso21090/TSequence_ADXP_.h"
#include "iso21090/TSequence_AD_.h"
#include "iso21090/TSequence_BL_.h"
#include "iso21090/TSequence_CD_.h"
#include "iso21090/TSequence_CO_.h"
#include "iso21090/TSequence_CS_.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TSequence_ENXP_.h"
#include "iso21090/TSequence_EN_.h"
#include "iso21090/TSequence_II_.h"
#include "iso21090/TSequence_INT_.h"
#include "iso21090/TSequence_MO_.h"
#include "iso21090/TSequence_PQ_.h"
#include "iso21090/TSequence_QSET_PQ_.h"
#include "iso21090/TSequence_QSET_TS_.h"
#include "iso21090/TSequence_REAL_.h"
#include "iso21090/TSequence_RTO_.h"
#include "iso21090/TSequence_SC_.h"
#include "iso21090/TSequence_ST_.h"
#include "iso21090/TSequence_TEL_.h"
#include "iso21090/TSequence_TS_.h"
#include "iso21090/TSequence_UVP_AD_.h"
#include "iso21090/TSequence_UVP_BL_.h"
#include "iso21090/TSequence_UVP_CD_.h"
#include "iso21090/TSequence_UVP_CO_.h"
#include "iso21090/TSequence_UVP_CS_.h"
#include "iso21090/TSequence_UVP_ED_.h"
#include "iso21090/TSequence_UVP_EN_.h"
#include "iso21090/TSequence_UVP_II_.h"
#include "iso21090/TSequence_UVP_INT_.h"
#include "iso21090/TSequence_UVP_MO_.h"
#include "iso21090/TSequence_UVP_PQ_.h"
#include "iso21090/TSequence_UVP_REAL_.h"
#include "iso21090/TSequence_UVP_RTO_.h"
#include "iso21090/TSequence_UVP_SC_.h"
#include "iso21090/TSequence_UVP_ST_.h"
#include "iso21090/TSequence_UVP_TEL_.h"
#include "iso21090/TSequence_UVP_TS_.h"
#include "iso21090/TSet_Code_.h"
#include "iso21090/TSet_CodingRationale_.h"
#include "iso21090/TSet_EntityNamePartQualifier_.h"
#include "iso21090/TSet_EntityNameUse_.h"
#include "iso21090/TSet_PostalAddressUse_.h"
#include "iso21090/TSet_TelecommunicationAddressUse_.h"
#include "iso21090/TSet_TelecommunicationCapability_.h"
#include "iso21090/TTEL.h"
#include "iso21090/TTS.h"
#include "iso21090/TUVP_AD.h"
#include "iso21090/TUVP_BL.h"
#include "iso21090/TUVP_CD.h"
#include "iso21090/TUVP_CO.h"
#include "iso21090/TUVP_CS.h"
#include "iso21090/TUVP_ED.h"
#include "iso21090/TUVP_EN.h"
#include "iso21090/TUVP_II.h"
#include "iso21090/TUVP_INT.h"
#include "iso21090/TUVP_MO.h"
#include "iso21090/TUVP_PQ.h"
#include "iso21090/TUVP_REAL.h"
#include "iso21090/TUVP_RTO.h"
#include "iso21090/TUVP_SC.h"
#include "iso21090/TUVP_ST.h"
#include "iso21090/TUVP_TEL.h"
#include "iso21090/TUVP_TS.h"
#include "iso21090/TXAD.h"
#include "iso21090/TXP.h"
#include "iso21090/TXReference.h"
#include "iso21090/Tset_Code.h"
#include "iso21090/Tset_CodingRationale.h"
#include "iso21090/Tset_EntityNamePartQualifier.h"
#include "iso21090/Tset_EntityNameUse.h"
#include "iso21090/Tset_TelecommunicationAddressUse.h"
#include "iso21090/Tset_TelecommunicationCapability.h"
#include "models/iso21090/cdutils.h"
#include "models/iso21090/factoryclock.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// Guards factoryClock, which CurrentTime copies and SetFactoryClock replaces. A std::function may
// not be copied in one thread while another assigns it, so new code that touches factoryClock must
// take this lock too.
std::mutex clockLock;
// Starts empty, and an empty clock means the platform's time, so nothing has to be installed
// before the first call.
TFactoryClock factoryClock;

// Copies the clock under the lock and calls the copy after releasing it. A clock may therefore
// call SetFactoryClock itself without deadlocking on the non-recursive mutex, and a slow clock
// holds up no other thread. The price is that a clock just replaced may still be running in
// another thread when SetFactoryClock returns, so whatever it captures must outlive such a call.
TDateTime CurrentTime() {
  TFactoryClock clock;
  {
    // The inner block exists to end this guard before the clock is called.
    std::lock_guard<std::mutex> guard(clockLock);
    clock = factoryClock;
  }
  // The test is needed because calling an empty std::function throws std::bad_function_call.
  return clock ? clock() : ::Now();
}

// The text an argument must give; absent raises naming the call.
std::string TextOf(const Ref<IOCLString>& value, const char* member, const char* what) {
  // Only a null reference is refused, with a message such as "Factory.TS: no text given". An empty
  // text passes and is left to the caller.
  if (!value) throw EOCLException(std::string("Factory.") + member + ": no " + what + " given");
  return value->GetasString();
}

// A property filled only where its argument is given, so an absent one keeps
// the default of the type's construction.
template <class V, class S, class A>
void Fill(const Ref<V>& target, void (S::*setter)(const Ref<A>&), const Ref<A>& argument) {
  // The test is on the reference, not on the value behind it, so a given false or 0 is still set.
  // S is deduced apart from V because a pointer to an inherited setter has the base class's type.
  // A is deduced from both the setter and the argument, so the two must agree exactly or the call
  // does not compile. The target must not be null.
  if (argument) (target.get()->*setter)(argument);
}

}  // namespace

// The previous clock is handed back so that a caller can install its own for a while and then
// restore the old one by passing the result in again. That also works when the result is empty.
TFactoryClock SetFactoryClock(TFactoryClock clock) {
  std::lock_guard<std::mutex> guard(clockLock);
  // Moving from a std::function leaves it valid but with unspecified content, so the assignment
  // that follows is needed even when the new clock is empty. Both steps run under one lock, so
  // CurrentTime cannot copy the state in between.
  TFactoryClock previous = std::move(factoryClock);
  factoryClock = std::move(clock);
  return previous;
}

// ---- Now and TS ----------------------------------------------------------

Ref<TTS> TFactory::GetNow() {
  // A value held in Now_ wins over the clock. Without one, each call reads the clock afresh and
  // stores nothing, so two calls in a row can give different times.
  if (Now_) return Now_;
  // The time is passed on with its fraction, unlike "today" in TS, which cuts it off and uses 'D'
  // in place of 's'.
  return TTS::CreateFromDateTime('s', CurrentTime());
}

// Two words are handled here, and every other text goes to the parser behind CreateFromValue. The
// comparison is exact, so "Now" or " today" is treated as an ordinary value and not as a keyword.
Ref<TTS> TFactory::TS(const Ref<IOCLString>& value) {
  // Read before anything else, so an absent value raises here and the lines below can rely on
  // having a text.
  const std::string text = TextOf(value, "TS", "text");
  // Goes through GetNow and not straight to the clock, so that a value held in Now_ counts for
  // this word as well.
  if (text == "now") return GetNow();
  // With a clock at 45000.75 the result is day 45000. At -1.25, which is 06:00 on day -1,
  // truncation gives -1, where rounding down would give -2, the day before.
  if (text == "today") {
    // The whole days of the date-time: before the base day the fraction
    // still counts forward, so truncation keeps the day.
    return TTS::CreateFromDateTime('D', std::trunc(CurrentTime()));
  }
  // The original reference is passed on; the extracted text served only for the two comparisons.
  // An empty text also ends up here.
  return TTS::CreateFromValue(value);
}

// ---- Coded values ---------------------------------------------------------

Ref<TCD> TFactory::CD_LOINC(const Ref<IOCLString>& loincCode) {
  // The code goes in unchecked, even when absent, since nothing here has to read it. The
  // identifier is the registered one for LOINC. The nine empty arguments leave the rest unset, the
  // display name among them, because no lookup is made for these codes.
  return TCD::CreateValued(loincCode, TOCLString::Create("2.16.840.1.113883.6.1"), TOCLString::Create("LOINC"), {}, {},
                           {}, {}, {}, {}, {}, {}, {});
}

// Unlike CD_LOINC, this needs the code's text for the display name lookup, so an absent code
// raises "Factory.CD_SNOMED_CT: no code given" before any value is built.
Ref<TCD> TFactory::CD_SNOMED_CT(const Ref<IOCLString>& snomedCode) {
  // The lookup runs on every call, and its result is not kept here for the next one.
  Ref<IOCLString> displayName = SnomedDisplayName(TextOf(snomedCode, "CD_SNOMED_CT", "code"));
  // The display name must sit in sixth place, after two empty arguments for the version and the
  // rationale. It is wrapped in a TST because that property takes one and not a bare text. The
  // wrapper is built whatever the lookup answered.
  return TCD::CreateValued(snomedCode, TOCLString::Create("2.16.840.1.113883.6.96"), TOCLString::Create("SNOMED-CT"), {},
                           {}, TST::CreateValued({}, {}, displayName), {}, {}, {}, {}, {}, {});
}

// ---- Value builders: every argument stored as given ---------------------

Ref<TAD> TFactory::AD(const Ref<IOCLBoolean>& isNotOrdered, const Ref<TSequence_ADXP_>& part,
                      const Ref<TSet_PostalAddressUse_>& use, const Ref<TQSET_TS>& useablePeriod) {
  // The last argument of CreateValued has no parameter in this builder, so it is passed as absent.
  return TAD::CreateValued(isNotOrdered, part, use, useablePeriod, {});
}
// Takes the part's type alone; the builder has no parameter for the part's text.
Ref<TADXP> TFactory::ADXP(const Ref<IOCLString>& _type_) { return TADXP::CreateValued(_type_); }
// The third text is unnamed because it is dropped: whatever a caller passes there has no effect on
// the result.
Ref<TANY> TFactory::ANY(const Ref<IOCLString>& flavorId, const Ref<IOCLString>& nullFlavor, const Ref<IOCLString>&) {
  return TANY::CreateValued(flavorId, nullFlavor);
}
Ref<TBL> TFactory::BL(const Ref<IOCLBoolean>& value) { return TBL::CreateValued(value); }
// The parameters are in alphabetical order, and eight of the twelve have the same text type.
// Swapping two of those compiles without a word, so a call has to be checked by position. CD_LOINC
// and CD_SNOMED_CT rely on the same order in CreateValued.
Ref<TCD> TFactory::CD(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem,
                      const Ref<IOCLString>& codeSystemName, const Ref<IOCLString>& codeSystemVersion,
                      const Ref<IOCLString>& codingRationale, const Ref<TST>& displayName, const Ref<IOCLString>& id,
                      const Ref<TED>& originalText, const Ref<TXReference>& source,
                      const Ref<TSequence_CD_>& translation, const Ref<IOCLString>& valueSet,
                      const Ref<IOCLString>& valueSetVersion) {
  return TCD::CreateValued(code, codeSystem, codeSystemName, codeSystemVersion, codingRationale, displayName, id,
                           originalText, source, translation, valueSet, valueSetVersion);
}
// The number is passed beside the code and not looked up from it, so keeping the two in step is up
// to the caller.
Ref<TCO> TFactory::CO(const Ref<TCD>& code, const Ref<IOCLReal>& value) { return TCO::CreateValued(code, value); }
// All four parameters are texts, so only their position tells the code from its system, name and
// version.
Ref<TCS> TFactory::CS(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem,
                      const Ref<IOCLString>& codeSystemName, const Ref<IOCLString>& codeSystemVersion) {
  return TCS::CreateValued(code, codeSystem, codeSystemName, codeSystemVersion);
}
// The content can arrive as data, value, xml or a reference. Nothing here picks one or compares
// them, so a caller may give several at once.
Ref<TED> TFactory::ED(const Ref<IOCLString>& charset, const Ref<IOCLString>& compression, const Ref<IOCLString>& data,
                      const Ref<TST>& description, const Ref<IOCLString>& integrityCheck,
                      const Ref<IOCLString>& integrityCheckAlgorithm, const Ref<IOCLString>& language,
                      const Ref<IOCLString>& mediaType, const Ref<TTEL>& reference, const Ref<TED>& thumbnail,
                      const Ref<TSequence_ED_>& translation, const Ref<IOCLString>& value, const Ref<IOCLAny>& xml) {
  return TED::CreateValued(charset, compression, data, description, integrityCheck, integrityCheckAlgorithm, language,
                           mediaType, reference, thumbnail, translation, value, xml);
}
// The offset is an interval of quantities, not a single PQ; a fixed offset has to be put into an
// IVL_PQ first.
Ref<TEIVL_TS> TFactory::EIVL_TS(const Ref<IOCLString>& event, const Ref<TIVL_PQ>& offset) {
  return TEIVL_TS::CreateValued(event, offset);
}
// The use is a Tset_EntityNameUse, the object that set_EntityNameUse builds, and not the bare
// collection TSet_EntityNameUse_. The two names differ only in one capital and the trailing
// underscore.
Ref<TEN> TFactory::EN(const Ref<TSequence_ENXP_>& part, const Ref<Tset_EntityNameUse>& use) {
  return TEN::CreateValued(part, use);
}
// Here the qualifier is the bare collection with the trailing underscore, so a result of
// set_EntityNamePartQualifier is not the type this parameter names.
Ref<TENXP> TFactory::ENXP(const Ref<TSet_EntityNamePartQualifier_>& qualifier, const Ref<IOCLString>& _type_) {
  return TENXP::CreateValued(qualifier, _type_);
}
// The root comes fifth, after the extension, because the order is alphabetical. Written in the
// usual root-then-extension order, a call would put the texts in the wrong properties.
Ref<TII> TFactory::II(const Ref<IOCLBoolean>& displayable, const Ref<IOCLString>& extension,
                      const Ref<IOCLString>& identifierName, const Ref<IOCLString>& reliability,
                      const Ref<IOCLString>& root, const Ref<IOCLString>& scope) {
  // The closing empty argument fills a place for which the builder has no parameter.
  return TII::CreateValued(displayable, extension, identifierName, reliability, root, scope, {});
}
Ref<TINT> TFactory::INT(const Ref<IOCLInteger>& value) { return TINT::CreateValued(value); }
Ref<TMO> TFactory::MO(const Ref<IOCLString>& currency, const Ref<IOCLReal>& value) {
  return TMO::CreateValued(currency, value);
}
// Frequency and period may both be given; they are stored side by side and not checked against
// each other.
Ref<TPIVL_TS> TFactory::PIVL_TS(const Ref<IOCLString>& alignment, const Ref<TINT>& count, const Ref<TRTO>& frequency,
                                const Ref<IOCLBoolean>& isFlexible, const Ref<TPQ>& period,
                                const Ref<TIVL_TS>& phase) {
  return TPIVL_TS::CreateValued(alignment, count, frequency, isFlexible, period, phase);
}
// Built through CreateFromValueUnit, where the neighbouring builders use CreateValued. The number
// comes first and the unit second.
Ref<TPQ> TFactory::PQ(const Ref<IOCLReal>& value, const Ref<IOCLString>& _unit_) {
  return TPQ::CreateFromValueUnit(value, _unit_);
}
Ref<TPQR> TFactory::PQR(const Ref<IOCLReal>& value) { return TPQR::CreateValued(value); }
// The uncertainty is itself a TQTY, so quantities can nest. It and uncertainRange are independent
// here, and giving both is not refused.
Ref<TQTY> TFactory::QTY(const Ref<TED>& expression, const Ref<TED>& originalText, const Ref<TIVL_QTY>& uncertainRange,
                        const Ref<TQTY>& uncertainty, const Ref<IOCLString>& uncertaintyType) {
  return TQTY::CreateValued(expression, originalText, uncertainRange, uncertainty, uncertaintyType);
}
Ref<TREAL> TFactory::REAL(const Ref<IOCLReal>& value) { return TREAL::CreateValued(value); }
// The denominator comes first. The ratio 1:8 is RTO(8, 1), and since both parameters are TQTY, the
// reversed call compiles and yields 8:1.
Ref<TRTO> TFactory::RTO(const Ref<TQTY>& denominator, const Ref<TQTY>& numerator) {
  return TRTO::CreateValued(denominator, numerator);
}
// Only the code can be given here; there is no parameter for the text that goes with it.
Ref<TSC> TFactory::SC(const Ref<TCD>& code) { return TSC::CreateValued(code); }
// The style codes are expected as the object set_Code builds, not as the bare TSet_Code_
// collection.
Ref<TSD_TEXT> TFactory::SD_TEXT(const Ref<IOCLString>& ID, const Ref<IOCLString>& language,
                                const Ref<IOCLString>& mediaType, const Ref<Tset_Code>& styleCode) {
  return TSD_TEXT::CreateValued(ID, language, mediaType, styleCode);
}
// Has the same parameters in the same order as SD_TEXT; only the class of the result differs.
Ref<TSD_TITLE> TFactory::SD_TITLE(const Ref<IOCLString>& ID, const Ref<IOCLString>& language,
                                  const Ref<IOCLString>& mediaType, const Ref<Tset_Code>& styleCode) {
  return TSD_TITLE::CreateValued(ID, language, mediaType, styleCode);
}
// The text itself comes last, after language and translation. CD_SNOMED_CT depends on this order
// when it wraps a display name.
Ref<TST> TFactory::ST(const Ref<IOCLString>& language, const Ref<TSequence_ST_>& translation,
                      const Ref<IOCLString>& value) {
  return TST::CreateValued(language, translation, value);
}
// Both sets are bare collections with the trailing underscore, unlike the use parameter of EN.
Ref<TTEL> TFactory::TEL(const Ref<TSet_TelecommunicationCapability_>& capabilities,
                        const Ref<TSet_TelecommunicationAddressUse_>& use, const Ref<TQSET_TS>& useablePeriod,
                        const Ref<IOCLString>& value) {
  return TTEL::CreateValued(capabilities, use, useablePeriod, value);
}
// Six texts in a row, told apart by position alone; the part's own text is the last one.
Ref<TXP> TFactory::XP(const Ref<IOCLString>& code, const Ref<IOCLString>& codeSystem,
                      const Ref<IOCLString>& codeSystemVersion, const Ref<IOCLString>& language,
                      const Ref<IOCLString>& nullFlavor, const Ref<IOCLString>& value) {
  return TXP::CreateValued(code, codeSystem, codeSystemVersion, language, nullFlavor, value);
}
Ref<TXReference> TFactory::XReference(const Ref<IOCLString>& xref) { return TXReference::CreateValued(xref); }

// ---- The argument itself ---------------------------------------------------

Ref<IOCLString> TFactory::Code(const Ref<IOCLString>& ancestor) { return ancestor; }
// The very same reference comes back, absent if it was absent. There is no copy, rounding or range
// check.
Ref<IOCLReal> TFactory::Decimal(const Ref<IOCLReal>& ancestor) { return ancestor; }
// The form of the identifier is not checked, so a malformed one passes through unchanged.
Ref<IOCLString> TFactory::Uid(const Ref<IOCLString>& ancestor) { return ancestor; }
Ref<IOCLString> TFactory::Uri(const Ref<IOCLString>& ancestor) { return ancestor; }

// A plain runtime value: the four texts have no property to go to.
Ref<IOCLAny> TFactory::HXIT(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&,
                            const Ref<IOCLString>&) {
  return Ref<IOCLAny>(new TOCLAny);
}

// ---- Containers and set expressions: the default value, given parts set ----

#define ZUDAZ_E17(M) \
  M(AD) M(BL) M(CD) M(CO) M(CS) M(ED) M(EN) M(II) M(INT) M(MO) M(PQ) M(REAL) M(RTO) M(SC) M(ST) M(TEL) M(TS)

// The ## operator pastes the type name into each identifier: for PQ, BAG_PQ takes the collection
// TBag_PQ_ and returns a TBAG_PQ. The setter is SetbagValue here, where the other containers use
// Setvalue, which is why bags have a macro of their own.
#define ZUDAZ_BAG(X)                                              \
  Ref<TBAG_##X> TFactory::BAG_##X(const Ref<TBag_##X##_>& value) { \
    Ref<TBAG_##X> result(new TBAG_##X);                            \
    Fill(result, &TBAG_##X::SetbagValue, value);                   \
    return result;                                                 \
  }
// A COLL_X has no property its argument could fill.
#define ZUDAZ_COLL(X) \
  Ref<TCOLL_##X> TFactory::COLL_##X(const Ref<TANY>&) { return {}; }
// F is the container and X the element type: DSET and PQ give a function DSET_PQ that takes a
// TSequence_PQ_ and returns a TDSET_PQ. An absent sequence still yields an object, with its value
// left at the default, and not a null result.
#define ZUDAZ_SEQUENCE_BUILDER(F, X)                                  \
  Ref<T##F##_##X> TFactory::F##_##X(const Ref<TSequence_##X##_>& value) { \
    Ref<T##F##_##X> result(new T##F##_##X);                               \
    Fill(result, &T##F##_##X::Setvalue, value);                           \
    return result;                                                        \
  }
// The argument is an ordered sequence although the result is a set. The builder itself neither
// drops duplicates nor refuses them.
#define ZUDAZ_DSET(X) ZUDAZ_SEQUENCE_BUILDER(DSET, X)
// One-parameter wrappers like this are needed because ZUDAZ_E17 passes its macro the element type
// and nothing else.
#define ZUDAZ_LIST(X) ZUDAZ_SEQUENCE_BUILDER(LIST, X)
// There is no HIST class: the list given is the history.
#define ZUDAZ_HIST(X) \
  Ref<TLIST_##X> TFactory::HIST_##X(const Ref<TLIST_##X>& ancestor) { return ancestor; }
// The elements are TUVP_X values, each pairing a value with its probability, so the sequence type
// carries UVP_ in its name. The probabilities are not added up or compared here.
#define ZUDAZ_NPPD(X)                                                       \
  Ref<TNPPD_##X> TFactory::NPPD_##X(const Ref<TSequence_UVP_##X##_>& value) { \
    Ref<TNPPD_##X> result(new TNPPD_##X);                                     \
    Fill(result, &TNPPD_##X::Setvalue, value);                                \
    return result;                                                            \
  }
// Each half is filled on its own, so a value without a probability, or the reverse, is accepted. A
// probability of 0 counts as given and is set. The builder does no range check.
#define ZUDAZ_UVP(X)                                                                   \
  Ref<TUVP_##X> TFactory::UVP_##X(const Ref<IOCLReal>& probability, const Ref<T##X>& value) { \
    Ref<TUVP_##X> result(new TUVP_##X);                                                  \
    Fill(result, &TUVP_##X::Setprobability, probability);                                \
    Fill(result, &TUVP_##X::Setvalue, value);                                            \
    return result;                                                                       \
  }

// ZUDAZ_E17 puts the macro's bare name before each (type), and the preprocessor then expands every
// pair. Seven macros over 17 types define 119 functions. Adding a type to the list therefore needs
// a matching class and a TFactory declaration for all seven, or the build breaks.
ZUDAZ_E17(ZUDAZ_BAG)
ZUDAZ_E17(ZUDAZ_COLL)
ZUDAZ_E17(ZUDAZ_DSET)
ZUDAZ_E17(ZUDAZ_LIST)
ZUDAZ_E17(ZUDAZ_HIST)
ZUDAZ_E17(ZUDAZ_NPPD)
ZUDAZ_E17(ZUDAZ_UVP)

#define ZUDAZ_GLIST(X)                                                                                      \
  Ref<TGLIST_##X> TFactory::GLIST_##X(const Ref<IOCLInteger>& denominator, const Ref<T##X>& head,          \
                                      const Ref<TQTY>& increment, const Ref<IOCLInteger>& period) {        \
    Ref<TGLIST_##X> result(new TGLIST_##X);                                                                 \
    Fill(result, &TGLIST_##X::Setdenominator, denominator);                                                 \
    Fill(result, &TGLIST_##X::Sethead, head);                                                               \
    Fill(result, &TGLIST_##X::Setincrement, increment);                                                     \
    Fill(result, &TGLIST_##X::Setperiod, period);                                                           \
    return result;                                                                                          \
  }
ZUDAZ_GLIST(PQ)
ZUDAZ_GLIST(REAL)
ZUDAZ_GLIST(TS)

#define ZUDAZ_SLIST(X)                                                                                       \
  Ref<TSLIST_##X> TFactory::SLIST_##X(const Ref<TSequence_INT_>& digit, const Ref<T##X>& origin,            \
                                      const Ref<TQTY>& scale) {                                             \
    Ref<TSLIST_##X> result(new TSLIST_##X);                                                                  \
    Fill(result, &TSLIST_##X::Setdigit, digit);                                                              \
    Fill(result, &TSLIST_##X::Setorigin, origin);                                                            \
    Fill(result, &TSLIST_##X::Setscale, scale);                                                              \
    return result;                                                                                           \
  }
ZUDAZ_SLIST(INT)
ZUDAZ_SLIST(PQ)
ZUDAZ_SLIST(REAL)
ZUDAZ_SLIST(TS)

// An interval's closedness keeps the type's default unless given.
#define ZUDAZ_IVL(X)                                                                                     \
  Ref<TIVL_##X> TFactory::IVL_##X(const Ref<T##X>& any, const Ref<T##X>& high,                          \
                                  const Ref<IOCLBoolean>& highClosed, const Ref<T##X>& low,             \
                                  const Ref<IOCLBoolean>& lowClosed, const Ref<TQTY>& width) {          \
    Ref<TIVL_##X> result(new TIVL_##X);                                                                  \
    Fill(result, &TIVL_##X::Setany, any);                                                                \
    Fill(result, &TIVL_##X::Sethigh, high);                                                              \
    Fill(result, &TIVL_##X::SethighClosed, highClosed);                                                  \
    Fill(result, &TIVL_##X::Setlow, low);                                                                \
    Fill(result, &TIVL_##X::SetlowClosed, lowClosed);                                                    \
    Fill(result, &TIVL_##X::Setwidth, width);                                                            \
    return result;                                                                                       \
  }
#define ZUDAZ_QSET(X)                                                    \
  Ref<TQSET_##X> TFactory::QSET_##X(const Ref<TED>& originalText) {     \
    Ref<TQSET_##X> result(new TQSET_##X);                                \
    Fill(result, &TQSET_##X::SetoriginalText, originalText);             \
    return result;                                                       \
  }
#define ZUDAZ_QUANTITIES(M) M(CO) M(INT) M(MO) M(PQ) M(QTY) M(REAL) M(TS)
ZUDAZ_QUANTITIES(ZUDAZ_IVL)
ZUDAZ_QUANTITIES(ZUDAZ_QSET)

Ref<TQSC_TS> TFactory::QSC_TS(const Ref<TCD>& code) {
  // Written out by hand because this expression exists for TS alone, while the macros below serve
  // PQ and TS.
  Ref<TQSC_TS> result(new TQSC_TS);
  // An absent code leaves the property at its default, and the caller still gets an object.
  Fill(result, &TQSC_TS::Setcode, code);
  return result;
}

// Both operands have the same type, so only position tells what is kept from what is taken away:
// QSD_PQ(a, b) stands for a without b. The difference is not worked out here; the operands are
// stored as they are.
#define ZUDAZ_QSD(X)                                                                                  \
  Ref<TQSD_##X> TFactory::QSD_##X(const Ref<TQSET_##X>& minuend, const Ref<TQSET_##X>& subtrahend) { \
    Ref<TQSD_##X> result(new TQSD_##X);                                                               \
    Fill(result, &TQSD_##X::Setminuend, minuend);                                                     \
    Fill(result, &TQSD_##X::Setsubtrahend, subtrahend);                                               \
    return result;                                                                                    \
  }
// The upper part comes first, as in IVL_X: QSP_TS(a, b) makes a the high and b the low. Both are
// sets and not single points, and nothing here checks that low lies below high.
#define ZUDAZ_QSP(X)                                                                        \
  Ref<TQSP_##X> TFactory::QSP_##X(const Ref<TQSET_##X>& high, const Ref<TQSET_##X>& low) { \
    Ref<TQSP_##X> result(new TQSP_##X);                                                     \
    Fill(result, &TQSP_##X::Sethigh, high);                                                 \
    Fill(result, &TQSP_##X::Setlow, low);                                                   \
    return result;                                                                          \
  }
// Term names the element of the sequence separately from X, because the two can differ: for PQ,
// QSI and QSU take a TSequence_QSET_PQ_, a list of sets, while QSS takes a TSequence_PQ_, a list
// of single values.
#define ZUDAZ_TERMS(F, Term, X)                                               \
  Ref<TQS##F##_##X> TFactory::QS##F##_##X(const Ref<TSequence_##Term##_>& term) { \
    Ref<TQS##F##_##X> result(new TQS##F##_##X);                                   \
    Fill(result, &TQS##F##_##X::Setterm, term);                                   \
    return result;                                                                \
  }
// QSET_##X is pasted while this macro expands, so ZUDAZ_TERMS receives a finished name such as
// QSET_PQ and can paste it again into TSequence_QSET_PQ_. Each use defines five functions: QSD,
// QSP, QSI, QSS and QSU for the type.
#define ZUDAZ_SET_EXPRESSIONS(X) \
  ZUDAZ_QSD(X) ZUDAZ_QSP(X) ZUDAZ_TERMS(I, QSET_##X, X) ZUDAZ_TERMS(S, X, X) ZUDAZ_TERMS(U, QSET_##X, X)
// Another type here would need all five expression classes and both sequence classes, the one of
// its sets and the one of its values.
ZUDAZ_SET_EXPRESSIONS(PQ)
ZUDAZ_SET_EXPRESSIONS(TS)

#define ZUDAZ_CODE_SET(E)                                            \
  Ref<Tset_##E> TFactory::set_##E(const Ref<TSet_##E##_>& value) {  \
    Ref<Tset_##E> result(new Tset_##E);                              \
    Fill(result, &Tset_##E::Setvalue, value);                        \
    return result;                                                   \
  }
ZUDAZ_CODE_SET(Code)
ZUDAZ_CODE_SET(CodingRationale)
ZUDAZ_CODE_SET(EntityNamePartQualifier)
ZUDAZ_CODE_SET(EntityNameUse)
ZUDAZ_CODE_SET(TelecommunicationAddressUse)
ZUDAZ_CODE_SET(TelecommunicationCapability)
