#pragma once
// Writes a generated table beside its destination and moves it into place
// only when complete, so a failed run changes no existing file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

inline bool WriteTableFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string part = path + ".part";
  {
    std::ofstream o(part, std::ios::binary);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!o.flush()) {
      o.close();
      std::remove(part.c_str());
      return false;
    }
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}
