// Small pieces the expression and declaration actions share: the token
// under a stack element, the scope on top, a new element list.
#pragma once

#include "framework/grammar/yacc.h"
#include "zudaz/compiler/zudazparser.h"
#include "zudaz/symbols/element.h"

// The leftmost token under e (e itself without a parse tree; check Lexeme()).
inline TYaccStackElement* FirstToken(TYaccStackElement* e) {
  while (e && !e->Lexeme() && e->ChildCount() > 0) e = e->Child(0);
  return e;
}

// The rightmost token under e (e itself without a parse tree).
inline TYaccStackElement* LastToken(TYaccStackElement* e) {
  while (e && !e->Lexeme() && e->ChildCount() > 0) e = e->Child(e->ChildCount() - 1);
  return e;
}

inline Ref<IRTTIScope> TopScope(const Zudaz_rev2a_norwYaccClass& c) {
  return c.ScopeStack && !c.ScopeStack->IsEmpty() ? Supports<IRTTIScope>(c.ScopeStack->Top()) : nullptr;
}

inline void PopScope(Zudaz_rev2a_norwYaccClass& c) {
  if (!c.ScopeStack->IsEmpty()) c.ScopeStack->Pop();
}

inline Ref<IRTTIElementList> NewList(const Ref<IRTTIElement>& first = nullptr) {
  Ref<IRTTIElementList> list(new TRTTIElementList);
  if (first) list->Add(first);
  return list;
}
