#pragma once
// A name-to-class map with a default class: names are kept upper-cased and
// looked up without regard to case. TClass is a nullable class handle (a
// pointer to a class descriptor, for example ExceptClass).
//
//   TClassMap<ExceptClass> map;
//   map.SetDefaultClass(ClassOf<EHL7Exception>());
//   map.Register("EHL7ConfigError", ClassOf<EHL7ConfigError>());
//   ExceptClass c = map.FindClass("ehl7configerror");
#include <string>
#include <utility>
#include <vector>

#include "platform/sysutils.h"

template <class TClass>
class TClassMap {
 public:
  // A second registration of a name adds a second entry; the first one wins.
  void Register(const std::string& name, TClass cls) { entries_.emplace_back(UpperCase(name), cls); }

  // The class registered under the name, else DefaultClass (which may be none).
  TClass FindClass(const std::string& name) const {
    const std::string key = UpperCase(name);
    for (const auto& [entryName, cls] : entries_) {
      if (entryName == key) return cls;
    }
    return defaultClass_;
  }

  TClass DefaultClass() const { return defaultClass_; }
  void SetDefaultClass(TClass cls) { defaultClass_ = cls; }
  size_t Count() const { return entries_.size(); }
  // The upper-cased name of entry index.
  const std::string& Names(size_t index) const { return entries_.at(index).first; }

 private:
  std::vector<std::pair<std::string, TClass>> entries_;
  TClass defaultClass_{};
};
