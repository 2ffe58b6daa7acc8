// The server side of a conversation the test writes itself: one listening
// socket on 127.0.0.1 (port 4040 unless told) and the one client connection it accepts.
#pragma once

#include <initializer_list>

#include "shared/game_message.h"

class ScriptedServer {
public:
    ScriptedServer() = default;
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool Listen(int port = SERVER_PORT);
    bool Accept(int milliseconds);
    bool Send(const GameMessage& message);
    // Several records in one write, so that they arrive together.
    bool SendTogether(std::initializer_list<GameMessage> messages);
    // One whole record within `milliseconds`.
    bool Receive(GameMessage& message, int milliseconds);
    void CloseConnection();

private:
    int listening = -1;
    int connection = -1;
};
