#include "platform/net/bytes_taken.h"

#include <cstddef>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

bool NetBytesTaken(SocketHandle socket, uint64_t& taken) {
    // What waits is asked first: a byte that arrives between the two
    // questions then counts as taken, never a taken one as waiting.
    int waiting = 0;
    if (ioctl(socket, FIONREAD, &waiting) != 0 || waiting < 0) return false;
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    // A system older than the count gives a shorter record.
    if (size < offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received)) return false;
    taken = info.tcpi_bytes_received - static_cast<uint64_t>(waiting);
    return true;
}
