#pragma once

// Registers the shutdown entry that releases the configuration and installs
// the site's time-zone and log-name sources over it. After the framework's
// and the HL7 core's registration; before the framework starts.
void RegisterConfig();
