#pragma once
// The two registration passes over a model's rows (TModelEntry), shared by
// the generated Register<model> routines and by tests that walk rows of
// their own.
//
//   RegisterModelRows(kTypeCount, &Row);   // AddIntf per row, then RegisterRTTIInterface
//   ReleaseModelRows(kTypeCount, &Row);    // at the program's end
#include <cstddef>

#include "zudaz/runtime/modelclass.h"

using TModelRow = const TModelEntry& (*)(size_t index);

// Pass 1 declares every row (AddIntf), pass 2 binds it
// (RegisterRTTIInterface) and stores the class symbol in the row's slot,
// releasing the one held before (a row whose slot holds a class of this
// registry is bound already and left as it is); once all are bound, the classes of earlier
// registries that nothing holds any more are freed. The registry is asked
// for before each call, so a missing registry raises before anything
// changes. An exception at a row ends the routine there and passes on:
// earlier rows stay registered and their slots filled, the failing row's
// slot keeps what it held.
void RegisterModelRows(size_t count, TModelRow row);

// Empties every row's slot.
void ReleaseModelRows(size_t count, TModelRow row);
