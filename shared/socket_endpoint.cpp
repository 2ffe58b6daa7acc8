/*
 * Opens one TCP socket on construction and closes it on destruction, printing failures to the
 * console. A role has to be set before the socket is used: Bind and Listen refuse any role but
 * server, Connect any but client. When the network call itself fails, they print the last socket
 * error and return false or the invalid handle.
 */
#include "shared/socket_endpoint.h"

#include <string>

#include "platform/console/console.h"
#include "platform/net/error_words.h"

// One write, so that the accept loop's line never mixes with a session's.
// A pipe or a file keeps the bare number its readers expect.
void PrintSocketError(int errorNumber) {
    Console& console = StandardConsole();
    std::string line = "에러 : " + std::to_string(errorNumber);
    const char* words = SocketErrorWords(errorNumber);
    if (words != nullptr && console.OnTerminal()) line += std::string(" - ") + words;
    console.WriteLine(line.c_str());
}

void PrintWrongServiceType() { StandardConsole().WriteLine("에러 : 서비스 타입 설정이 잘못되어있습니다"); }

SocketEndpoint::SocketEndpoint() : serviceType(SERVICE_NONE), socket(INVALID_SOCKET_HANDLE), libraryStarted(false) {
    int startupError = NetStartup();
    if (startupError != 0) {
        // Leaves the socket invalid and libraryStarted false, so the destructor neither closes nor
        // cleans up.
        PrintSocketError(startupError);
        return;
    }
    libraryStarted = true;
    socket = NetCreateTcpSocket();
    if (socket == INVALID_SOCKET_HANDLE) PrintSocketError(LastSocketError());
}

SocketEndpoint::~SocketEndpoint() {
    // Reverse order of construction: the socket closes while the library is still started.
    if (socket != INVALID_SOCKET_HANDLE) NetClose(socket);
    if (libraryStarted) NetCleanup();
}

void SocketEndpoint::SetServiceType(int type) {
    // The first role other than SERVICE_NONE sticks; a later call changes nothing, even with the
    // same value.
    if (serviceType != SERVICE_NONE) {
        StandardConsole().WriteLine("에러 : 서비스 타입을 재설정 할수 없습니다");
        return;
    }
    serviceType = type;
}

bool SocketEndpoint::Bind(int port) {
    if (serviceType != SERVICE_SERVER) {
        PrintWrongServiceType();
        return false;
    }
    if (NetBindAny(socket, port)) return true;
    PrintSocketError(LastSocketError());
    return false;
}

bool SocketEndpoint::Listen(int backlog) {
    if (serviceType != SERVICE_SERVER) {
        PrintWrongServiceType();
        return false;
    }
    if (NetListen(socket, backlog)) return true;
    PrintSocketError(LastSocketError());
    return false;
}

SocketHandle SocketEndpoint::Connect(const SocketAddress& server) {
    if (serviceType != SERVICE_CLIENT) {
        PrintWrongServiceType();
        return INVALID_SOCKET_HANDLE;
    }
    address = server;
    // The handle returned is the member itself, which the destructor still closes.
    if (NetConnect(socket, address)) return socket;
    PrintSocketError(LastSocketError());
    return INVALID_SOCKET_HANDLE;
}
