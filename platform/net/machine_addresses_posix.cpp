/*
 * Walks the system's interface list and returns the IPv4 address of each interface that is up and
 * not loopback, or an empty list when the list cannot be read.
 */
#include "platform/net/machine_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<std::string> MachineAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return addresses;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface without an address has a null `ifa_addr`, so that is tested before the
        // family.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN];
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, &address, text, sizeof(text))) addresses.push_back(text);
    }
    freeifaddrs(interfaces);
    return addresses;
}
