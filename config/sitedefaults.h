#pragma once
// Defaults of the site settings that are this installation's own choice.
#include <string>

// The help site, without scheme (pages are fetched over http): a neutral
// host of ours followed by the help path.
inline const std::string kDefaultWebRoot = "help.zudaz.example.org/hl7help/";
// A listener's password when none is stored. Peers that speak to an
// unconfigured listener expect it; configuring a listener replaces it.
inline const std::string kDefaultListenerPassword = "JQW";
// The administrator who receives the framework's notices when none is
// stored, and the mail host it sends through: neutral values of ours, to be
// set for each site.
inline const std::string kDefaultAdminEmail = "admin@zudaz.example.org";
inline const std::string kDefaultSMTPHost = "mail.zudaz.example.org";
// The raw date format of the HTML display when none is stored (its raw
// time format defaults to "hh#nna/p").
inline const std::string kDefaultRawDateFormat = "dd/mm/yyyy";
