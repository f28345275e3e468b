// The hand-written rules of The factory.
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
#include "iso21090/TXP.h"
#include "iso21090/TXReference.h"
#include "iso21090/Tset_Code.h"
#include "iso21090/Tset_CodingRationale.h"
#include "iso21090/Tset_EntityNamePartQualifier.h"
#include "iso21090/Tset_EntityNameUse.h"
#include "iso21090/Tset_TelecommunicationAddressUse.h"
#include "iso21090/Tset_TelecommunicationCapability.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

Ref<TTS> TFactory::GetNow() { Unavailable("TFactory.GetNow"); }
Ref<TAD> TFactory::AD(const Ref<IOCLBoolean>&, const Ref<TSequence_ADXP_>&, const Ref<TSet_PostalAddressUse_>&, const Ref<TQSET_TS>&) { Unavailable("TFactory.AD"); }
Ref<TADXP> TFactory::ADXP(const Ref<IOCLString>&) { Unavailable("TFactory.ADXP"); }
Ref<TANY> TFactory::ANY(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.ANY"); }
Ref<TBAG_AD> TFactory::BAG_AD(const Ref<TBag_AD_>&) { Unavailable("TFactory.BAG_AD"); }
Ref<TBAG_BL> TFactory::BAG_BL(const Ref<TBag_BL_>&) { Unavailable("TFactory.BAG_BL"); }
Ref<TBAG_CD> TFactory::BAG_CD(const Ref<TBag_CD_>&) { Unavailable("TFactory.BAG_CD"); }
Ref<TBAG_CO> TFactory::BAG_CO(const Ref<TBag_CO_>&) { Unavailable("TFactory.BAG_CO"); }
Ref<TBAG_CS> TFactory::BAG_CS(const Ref<TBag_CS_>&) { Unavailable("TFactory.BAG_CS"); }
Ref<TBAG_ED> TFactory::BAG_ED(const Ref<TBag_ED_>&) { Unavailable("TFactory.BAG_ED"); }
Ref<TBAG_EN> TFactory::BAG_EN(const Ref<TBag_EN_>&) { Unavailable("TFactory.BAG_EN"); }
Ref<TBAG_II> TFactory::BAG_II(const Ref<TBag_II_>&) { Unavailable("TFactory.BAG_II"); }
Ref<TBAG_INT> TFactory::BAG_INT(const Ref<TBag_INT_>&) { Unavailable("TFactory.BAG_INT"); }
Ref<TBAG_MO> TFactory::BAG_MO(const Ref<TBag_MO_>&) { Unavailable("TFactory.BAG_MO"); }
Ref<TBAG_PQ> TFactory::BAG_PQ(const Ref<TBag_PQ_>&) { Unavailable("TFactory.BAG_PQ"); }
Ref<TBAG_REAL> TFactory::BAG_REAL(const Ref<TBag_REAL_>&) { Unavailable("TFactory.BAG_REAL"); }
Ref<TBAG_RTO> TFactory::BAG_RTO(const Ref<TBag_RTO_>&) { Unavailable("TFactory.BAG_RTO"); }
Ref<TBAG_SC> TFactory::BAG_SC(const Ref<TBag_SC_>&) { Unavailable("TFactory.BAG_SC"); }
Ref<TBAG_ST> TFactory::BAG_ST(const Ref<TBag_ST_>&) { Unavailable("TFactory.BAG_ST"); }
Ref<TBAG_TEL> TFactory::BAG_TEL(const Ref<TBag_TEL_>&) { Unavailable("TFactory.BAG_TEL"); }
Ref<TBAG_TS> TFactory::BAG_TS(const Ref<TBag_TS_>&) { Unavailable("TFactory.BAG_TS"); }
Ref<TBL> TFactory::BL(const Ref<IOCLBoolean>&) { Unavailable("TFactory.BL"); }
Ref<TCD> TFactory::CD(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<TST>&, const Ref<IOCLString>&, const Ref<TED>&, const Ref<TXReference>&, const Ref<TSequence_CD_>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.CD"); }
Ref<TCD> TFactory::CD_SNOMED_CT(const Ref<IOCLString>&) { Unavailable("TFactory.CD_SNOMED_CT"); }
Ref<TCD> TFactory::CD_LOINC(const Ref<IOCLString>&) { Unavailable("TFactory.CD_LOINC"); }
Ref<TCO> TFactory::CO(const Ref<TCD>&, const Ref<IOCLReal>&) { Unavailable("TFactory.CO"); }
Ref<IOCLString> TFactory::Code(const Ref<IOCLString>&) { Unavailable("TFactory.Code"); }
Ref<TCOLL_AD> TFactory::COLL_AD(const Ref<TANY>&) { Unavailable("TFactory.COLL_AD"); }
Ref<TCOLL_BL> TFactory::COLL_BL(const Ref<TANY>&) { Unavailable("TFactory.COLL_BL"); }
Ref<TCOLL_CD> TFactory::COLL_CD(const Ref<TANY>&) { Unavailable("TFactory.COLL_CD"); }
Ref<TCOLL_CO> TFactory::COLL_CO(const Ref<TANY>&) { Unavailable("TFactory.COLL_CO"); }
Ref<TCOLL_CS> TFactory::COLL_CS(const Ref<TANY>&) { Unavailable("TFactory.COLL_CS"); }
Ref<TCOLL_ED> TFactory::COLL_ED(const Ref<TANY>&) { Unavailable("TFactory.COLL_ED"); }
Ref<TCOLL_EN> TFactory::COLL_EN(const Ref<TANY>&) { Unavailable("TFactory.COLL_EN"); }
Ref<TCOLL_II> TFactory::COLL_II(const Ref<TANY>&) { Unavailable("TFactory.COLL_II"); }
Ref<TCOLL_INT> TFactory::COLL_INT(const Ref<TANY>&) { Unavailable("TFactory.COLL_INT"); }
Ref<TCOLL_MO> TFactory::COLL_MO(const Ref<TANY>&) { Unavailable("TFactory.COLL_MO"); }
Ref<TCOLL_PQ> TFactory::COLL_PQ(const Ref<TANY>&) { Unavailable("TFactory.COLL_PQ"); }
Ref<TCOLL_REAL> TFactory::COLL_REAL(const Ref<TANY>&) { Unavailable("TFactory.COLL_REAL"); }
Ref<TCOLL_RTO> TFactory::COLL_RTO(const Ref<TANY>&) { Unavailable("TFactory.COLL_RTO"); }
Ref<TCOLL_SC> TFactory::COLL_SC(const Ref<TANY>&) { Unavailable("TFactory.COLL_SC"); }
Ref<TCOLL_ST> TFactory::COLL_ST(const Ref<TANY>&) { Unavailable("TFactory.COLL_ST"); }
Ref<TCOLL_TEL> TFactory::COLL_TEL(const Ref<TANY>&) { Unavailable("TFactory.COLL_TEL"); }
Ref<TCOLL_TS> TFactory::COLL_TS(const Ref<TANY>&) { Unavailable("TFactory.COLL_TS"); }
Ref<TCS> TFactory::CS(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.CS"); }
Ref<IOCLReal> TFactory::Decimal(const Ref<IOCLReal>&) { Unavailable("TFactory.Decimal"); }
Ref<TDSET_AD> TFactory::DSET_AD(const Ref<TSequence_AD_>&) { Unavailable("TFactory.DSET_AD"); }
Ref<TDSET_BL> TFactory::DSET_BL(const Ref<TSequence_BL_>&) { Unavailable("TFactory.DSET_BL"); }
Ref<TDSET_CD> TFactory::DSET_CD(const Ref<TSequence_CD_>&) { Unavailable("TFactory.DSET_CD"); }
Ref<TDSET_CO> TFactory::DSET_CO(const Ref<TSequence_CO_>&) { Unavailable("TFactory.DSET_CO"); }
Ref<TDSET_CS> TFactory::DSET_CS(const Ref<TSequence_CS_>&) { Unavailable("TFactory.DSET_CS"); }
Ref<TDSET_ED> TFactory::DSET_ED(const Ref<TSequence_ED_>&) { Unavailable("TFactory.DSET_ED"); }
Ref<TDSET_EN> TFactory::DSET_EN(const Ref<TSequence_EN_>&) { Unavailable("TFactory.DSET_EN"); }
Ref<TDSET_II> TFactory::DSET_II(const Ref<TSequence_II_>&) { Unavailable("TFactory.DSET_II"); }
Ref<TDSET_INT> TFactory::DSET_INT(const Ref<TSequence_INT_>&) { Unavailable("TFactory.DSET_INT"); }
Ref<TDSET_MO> TFactory::DSET_MO(const Ref<TSequence_MO_>&) { Unavailable("TFactory.DSET_MO"); }
Ref<TDSET_PQ> TFactory::DSET_PQ(const Ref<TSequence_PQ_>&) { Unavailable("TFactory.DSET_PQ"); }
Ref<TDSET_REAL> TFactory::DSET_REAL(const Ref<TSequence_REAL_>&) { Unavailable("TFactory.DSET_REAL"); }
Ref<TDSET_RTO> TFactory::DSET_RTO(const Ref<TSequence_RTO_>&) { Unavailable("TFactory.DSET_RTO"); }
Ref<TDSET_SC> TFactory::DSET_SC(const Ref<TSequence_SC_>&) { Unavailable("TFactory.DSET_SC"); }
Ref<TDSET_ST> TFactory::DSET_ST(const Ref<TSequence_ST_>&) { Unavailable("TFactory.DSET_ST"); }
Ref<TDSET_TEL> TFactory::DSET_TEL(const Ref<TSequence_TEL_>&) { Unavailable("TFactory.DSET_TEL"); }
Ref<TDSET_TS> TFactory::DSET_TS(const Ref<TSequence_TS_>&) { Unavailable("TFactory.DSET_TS"); }
Ref<TED> TFactory::ED(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<TST>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<TTEL>&, const Ref<TED>&, const Ref<TSequence_ED_>&, const Ref<IOCLString>&, const Ref<IOCLAny>&) { Unavailable("TFactory.ED"); }
Ref<TEIVL_TS> TFactory::EIVL_TS(const Ref<IOCLString>&, const Ref<TIVL_PQ>&) { Unavailable("TFactory.EIVL_TS"); }
Ref<TEN> TFactory::EN(const Ref<TSequence_ENXP_>&, const Ref<Tset_EntityNameUse>&) { Unavailable("TFactory.EN"); }
Ref<TENXP> TFactory::ENXP(const Ref<TSet_EntityNamePartQualifier_>&, const Ref<IOCLString>&) { Unavailable("TFactory.ENXP"); }
Ref<TGLIST_PQ> TFactory::GLIST_PQ(const Ref<IOCLInteger>&, const Ref<TPQ>&, const Ref<TQTY>&, const Ref<IOCLInteger>&) { Unavailable("TFactory.GLIST_PQ"); }
Ref<TGLIST_REAL> TFactory::GLIST_REAL(const Ref<IOCLInteger>&, const Ref<TREAL>&, const Ref<TQTY>&, const Ref<IOCLInteger>&) { Unavailable("TFactory.GLIST_REAL"); }
Ref<TGLIST_TS> TFactory::GLIST_TS(const Ref<IOCLInteger>&, const Ref<TTS>&, const Ref<TQTY>&, const Ref<IOCLInteger>&) { Unavailable("TFactory.GLIST_TS"); }
Ref<TLIST_AD> TFactory::HIST_AD(const Ref<TLIST_AD>&) { Unavailable("TFactory.HIST_AD"); }
Ref<TLIST_BL> TFactory::HIST_BL(const Ref<TLIST_BL>&) { Unavailable("TFactory.HIST_BL"); }
Ref<TLIST_CD> TFactory::HIST_CD(const Ref<TLIST_CD>&) { Unavailable("TFactory.HIST_CD"); }
Ref<TLIST_CO> TFactory::HIST_CO(const Ref<TLIST_CO>&) { Unavailable("TFactory.HIST_CO"); }
Ref<TLIST_CS> TFactory::HIST_CS(const Ref<TLIST_CS>&) { Unavailable("TFactory.HIST_CS"); }
Ref<TLIST_ED> TFactory::HIST_ED(const Ref<TLIST_ED>&) { Unavailable("TFactory.HIST_ED"); }
Ref<TLIST_EN> TFactory::HIST_EN(const Ref<TLIST_EN>&) { Unavailable("TFactory.HIST_EN"); }
Ref<TLIST_II> TFactory::HIST_II(const Ref<TLIST_II>&) { Unavailable("TFactory.HIST_II"); }
Ref<TLIST_INT> TFactory::HIST_INT(const Ref<TLIST_INT>&) { Unavailable("TFactory.HIST_INT"); }
Ref<TLIST_MO> TFactory::HIST_MO(const Ref<TLIST_MO>&) { Unavailable("TFactory.HIST_MO"); }
Ref<TLIST_PQ> TFactory::HIST_PQ(const Ref<TLIST_PQ>&) { Unavailable("TFactory.HIST_PQ"); }
Ref<TLIST_REAL> TFactory::HIST_REAL(const Ref<TLIST_REAL>&) { Unavailable("TFactory.HIST_REAL"); }
Ref<TLIST_RTO> TFactory::HIST_RTO(const Ref<TLIST_RTO>&) { Unavailable("TFactory.HIST_RTO"); }
Ref<TLIST_SC> TFactory::HIST_SC(const Ref<TLIST_SC>&) { Unavailable("TFactory.HIST_SC"); }
Ref<TLIST_ST> TFactory::HIST_ST(const Ref<TLIST_ST>&) { Unavailable("TFactory.HIST_ST"); }
Ref<TLIST_TEL> TFactory::HIST_TEL(const Ref<TLIST_TEL>&) { Unavailable("TFactory.HIST_TEL"); }
Ref<TLIST_TS> TFactory::HIST_TS(const Ref<TLIST_TS>&) { Unavailable("TFactory.HIST_TS"); }
Ref<IOCLAny> TFactory::HXIT(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.HXIT"); }
Ref<TII> TFactory::II(const Ref<IOCLBoolean>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.II"); }
Ref<TINT> TFactory::INT(const Ref<IOCLInteger>&) { Unavailable("TFactory.INT"); }
Ref<TIVL_CO> TFactory::IVL_CO(const Ref<TCO>&, const Ref<TCO>&, const Ref<IOCLBoolean>&, const Ref<TCO>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_CO"); }
Ref<TIVL_INT> TFactory::IVL_INT(const Ref<TINT>&, const Ref<TINT>&, const Ref<IOCLBoolean>&, const Ref<TINT>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_INT"); }
Ref<TIVL_MO> TFactory::IVL_MO(const Ref<TMO>&, const Ref<TMO>&, const Ref<IOCLBoolean>&, const Ref<TMO>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_MO"); }
Ref<TIVL_PQ> TFactory::IVL_PQ(const Ref<TPQ>&, const Ref<TPQ>&, const Ref<IOCLBoolean>&, const Ref<TPQ>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_PQ"); }
Ref<TIVL_QTY> TFactory::IVL_QTY(const Ref<TQTY>&, const Ref<TQTY>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_QTY"); }
Ref<TIVL_REAL> TFactory::IVL_REAL(const Ref<TREAL>&, const Ref<TREAL>&, const Ref<IOCLBoolean>&, const Ref<TREAL>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_REAL"); }
Ref<TIVL_TS> TFactory::IVL_TS(const Ref<TTS>&, const Ref<TTS>&, const Ref<IOCLBoolean>&, const Ref<TTS>&, const Ref<IOCLBoolean>&, const Ref<TQTY>&) { Unavailable("TFactory.IVL_TS"); }
Ref<TLIST_AD> TFactory::LIST_AD(const Ref<TSequence_AD_>&) { Unavailable("TFactory.LIST_AD"); }
Ref<TLIST_BL> TFactory::LIST_BL(const Ref<TSequence_BL_>&) { Unavailable("TFactory.LIST_BL"); }
Ref<TLIST_CD> TFactory::LIST_CD(const Ref<TSequence_CD_>&) { Unavailable("TFactory.LIST_CD"); }
Ref<TLIST_CO> TFactory::LIST_CO(const Ref<TSequence_CO_>&) { Unavailable("TFactory.LIST_CO"); }
Ref<TLIST_CS> TFactory::LIST_CS(const Ref<TSequence_CS_>&) { Unavailable("TFactory.LIST_CS"); }
Ref<TLIST_ED> TFactory::LIST_ED(const Ref<TSequence_ED_>&) { Unavailable("TFactory.LIST_ED"); }
Ref<TLIST_EN> TFactory::LIST_EN(const Ref<TSequence_EN_>&) { Unavailable("TFactory.LIST_EN"); }
Ref<TLIST_II> TFactory::LIST_II(const Ref<TSequence_II_>&) { Unavailable("TFactory.LIST_II"); }
Ref<TLIST_INT> TFactory::LIST_INT(const Ref<TSequence_INT_>&) { Unavailable("TFactory.LIST_INT"); }
Ref<TLIST_MO> TFactory::LIST_MO(const Ref<TSequence_MO_>&) { Unavailable("TFactory.LIST_MO"); }
Ref<TLIST_PQ> TFactory::LIST_PQ(const Ref<TSequence_PQ_>&) { Unavailable("TFactory.LIST_PQ"); }
Ref<TLIST_REAL> TFactory::LIST_REAL(const Ref<TSequence_REAL_>&) { Unavailable("TFactory.LIST_REAL"); }
Ref<TLIST_RTO> TFactory::LIST_RTO(const Ref<TSequence_RTO_>&) { Unavailable("TFactory.LIST_RTO"); }
Ref<TLIST_SC> TFactory::LIST_SC(const Ref<TSequence_SC_>&) { Unavailable("TFactory.LIST_SC"); }
Ref<TLIST_ST> TFactory::LIST_ST(const Ref<TSequence_ST_>&) { Unavailable("TFactory.LIST_ST"); }
Ref<TLIST_TEL> TFactory::LIST_TEL(const Ref<TSequence_TEL_>&) { Unavailable("TFactory.LIST_TEL"); }
Ref<TLIST_TS> TFactory::LIST_TS(const Ref<TSequence_TS_>&) { Unavailable("TFactory.LIST_TS"); }
Ref<TMO> TFactory::MO(const Ref<IOCLString>&, const Ref<IOCLReal>&) { Unavailable("TFactory.MO"); }
Ref<TNPPD_AD> TFactory::NPPD_AD(const Ref<TSequence_UVP_AD_>&) { Unavailable("TFactory.NPPD_AD"); }
Ref<TNPPD_BL> TFactory::NPPD_BL(const Ref<TSequence_UVP_BL_>&) { Unavailable("TFactory.NPPD_BL"); }
Ref<TNPPD_CD> TFactory::NPPD_CD(const Ref<TSequence_UVP_CD_>&) { Unavailable("TFactory.NPPD_CD"); }
Ref<TNPPD_CO> TFactory::NPPD_CO(const Ref<TSequence_UVP_CO_>&) { Unavailable("TFactory.NPPD_CO"); }
Ref<TNPPD_CS> TFactory::NPPD_CS(const Ref<TSequence_UVP_CS_>&) { Unavailable("TFactory.NPPD_CS"); }
Ref<TNPPD_ED> TFactory::NPPD_ED(const Ref<TSequence_UVP_ED_>&) { Unavailable("TFactory.NPPD_ED"); }
Ref<TNPPD_EN> TFactory::NPPD_EN(const Ref<TSequence_UVP_EN_>&) { Unavailable("TFactory.NPPD_EN"); }
Ref<TNPPD_II> TFactory::NPPD_II(const Ref<TSequence_UVP_II_>&) { Unavailable("TFactory.NPPD_II"); }
Ref<TNPPD_INT> TFactory::NPPD_INT(const Ref<TSequence_UVP_INT_>&) { Unavailable("TFactory.NPPD_INT"); }
Ref<TNPPD_MO> TFactory::NPPD_MO(const Ref<TSequence_UVP_MO_>&) { Unavailable("TFactory.NPPD_MO"); }
Ref<TNPPD_PQ> TFactory::NPPD_PQ(const Ref<TSequence_UVP_PQ_>&) { Unavailable("TFactory.NPPD_PQ"); }
Ref<TNPPD_REAL> TFactory::NPPD_REAL(const Ref<TSequence_UVP_REAL_>&) { Unavailable("TFactory.NPPD_REAL"); }
Ref<TNPPD_RTO> TFactory::NPPD_RTO(const Ref<TSequence_UVP_RTO_>&) { Unavailable("TFactory.NPPD_RTO"); }
Ref<TNPPD_SC> TFactory::NPPD_SC(const Ref<TSequence_UVP_SC_>&) { Unavailable("TFactory.NPPD_SC"); }
Ref<TNPPD_ST> TFactory::NPPD_ST(const Ref<TSequence_UVP_ST_>&) { Unavailable("TFactory.NPPD_ST"); }
Ref<TNPPD_TEL> TFactory::NPPD_TEL(const Ref<TSequence_UVP_TEL_>&) { Unavailable("TFactory.NPPD_TEL"); }
Ref<TNPPD_TS> TFactory::NPPD_TS(const Ref<TSequence_UVP_TS_>&) { Unavailable("TFactory.NPPD_TS"); }
Ref<TPIVL_TS> TFactory::PIVL_TS(const Ref<IOCLString>&, const Ref<TINT>&, const Ref<TRTO>&, const Ref<IOCLBoolean>&, const Ref<TPQ>&, const Ref<TIVL_TS>&) { Unavailable("TFactory.PIVL_TS"); }
Ref<TPQ> TFactory::PQ(const Ref<IOCLReal>&, const Ref<IOCLString>&) { Unavailable("TFactory.PQ"); }
Ref<TPQR> TFactory::PQR(const Ref<IOCLReal>&) { Unavailable("TFactory.PQR"); }
Ref<TQSC_TS> TFactory::QSC_TS(const Ref<TCD>&) { Unavailable("TFactory.QSC_TS"); }
Ref<TQSD_PQ> TFactory::QSD_PQ(const Ref<TQSET_PQ>&, const Ref<TQSET_PQ>&) { Unavailable("TFactory.QSD_PQ"); }
Ref<TQSD_TS> TFactory::QSD_TS(const Ref<TQSET_TS>&, const Ref<TQSET_TS>&) { Unavailable("TFactory.QSD_TS"); }
Ref<TQSET_CO> TFactory::QSET_CO(const Ref<TED>&) { Unavailable("TFactory.QSET_CO"); }
Ref<TQSET_INT> TFactory::QSET_INT(const Ref<TED>&) { Unavailable("TFactory.QSET_INT"); }
Ref<TQSET_MO> TFactory::QSET_MO(const Ref<TED>&) { Unavailable("TFactory.QSET_MO"); }
Ref<TQSET_PQ> TFactory::QSET_PQ(const Ref<TED>&) { Unavailable("TFactory.QSET_PQ"); }
Ref<TQSET_QTY> TFactory::QSET_QTY(const Ref<TED>&) { Unavailable("TFactory.QSET_QTY"); }
Ref<TQSET_REAL> TFactory::QSET_REAL(const Ref<TED>&) { Unavailable("TFactory.QSET_REAL"); }
Ref<TQSET_TS> TFactory::QSET_TS(const Ref<TED>&) { Unavailable("TFactory.QSET_TS"); }
Ref<TQSI_PQ> TFactory::QSI_PQ(const Ref<TSequence_QSET_PQ_>&) { Unavailable("TFactory.QSI_PQ"); }
Ref<TQSI_TS> TFactory::QSI_TS(const Ref<TSequence_QSET_TS_>&) { Unavailable("TFactory.QSI_TS"); }
Ref<TQSP_PQ> TFactory::QSP_PQ(const Ref<TQSET_PQ>&, const Ref<TQSET_PQ>&) { Unavailable("TFactory.QSP_PQ"); }
Ref<TQSP_TS> TFactory::QSP_TS(const Ref<TQSET_TS>&, const Ref<TQSET_TS>&) { Unavailable("TFactory.QSP_TS"); }
Ref<TQSS_PQ> TFactory::QSS_PQ(const Ref<TSequence_PQ_>&) { Unavailable("TFactory.QSS_PQ"); }
Ref<TQSS_TS> TFactory::QSS_TS(const Ref<TSequence_TS_>&) { Unavailable("TFactory.QSS_TS"); }
Ref<TQSU_PQ> TFactory::QSU_PQ(const Ref<TSequence_QSET_PQ_>&) { Unavailable("TFactory.QSU_PQ"); }
Ref<TQSU_TS> TFactory::QSU_TS(const Ref<TSequence_QSET_TS_>&) { Unavailable("TFactory.QSU_TS"); }
Ref<TQTY> TFactory::QTY(const Ref<TED>&, const Ref<TED>&, const Ref<TIVL_QTY>&, const Ref<TQTY>&, const Ref<IOCLString>&) { Unavailable("TFactory.QTY"); }
Ref<TREAL> TFactory::REAL(const Ref<IOCLReal>&) { Unavailable("TFactory.REAL"); }
Ref<TRTO> TFactory::RTO(const Ref<TQTY>&, const Ref<TQTY>&) { Unavailable("TFactory.RTO"); }
Ref<TSC> TFactory::SC(const Ref<TCD>&) { Unavailable("TFactory.SC"); }
Ref<TSD_TEXT> TFactory::SD_TEXT(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<Tset_Code>&) { Unavailable("TFactory.SD_TEXT"); }
Ref<TSD_TITLE> TFactory::SD_TITLE(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<Tset_Code>&) { Unavailable("TFactory.SD_TITLE"); }
Ref<Tset_Code> TFactory::set_Code(const Ref<TSet_Code_>&) { Unavailable("TFactory.set_Code"); }
Ref<Tset_CodingRationale> TFactory::set_CodingRationale(const Ref<TSet_CodingRationale_>&) { Unavailable("TFactory.set_CodingRationale"); }
Ref<Tset_EntityNamePartQualifier> TFactory::set_EntityNamePartQualifier(const Ref<TSet_EntityNamePartQualifier_>&) { Unavailable("TFactory.set_EntityNamePartQualifier"); }
Ref<Tset_EntityNameUse> TFactory::set_EntityNameUse(const Ref<TSet_EntityNameUse_>&) { Unavailable("TFactory.set_EntityNameUse"); }
Ref<Tset_TelecommunicationAddressUse> TFactory::set_TelecommunicationAddressUse(const Ref<TSet_TelecommunicationAddressUse_>&) { Unavailable("TFactory.set_TelecommunicationAddressUse"); }
Ref<Tset_TelecommunicationCapability> TFactory::set_TelecommunicationCapability(const Ref<TSet_TelecommunicationCapability_>&) { Unavailable("TFactory.set_TelecommunicationCapability"); }
Ref<TSLIST_INT> TFactory::SLIST_INT(const Ref<TSequence_INT_>&, const Ref<TINT>&, const Ref<TQTY>&) { Unavailable("TFactory.SLIST_INT"); }
Ref<TSLIST_PQ> TFactory::SLIST_PQ(const Ref<TSequence_INT_>&, const Ref<TPQ>&, const Ref<TQTY>&) { Unavailable("TFactory.SLIST_PQ"); }
Ref<TSLIST_REAL> TFactory::SLIST_REAL(const Ref<TSequence_INT_>&, const Ref<TREAL>&, const Ref<TQTY>&) { Unavailable("TFactory.SLIST_REAL"); }
Ref<TSLIST_TS> TFactory::SLIST_TS(const Ref<TSequence_INT_>&, const Ref<TTS>&, const Ref<TQTY>&) { Unavailable("TFactory.SLIST_TS"); }
Ref<TST> TFactory::ST(const Ref<IOCLString>&, const Ref<TSequence_ST_>&, const Ref<IOCLString>&) { Unavailable("TFactory.ST"); }
Ref<TTEL> TFactory::TEL(const Ref<TSet_TelecommunicationCapability_>&, const Ref<TSet_TelecommunicationAddressUse_>&, const Ref<TQSET_TS>&, const Ref<IOCLString>&) { Unavailable("TFactory.TEL"); }
Ref<TTS> TFactory::TS(const Ref<IOCLString>&) { Unavailable("TFactory.TS"); }
Ref<IOCLString> TFactory::Uid(const Ref<IOCLString>&) { Unavailable("TFactory.Uid"); }
Ref<IOCLString> TFactory::Uri(const Ref<IOCLString>&) { Unavailable("TFactory.Uri"); }
Ref<TUVP_AD> TFactory::UVP_AD(const Ref<IOCLReal>&, const Ref<TAD>&) { Unavailable("TFactory.UVP_AD"); }
Ref<TUVP_BL> TFactory::UVP_BL(const Ref<IOCLReal>&, const Ref<TBL>&) { Unavailable("TFactory.UVP_BL"); }
Ref<TUVP_CD> TFactory::UVP_CD(const Ref<IOCLReal>&, const Ref<TCD>&) { Unavailable("TFactory.UVP_CD"); }
Ref<TUVP_CO> TFactory::UVP_CO(const Ref<IOCLReal>&, const Ref<TCO>&) { Unavailable("TFactory.UVP_CO"); }
Ref<TUVP_CS> TFactory::UVP_CS(const Ref<IOCLReal>&, const Ref<TCS>&) { Unavailable("TFactory.UVP_CS"); }
Ref<TUVP_ED> TFactory::UVP_ED(const Ref<IOCLReal>&, const Ref<TED>&) { Unavailable("TFactory.UVP_ED"); }
Ref<TUVP_EN> TFactory::UVP_EN(const Ref<IOCLReal>&, const Ref<TEN>&) { Unavailable("TFactory.UVP_EN"); }
Ref<TUVP_II> TFactory::UVP_II(const Ref<IOCLReal>&, const Ref<TII>&) { Unavailable("TFactory.UVP_II"); }
Ref<TUVP_INT> TFactory::UVP_INT(const Ref<IOCLReal>&, const Ref<TINT>&) { Unavailable("TFactory.UVP_INT"); }
Ref<TUVP_MO> TFactory::UVP_MO(const Ref<IOCLReal>&, const Ref<TMO>&) { Unavailable("TFactory.UVP_MO"); }
Ref<TUVP_PQ> TFactory::UVP_PQ(const Ref<IOCLReal>&, const Ref<TPQ>&) { Unavailable("TFactory.UVP_PQ"); }
Ref<TUVP_REAL> TFactory::UVP_REAL(const Ref<IOCLReal>&, const Ref<TREAL>&) { Unavailable("TFactory.UVP_REAL"); }
Ref<TUVP_RTO> TFactory::UVP_RTO(const Ref<IOCLReal>&, const Ref<TRTO>&) { Unavailable("TFactory.UVP_RTO"); }
Ref<TUVP_SC> TFactory::UVP_SC(const Ref<IOCLReal>&, const Ref<TSC>&) { Unavailable("TFactory.UVP_SC"); }
Ref<TUVP_ST> TFactory::UVP_ST(const Ref<IOCLReal>&, const Ref<TST>&) { Unavailable("TFactory.UVP_ST"); }
Ref<TUVP_TEL> TFactory::UVP_TEL(const Ref<IOCLReal>&, const Ref<TTEL>&) { Unavailable("TFactory.UVP_TEL"); }
Ref<TUVP_TS> TFactory::UVP_TS(const Ref<IOCLReal>&, const Ref<TTS>&) { Unavailable("TFactory.UVP_TS"); }
Ref<TXP> TFactory::XP(const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&, const Ref<IOCLString>&) { Unavailable("TFactory.XP"); }
Ref<TXReference> TFactory::XReference(const Ref<IOCLString>&) { Unavailable("TFactory.XReference"); }
