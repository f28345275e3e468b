/*
 * Answers image names from views with streams kept in memory. HTMLImage derives a resource type
 * and a cache key from the name, and on a miss either draws a bar or copies a built-in resource
 * into a new stream. The cache keeps ownership, so every request for one key gets the same stream
 * object, rewound through Answer. Only the creation of the shared instance is locked; the cache
 * and the counter are not.
 */
#include "framework/ui/displayimages.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "platform/httpapp.h"
#include "platform/resources.h"
#include "platform/sysutils.h"

namespace {

constexpr int kDefaultBarHeight = 48;
// The height comes from page text: a bar taller than any screen is refused.
constexpr int kMaxBarHeight = 4096;

std::unique_ptr<TMemoryStream> ResourceStream(const std::string& type, const std::string& name) {
  const std::span<const uint8_t> bytes = platform::LoadResource(type, name);
  auto stream = std::make_unique<TMemoryStream>();
  stream->WriteAll(bytes.data(), bytes.size());
  return stream;
}

std::unique_ptr<TMemoryStream> BarStream(const std::string& key) {
  TStringList fields;
  ExtractHeaderFields("&", " ", key, fields, true, true);
  const int height = std::clamp(StrToIntSafe(fields.Values("Height"), kDefaultBarHeight), 1, kMaxBarHeight);
  QImage bar(1, height, QImage::Format_RGB32);
  bar.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  bar.save(&buffer, "BMP");
  auto stream = std::make_unique<TMemoryStream>();
  stream->WriteAll(bytes.constData(), static_cast<size_t>(bytes.size()));
  return stream;
}

void LogMissing(const std::string& fileName, const std::exception& e) {
  try {
    Ref<IebLog> log = GetFramework()->GetLog();
    log->Log(2, "Unknown button Image", fileName);
    log->LogException(&e, "TDisplayImages.HTMLImage");
  } catch (const std::exception&) {
    // Without a log the view just shows no image.
  }
}

}  // namespace

TStream* TDisplayImages::Answer(TMemoryStream& stream) {
  // The stream may stand at its end, after being filled or after an earlier reader, so it is
  // rewound for each caller.
  stream.SetPosition(0);
  return &stream;
}

TStream* TDisplayImages::PKILogo() {
  // If loading raises, logo_ stays empty and the next call tries again.
  if (!logo_) {
    logo_ = ResourceStream("GIF", "PKI_LOGO");
    ++loads_;
  }
  return Answer(*logo_);
}

TStream* TDisplayImages::HTMLImage(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  // substr(1, 3) skips the dot, so "photo.jpeg" asks for type "JPE".
  const std::string type = ext.empty() ? "GIF" : UpperCase(ext.substr(1, 3));
  const std::string name = ExtractFileName(fileName);
  const std::string key = UpperCase(name.substr(0, name.size() - ext.size()));
  if (auto cached = cache_.find(key); cached != cache_.end()) return Answer(*cached->second);
  std::unique_ptr<TMemoryStream> stream;
  if (key.find("WASHTOP") != std::string::npos) {
    stream = BarStream(key);
  } else {
    try {
      stream = ResourceStream(type, key);
    } catch (const std::exception& e) {
      LogMissing(fileName, e);
      // A failure is not cached: asking for the same name again repeats the lookup and the log
      // entry.
      return nullptr;
    }
  }
  ++loads_;
  // The reference is taken before the move; the stream itself stays at its address when the map
  // takes over the pointer.
  TMemoryStream& kept = *stream;
  cache_.emplace(key, std::move(stream));
  return Answer(kept);
}

TDisplayImages& DisplayImages() {
  static std::atomic<TDisplayImages*> instance{nullptr};
  static TebCreationLock lock;
  if (!instance.load()) {
    std::lock_guard<TebCreationLock> guard(lock);
    // Never freed: views may ask for images while the process ends.
    if (!instance.load()) instance.store(new TDisplayImages);
  }
  return *instance.load();
}
