#include "framework/ui/mainthreadpump.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "framework/ui/guithread.h"
#include "platform/mainthread.h"

void InstallMainThreadPump() {
  SetMainThreadWakeHook([] {
    // Queued into the application's loop from any thread; one pump runs
    // everything queued so far, so extra wakes cost an empty pass.
    // The marks state Qt's hand-over of the call to ThreadSanitizer (guithread.h).
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [marks = guithread_detail::THandOverMarks{}] {
            guithread_detail::TakeOver();
            ProcessMainThreadQueue();
          },
          Qt::QueuedConnection);
  });
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { StopMainThreadQueue(); });
}
