#include "platform/net/machine_addresses.h"

#include <winsock2.h>
#include <ws2tcpip.h>

// The machine's own name resolves to every address of its adapters, without
// the IP helper library; Windows Sockets must have been started.
std::vector<std::string> MachineAddresses() {
    std::vector<std::string> addresses;
    char name[256];
    if (gethostname(name, sizeof(name)) != 0) return addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return addresses;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address, text, sizeof(text))) addresses.push_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}
