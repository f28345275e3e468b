/*
 * Checks the As cast on an object whose two bases, TComponent and IWanted, both lead to interface
 * queries. A query passes to TComponent, which reaches the GetInterface override here, so IWanted
 * is found while IOther ends in the cast error.
 */
#include <gtest/gtest.h>

#include "platform/classes.h"

namespace {

struct IWanted : IInterface {
  static constexpr TGUID IID = MakeGUID("{7A3E19C0-2D4B-4E61-8F07-5B9C1A2D3E01}");
  using Parent = IInterface;
};
struct IOther : IInterface {
  static constexpr TGUID IID = MakeGUID("{7A3E19C0-2D4B-4E61-8F07-5B9C1A2D3E02}");
  using Parent = IInterface;
};

class TWanted : public TComponent, public IWanted {
 public:
  TWanted() : TComponent(nullptr) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComponent::QueryInterface(iid, obj); }
  // The object lives on the stack, so references must not count or delete it; -1 is returned for
  // "not counted".
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

 protected:
  // Answers IWanted itself and leaves other ids to the base, which keeps the component's own
  // interfaces reachable.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IWanted::IID) {
      *obj = static_cast<IWanted*>(this);
      return true;
    }
    return TComponent::GetInterface(iid, obj);
  }
};

TEST(InterfaceCast, AsAnswersTheInterfaceOrRaisesTheCastError) {
  TWanted object;
  IInterface* intf = static_cast<IWanted*>(&object);
  EXPECT_EQ(As<IWanted>(intf).get(), static_cast<IWanted*>(&object));
  EXPECT_FALSE(As<IWanted>(static_cast<IInterface*>(nullptr)));  // nothing in, nothing out
  EXPECT_FALSE(As<IWanted>(Ref<IInterface>()));
  try {
    As<IOther>(Ref<IInterface>(intf));
    ADD_FAILURE() << "cast without the interface";
  } catch (const EIntfCastError& e) {
    EXPECT_EQ(e.Message(), "Interface not supported");
  }
}

}  // namespace
