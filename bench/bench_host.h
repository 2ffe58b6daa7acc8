// The few host facilities the benchmark needs beyond the platform layer:
// descriptor limits, receive timeouts, a loopback-only listener and the
// kernel's view of a process. Like the test support, this is harness code.
#pragma once

#include <string>
#include <sys/types.h>

#include "platform/net/net.h"

// Raises the soft limit of open files to the hard limit, so that a thousand
// idle connections fit on both ends; the server, started later as our child,
// inherits it. Returns the soft limit now in force.
long RaiseOpenFileLimit();

// A blocking receive that waits longer than this fails: a record the server
// never sends ends the run with a message instead of hanging it.
void SetReceiveTimeout(SocketHandle socket, int milliseconds);

// A listening socket bound to 127.0.0.1 only, or INVALID_SOCKET_HANDLE.
SocketHandle ListenOnLoopback(int port, int backlog);

// The number in a "Field:  value" line of /proc/PID/status (VmRSS is in KiB),
// -1 when the process or the field is gone.
long ReadProcessStatusField(pid_t pid, const std::string& field);

// Identifies the network namespace this process is in.
std::string NetworkNamespaceId();
