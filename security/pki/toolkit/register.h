#pragma once
// Start-up of the PKI toolkit binding: the count of toolkit objects starts
// at 0. Called after RegisterFrameworkCore.
void RegisterSecurityPKI();
