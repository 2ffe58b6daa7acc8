#include "platform/net/machine_addresses.h"

#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

namespace {

// The adapters as the IP helper lists them, IPv4 only; empty when it cannot.
std::vector<unsigned char> IPv4Adapters() {
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> table;
    // The table may grow between the call that sizes it and the next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        table.resize(size);
        ULONG result =
            GetAdaptersAddresses(AF_INET, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.data()), &size);
        if (result == NO_ERROR) return table;
        if (result != ERROR_BUFFER_OVERFLOW) break;
    }
    return {};
}

bool Reachable(const IP_ADAPTER_ADDRESSES& adapter) {
    return adapter.IfType != IF_TYPE_SOFTWARE_LOOPBACK && adapter.OperStatus == IfOperStatusUp;
}

}  // namespace

// Read from the adapters, as the POSIX half reads the interfaces: a lookup of
// the machine's own name may know none of its addresses (wine's does not).
std::vector<std::string> MachineAddresses() {
    std::vector<std::string> addresses;
    std::vector<unsigned char> table = IPv4Adapters();
    if (table.empty()) return addresses;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(table.data()); adapter; adapter = adapter->Next) {
        if (!Reachable(*adapter)) continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr* address = unicast->Address.lpSockaddr;
            if (address->sa_family != AF_INET) continue;
            const in_addr& ipv4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
            char text[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, &ipv4, text, sizeof(text))) addresses.push_back(text);
        }
    }
    return addresses;
}
