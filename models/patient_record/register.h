#pragma once
// The patient-record library's registration: the registered record cache
// is released when the framework stops, before the class registry.
void RegisterPatientRecord();
