#pragma once
// TProvideHelp: the framework's help service ("IProvideHelp", mode "ANY",
// registered by RegisterTransportUi). Documents are the files of the data
// directory's "HELP/" folder; a name is relative to it, "\" read as "/".
// A name that is absolute, holds ".." or a NUL, or leaves the folder once
// symbolic links are resolved, loads nothing and is logged: names come from
// links in pages that may come from outside.
//
//   GetFramework()->GetHelp()->ShowHelp("index.htm");  // a modal THelpForm
#include <functional>
#include <string>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "platform/streams.h"

class TProvideHelp : public Implements<TebInterfacedObject, IProvideHelp> {
 public:
  // Over GetFramework()->GetMainDir() + "HELP/".
  TProvideHelp();
  explicit TProvideHelp(std::string folder);

  // The file's page in a modal help window when it exists and holds
  // something; a page headed "No Help Available" when it is missing or
  // empty; a failure shows "Unable to display Help - Application Error:"
  // with the exception's class and message.
  void ShowHelp(const std::string& name) override;
  // The page the source writes, shown as ShowHelp shows a file.
  void ShowHelpStream(const std::function<void(TStream&)>& source) override;
  // Appends the document's bytes to the stream; a failure shows "Unable to
  // Load Image - Application Error:" with the exception's class and message
  // and leaves the stream as it was.
  void LoadDocument(const std::string& name, TStream& stream) override;

  // The file a name stands for, or "" (logged) when the name may not be
  // used. The file need not exist.
  std::string ResolveName(const std::string& name) const;

 private:
  void Show(TStream& page);
  std::string folder_;
};

// The page shown when there is no document to show.
std::string NoHelpAvailablePage();
