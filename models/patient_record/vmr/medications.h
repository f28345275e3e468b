#pragma once
// One extract medication as a record medication: its name, route and form
// as concepts of the extract's code systems, the term map's codes for the
// name, one product per extract product with its class and the med's one
// dose, and the time it is taken. The medication lists convert each entry
// with ConvertMedication.
//
//   Ref<TMedication> m = ConvertMedication(record, raw->Getmeds()->Getmed()->GetItem(0));
#include <string>

#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

// A new medication for med; EOCLException "Expected 1 dose but found %d"
// for a med with products whose dose list holds another count, and the
// conversion error of a dose text that is not a number.
Ref<TMedication> ConvertMedication(TSinglePatient& record, const Ref<nhin::Tmed>& med);
// The product of med; reads the enclosing med's one dose.
Ref<TProduct> ConvertProduct(TSinglePatient& record, const Ref<nhin::Tmed>& med, const Ref<nhin::Tproduct>& product);

// The term-map keys: the med's name and its first product's codes; a
// product class's code, the product's name and the class's agency id.
std::string MedicationKey(const Ref<nhin::Tmed>& med);
std::string ProductClassKey(const Ref<nhin::Tproduct>& product);

}  // namespace kzvmr
