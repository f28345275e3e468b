/*
 * Fetches the HL7 registrar from the default framework on each call.
 */
#include "framework/core/hl7registrar.h"

#include "framework/core/framework.h"

Ref<IFrameworkHL7Registrar> GetFrameworkHL7Registrar() { return GetFramework()->GetHL7Registrar(); }
