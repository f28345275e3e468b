#pragma once
// The administrator's e-mail as the core sees it. The transport library
// implements the manager (a queue drained by its e-mail thread) and tells
// the core how to reach it; without one, nothing is mailed.
#include <functional>
#include <string>
#include <vector>

#include "platform/interface.h"

struct IEMailManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{8E4B2D17-5A3C-4F09-B6E1-2C7D9A0F3B52}");
  using Parent = IInterface;
  // Queues an e-mail with text to the configured administrator address.
  virtual void SendAdminMessage(const std::string& text, const std::string& attachment) = 0;
  // Queues an e-mail to the administrator and the extra recipients, in that
  // order, with the subject followed by a blank and the program's path. The
  // flag is passed by callers (false) and changes nothing.
  virtual void SendMail(const std::string& body, const std::string& attachment, const std::string& subject,
                        const std::vector<std::string>& extraRecipients, bool flag) = 0;
};

// The process-wide manager, made on first use by whoever implements it; empty when nobody does.
Ref<IEMailManager> GetEMailManager();
// Tells the core how to get the manager; an empty function removes it.
void SetEMailManagerSource(std::function<Ref<IEMailManager>()> source);
