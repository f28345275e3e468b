/*
 * Calls the body and sorts what it raises by type into silence, a report, a message box or both,
 * then answers false. Handlers are tried from the top, so narrower types must stand above wider
 * ones.
 */
#include "framework/ui/guard.h"

#include <exception>
#include <string>

#include "framework/core/exceptions.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/sysutils.h"

bool RunGuarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const EAbort&) {
    // The silent exception: the command stops without a word.
  } catch (const EHL7Exception&) {
    HandleCurrentException();
  } catch (const Exception& e) {
    MessageBox(e.what(), ApplicationTitle(), MB_OK | MB_ICONERROR);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    HandleCurrentException();
    MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONERROR);
  } catch (...) {
    HandleCurrentException();
    MessageBox("Unknown exception", ApplicationTitle(), MB_OK | MB_ICONERROR);
  }
  // Reached only through a handler; a body that ends normally has already answered true.
  return false;
}
