#pragma once
// Built-in resources: byte blocks compiled into the program (see
// cmake/Resources.cmake), found by type and name without regard to case.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/sysutils.h"

namespace platform {

// Called by the generated registration functions; data must outlive the process.
void RegisterResource(const std::string& type, const std::string& name, const unsigned char* data,
                      std::size_t size);

// The resource's bytes in place, or nothing when there is none.
std::optional<std::span<const uint8_t>> FindResource(const std::string& type, const std::string& name);

// As FindResource, but a missing resource raises EResourceNotFound naming it.
std::span<const uint8_t> LoadResource(const std::string& type, const std::string& name);

// A text resource as a string.
std::string LoadResourceText(const std::string& type, const std::string& name);

}  // namespace platform

class EResourceNotFound : public Exception {
 public:
  using Exception::Exception;
};
