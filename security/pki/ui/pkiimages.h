#pragma once
// The pictures of the key store view and the verification chain, drawn by
// us: only their indexes are fixed.
//
//   item->setIcon(PKIImage(9));        // a signing certificate with its key
//   item->setIcon(CertChainImage(1));  // a failed check
#include <QIcon>

// 0 certificates, 1 authority with key, 2 module or store, 3 token, 4 key,
// 5 revocation list, 6 authority, 7 signing, 8 encryption, 9 signing with
// key, 10 encryption with key. Another index: an empty icon.
QIcon PKIImage(int index);
inline constexpr int kPKIImageCount = 11;
// 0 check passed, 1 check failed, 2 certificate passed, 3 certificate failed.
QIcon CertChainImage(int index);
inline constexpr int kCertChainImageCount = 4;
