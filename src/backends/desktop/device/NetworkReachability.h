#pragma once

namespace vandor::backends::desktop {

// Whether some network interface other than loopback is up with an address.
// Sends nothing: the game only needs to know whether asking the network is
// worth a try.
bool HasNetworkInterface();

}  // namespace vandor::backends::desktop
