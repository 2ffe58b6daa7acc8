// Helpers for tests that run the real programs: a private network for port
// 4040, child processes with their output captured, raw protocol clients.
#pragma once

#include <netinet/in.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "shared/game_message.h"

// Puts this test process (and every child it starts later) into a network
// namespace of its own with loopback up, so that port 4040 is ours alone.
// Must run before the test starts any thread. Where no namespace can be made
// it falls back to the host's loopback: it then waits for a lock that keeps
// such tests one at a time and requires port 4040 to be free. Returns false,
// with the reason in `why`, when neither works.
bool EnterTestNetwork(std::string& why);

// 127.0.0.1 and the port, ready for bind or connect.
sockaddr_in LoopbackAddress(int port);
// True when a connection to 127.0.0.1 on `port` is accepted.
bool SomethingListensOn(int port);
// An address the private network has no route to, so that a connection to it
// fails at once with the system's "network unreachable".
extern const char* const UNROUTED_ADDRESS;
// False where the test shares the host's network, which may route it.
bool UnroutedAddressIsUnreachable();

// Folder of the built programs (build/bell_server and so on).
std::string ProgramPath(const std::string& name);

// UTF-8 text (what the programs print on a pipe under a UTF-8 or C locale)
// converted to CP949, the charset of the tests' own literals; and back.
std::string ToCp949(const std::string& utf8);
std::string ToUtf8(const std::string& cp949);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // kills the child if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with stdin and stdout/stderr on pipes; `environment`
    // entries ("NAME=value") are added to the test's own environment.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    bool WriteInput(const std::string& bytes);
    void CloseInput();
    // Reads what is available; waits at most `milliseconds` for `needle` to
    // appear in all output read so far. True when it did.
    bool WaitForOutput(const std::string& needle, int milliseconds);
    // How often `part` shows in all output read so far; and a wait of at
    // most `milliseconds` until it shows at least `count` times.
    size_t Occurrences(const std::string& part);
    bool WaitForOccurrences(const std::string& part, size_t count, int milliseconds);
    const std::string& Output();  // everything read so far (stdout and stderr)
    void Signal(int signal);
    // Waits for the exit; the exit code, 128 + signal, or -1 on timeout.
    int Wait(int milliseconds);
    pid_t Pid() const { return pid; }

private:
    void ReadAvailable(int milliseconds);
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string captured;
    int exitStatus = -1;
};

// The own address for the `index`th of many idle connections: `perAddress`
// per loopback address from 127.0.0.2 on, by default fifty, below the
// server's limit of connections from one address.
std::string CrowdSourceAddress(int index, int perAddress = 50);

// A client that speaks the raw 1880-byte protocol to 127.0.0.1.
class RawClient {
public:
    RawClient() = default;
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Retries for up to `milliseconds` while nobody listens yet. `source`, a
    // dotted loopback address such as "127.0.0.2", is the connection's own
    // address when given.
    bool Connect(int port = SERVER_PORT, int milliseconds = 5000, const char* source = nullptr);
    bool Send(const GameMessage& message);
    bool SendBytes(const void* bytes, size_t length);
    // One whole record within `milliseconds`; false on timeout or close.
    bool Receive(GameMessage& message, int milliseconds = 5000);
    // Receives until a record of `type` arrives (the others are dropped).
    bool ReceiveType(int type, GameMessage& message, int milliseconds = 5000);
    // True when the server closed the connection within `milliseconds`.
    bool WaitClosed(int milliseconds = 5000);
    void Close();
    int Fd() const { return fd; }

    // Builders for what a real client sends.
    static GameMessage Join(const char* name);
    static GameMessage Chat(const char* name, const char* text);
    static GameMessage Turn(const char* name);
    static GameMessage Bell(const char* name);

private:
    int fd = -1;
    std::string partial;  // bytes of a record not yet complete
};
