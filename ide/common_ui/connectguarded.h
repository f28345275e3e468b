#pragma once
// The one way the IDE's windows connect a signal to their own code: the
// body runs inside RunGuarded, so nothing it raises unwinds through Qt's
// event handling, and what it shows reads socket errors as this system's
// texts (ide/neterrors.h). (An exception leaving a slot inside a modal window's
// exec() leaves that window pointing at its dead event loop: its next
// close crashes the program.) Qt's own slots (QDialog::accept,
// QAction::trigger) are connected directly: they raise nothing of ours.
//
//   ConnectGuarded(action, &QAction::triggered, this, [this] { SaveFile(name); });
//   ConnectGuarded(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Go(item); });
#include <QObject>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "framework/ui/guard.h"
#include "ide/neterrors.h"
#include "platform/sysutils.h"

namespace connect_guarded {
template <class Body, class Tuple, size_t... I>
constexpr bool TakesFirst(std::index_sequence<I...>) {
  return std::is_invocable_v<Body&, std::tuple_element_t<I, Tuple>...>;
}
// Calls body with as many of the signal's first arguments as it takes.
template <size_t N, class Body, class Tuple>
void CallWithFirst(Body& body, const Tuple& args) {
  if constexpr (TakesFirst<Body, Tuple>(std::make_index_sequence<N>{})) {
    [&]<size_t... I>(std::index_sequence<I...>) { body(std::get<I>(args)...); }(std::make_index_sequence<N>{});
  } else if constexpr (N > 0) {
    CallWithFirst<N - 1>(body, args);
  } else {
    static_assert(N > 0, "the body takes no leading part of the signal's arguments");
  }
}
}  // namespace connect_guarded

// The body takes the signal's first arguments, as many as it wants (none: none).
template <class Sender, class Signal, class Body>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* receiver, Body body) {
  return QObject::connect(sender, signal, receiver, [body = std::move(body)](const auto&... args) mutable {
    RunGuarded([&] {
      try {
        const auto all = std::forward_as_tuple(args...);
        connect_guarded::CallWithFirst<sizeof...(args)>(body, all);
      } catch (Exception& e) {
        e.SetMessage(WithSocketErrorTexts(e.Message()));
        throw;
      }
    });
  });
}
