#include "platform/net/net.h"

#include <winsock2.h>

#include <type_traits>

static_assert(std::is_same_v<SocketHandle, SOCKET>);
static_assert(INVALID_SOCKET_HANDLE == INVALID_SOCKET);

namespace {

constexpr WORD WINSOCK_VERSION_2_2 = MAKEWORD(2, 2);
// Twice a second: a player that stopped reading leaves within a moment of
// its failure, and an idle connection costs next to nothing.
constexpr int SHUTDOWN_LOOK_MILLISECONDS = 500;

}  // namespace

int LastSocketError() { return WSAGetLastError(); }

int NetInvalidArgumentError() { return WSAEINVAL; }

int NetStartup() {
    WSADATA data;
    // WSAStartup returns its error number directly; WSAGetLastError cannot be asked before
    // start-up has succeeded.
    return WSAStartup(WINSOCK_VERSION_2_2, &data);
}

void NetCleanup() { WSACleanup(); }

SocketHandle NetCreateTcpSocket() { return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

void NetClose(SocketHandle socket) { ::closesocket(socket); }

void NetShutdown(SocketHandle socket) { ::shutdown(socket, SD_BOTH); }

bool NetIsOutOfResources(int errorNumber) { return errorNumber == WSAEMFILE || errorNumber == WSAENOBUFS; }

void NetSetSendTimeout(SocketHandle socket, int milliseconds) {
    // Windows takes this option as a DWORD of milliseconds, not as a timeval.
    DWORD timeout = static_cast<DWORD>(milliseconds);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
}

int NetShutdownLookMilliseconds() { return SHUTDOWN_LOOK_MILLISECONDS; }

bool NetSetNonBlocking(SocketHandle socket) {
    // FIONBIO switches the mode directly, so there are no old flags to read and keep as with
    // fcntl.
    u_long nonBlocking = 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

// The stamps are the moments of reading (NetReceiveStamped): nothing to turn
// on for them.
bool NetPrepareServerSocket(SocketHandle socket) { return NetSetNonBlocking(socket); }

// Bytes not yet read have no stamp on Windows.
bool NetPeekArrival(SocketHandle, void*, size_t, int64_t&) { return false; }

int NetTimedOutError() { return WSAETIMEDOUT; }

int NetNoBufferSpaceError() { return WSAENOBUFS; }

int NetAbortedError() { return WSAECONNABORTED; }

// Windows has no per-process limit on sockets to raise.
void NetRaiseDescriptorLimit() {}
