#pragma once
// The images of HTML views (the help window): built-in image resources by
// file name, made-up "washtop" bars, and the logo, each loaded or made once
// and kept for the process.
//
//   if (TStream* image = DisplayImages().HTMLImage("logo.png")) ...  // at 0, owned here
#include <map>
#include <memory>
#include <string>

#include "platform/streams.h"

class TDisplayImages {
 public:
  // The resource "PKI_LOGO" of type "GIF"; EResourceNotFound without it.
  TStream* PKILogo();
  // The image for a view's file name, or null when there is none (logged).
  // The type is the extension (at most three characters, upper-cased;
  // "GIF" without one) and the key the upper-cased name without folder and
  // extension. A key holding "washtop" answers a blue bar one pixel wide
  // and "Height" high (its "&"-separated name=value fields; 48 without a
  // number, kept within 1 to 4096) as a bitmap; any other key the resource
  // of that name and type.
  TStream* HTMLImage(const std::string& fileName);

  // Resources loaded and bars made so far (each key once).
  int LoadCount() const { return loads_; }

 private:
  TStream* Answer(TMemoryStream& stream);

  std::map<std::string, std::unique_ptr<TMemoryStream>> cache_;
  std::unique_ptr<TMemoryStream> logo_;
  int loads_ = 0;
};

// The process's one instance, made on first use under a creation lock. For
// the GUI thread.
TDisplayImages& DisplayImages();
