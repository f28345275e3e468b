#include "framework/app/register.h"

#include "framework/core/register.h"
#include "framework/json/register.h"
#include "framework/net/register.h"
#include "framework/settings/register.h"
#include "framework/threads/register.h"
#include "framework/xml/register.h"

void RegisterFramework() {
  RegisterFrameworkCore();
  RegisterFrameworkJson();
  RegisterFrameworkXml();
  RegisterFrameworkNet();
  RegisterFrameworkThreads();
  RegisterFrameworkSettings();
}
