#include "framework/core/hl7registrar.h"

#include "framework/core/framework.h"

Ref<IHL7Registrar> GetHL7Registrar() { return GetFramework()->GetHL7Registrar(); }
