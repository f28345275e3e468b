#pragma once
// The resource service (IebResource): small images by index and a few
// caption texts by number, for the framework's buttons and forms; and the
// named bitmaps of the error dialog. Every image is drawn here.
//
//   Ref<IebResource> resource = GetFramework()->GetResource();
//   resource->GetString(137);  // "&OK"
#include <QImage>
#include <string>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"

class TdmResource : public Implements<TInterfacedComponent, IebResource> {
 public:
  explicit TdmResource(TComponent* owner);

  // Counted from 0 by its references, and freed when the last one goes.
  int32_t _AddRef() override { return references_.fetch_add(1) + 1; }
  int32_t _Release() override;

  // The image at index of ImageList1 into bitmap; an index out of range
  // gives image 0.
  void GetBitmap(TBitmap& bitmap, int32_t index) override;
  // 22 "&Cancel", 137 "&OK", any other number its decimal text.
  std::string GetString(int32_t number) override;

  int32_t ImageCount() const { return static_cast<int32_t>(images_.size()); }
  static constexpr int kImageSize = 16;

 private:
  std::vector<QImage> images_;  // ImageList1
  std::atomic<int32_t> references_{0};
};

// The bitmaps "EH_ERROR", "EH_WARNING", "EH_CRITICAL", "EH_SYSTEM" (18 by
// 18) and the button glyphs "EHB_OK", "EHB_CANCEL" (16 by 16), on a
// background of the colour of their bottom-left pixel, which is drawn
// transparent (TransparentPixmap). A null image for other names.
QImage NamedBitmap(const std::string& name);

// The image with its bottom-left pixel's colour made transparent.
QImage TransparentImage(const QImage& image);
