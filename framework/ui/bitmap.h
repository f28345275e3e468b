#pragma once
// The bitmap the resource service fills (IebResource::GetBitmap,
// framework/app/services.h): an image held for Qt code. Core code only
// passes it on by reference.
#include <QImage>

class TBitmap {
 public:
  QImage Image;
};
