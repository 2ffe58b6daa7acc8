// Where a table is: a host (a dotted IPv4 address or a machine's name) and a
// port, written ADDRESS or ADDRESS:PORT wherever a program takes one.
#pragma once

#include <string>

#include "platform/net/net.h"
#include "shared/game_message.h"

class TableAddress {
public:
    TableAddress();
    TableAddress(std::string host, int port);

    // Takes ADDRESS[:PORT]. nullptr when it reads; otherwise the words that
    // say why not, and the address stays as it was.
    const char* Read(const char* text);
    // The system's address to connect to. nullptr when there is one;
    // otherwise the words that say why not (a name without an IPv4 address).
    const char* Find(SocketAddress& found) const;
    // As a player types it: the port only when it is not the usual one.
    std::string Shown() const;

    const std::string& Host() const { return host; }
    int Port() const { return port; }

private:
    std::string host;
    int port;
};

// A port number from 1 to 65535 in decimal digits and nothing else.
bool ReadPort(const char* text, int& port);
// The words for a port that does not read.
extern const char* const BAD_PORT_WORDS;
