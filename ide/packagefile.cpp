/*
 * Tests a package name byte by byte and raises for an unfit one instead of repairing it.
 */
#include "ide/packagefile.h"

#include "platform/sysutils.h"

std::string PackageFileName(const std::string& name, const std::string& suffix) {
  bool fit = !name.empty() && name != "." && name != "..";
  // Read as unsigned, the UTF-8 bytes from 0x80 up pass; a signed char would put them below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') fit = false;
  if (!fit) throw Exception("package name unfit for a file name: " + name);
  return name + suffix;
}
