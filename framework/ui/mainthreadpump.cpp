#include "framework/ui/mainthreadpump.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/mainthread.h"

void InstallMainThreadPump() {
  SetMainThreadWakeHook([] {
    // Queued into the application's loop from any thread; one pump runs
    // everything queued so far, so extra wakes cost an empty pass.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { ProcessMainThreadQueue(); }, Qt::QueuedConnection);
  });
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { StopMainThreadQueue(); });
}
