// The program's main block. Until the IDE's windows exist it starts the
// libraries in dependency order and reports what this build contains.
#include <cstdio>

#include "framework/register.h"
#include "platform/register.h"

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  std::printf("ZUDAZ IDE build: libraries platform, framework started.\n");
  std::printf("The IDE's windows are not part of this build yet.\n");
  return 0;
}
