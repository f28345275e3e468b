#include "platform/interface.h"

#include <typeinfo>

#include "platform/sysutils.h"

std::string TObject::ClassName() const { return TypeNameOf(typeid(*this)); }
