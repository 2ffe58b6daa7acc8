/*
 * Wraps the system calls and /proc reads the benchmark uses, each function standing alone and
 * keeping no state between calls. Failures come back as values: -1, an invalid handle or an empty
 * string.
 */
#include "bench/bench_host.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>

long RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because the raise may be refused; the caller then gets the limit that really
    // holds.
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

void SetReceiveTimeout(SocketHandle socket, int milliseconds) {
    timeval timeout{};
    // 1500 ms becomes 1 s and 500000 us. Zero would switch the timeout off, and receives would
    // wait without end.
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

SocketHandle ListenOnLoopback(int port, int backlog) {
    SocketHandle listening = NetCreateTcpSocket();
    if (listening == INVALID_SOCKET_HANDLE) return listening;
    int reuse = 1;
    // Lets a new run bind the port while connections of an earlier one linger in TIME_WAIT.
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    loopback.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(listening, reinterpret_cast<sockaddr*>(&loopback), sizeof(loopback)) != 0 ||
        !NetListen(listening, backlog)) {
        NetClose(listening);
        return INVALID_SOCKET_HANDLE;
    }
    return listening;
}

long ReadProcessStatusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon is part of the comparison, so a field whose name merely begins with the wanted
        // one does not match.
        if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
        std::istringstream value(line.substr(field.size() + 1));
        long number = -1;
        value >> number;
        return number;
    }
    return -1;
}

std::string NetworkNamespaceId() {
    // Taking an error code keeps a failed read from throwing; the result is then an empty path.
    std::error_code failure;
    return std::filesystem::read_symlink("/proc/self/ns/net", failure).string();
}
