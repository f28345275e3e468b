#pragma once
// Hand-written steps of the segment copies that a copy order names
// (hl7/tables/patient.tsv): each takes the whole Source and Dest segment.
#include "hl7/typed/gen/patient.h"

// Dest's PID-3 becomes Source's PID-3 followed by Source's PID-4, and Dest's
// PID-4 is emptied: the alternate identifiers travel as internal ones. Both
// fields are emptied from their last repetition through their lists.
void AssignPIDIdentifiers(IPID* source, IPID* dest);

// A PD1 is not copied: two different segments raise "AssignPD1 not
// implemented", so a message copy holding a PD1 fails loudly.
void RefusePD1Copy(IPD1* source, IPD1* dest);
