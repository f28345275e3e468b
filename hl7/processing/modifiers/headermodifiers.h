#pragma once
// The header and setting modifiers of outgoing messages, registered by
// class name for the modifier chains (modifier.h):
//
// - header modifiers rewrite MSH, FHS and BHS in place for the receiving
//   practice system (sending facility and application, security, batch and
//   sequence numbers, acknowledgement types);
// - setting modifiers leave the message alone and switch a stored setting
//   (header segments, conversion to PIT, PIT display, report scanning,
//   detaching display segments). A setting is written only when it differs
//   from what is stored, and then holds for every later message.
//
// Each class's description is its catalogue text, so
//   GetMessageModifierFactory()->CreateForTranslatorFromList(t, "TSetMSHIDToQuendrix")
// names "Set MSH Sending facility to Quendrix".

// The 22 classes (RegisterClass); calling it again does nothing.
void RegisterHeaderModifiers();
