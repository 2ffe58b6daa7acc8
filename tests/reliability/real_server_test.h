// Every test here runs the real build/bell_server in a network namespace of
// its own, so that port 4040 and every connection are the test's alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/server_process.h"
#include "tests/reliability/table_players.h"

// The server's console lines the tests wait for, in CP949.
extern const char* const LEAVE_LINE;         // a session's connection failed
extern const char* const GAME_STOP_LINE;     // a running game stopped
extern const char* const REFUSAL_LINE;       // a connection refused during a game
extern const char* const GAME_STOPPED_NOTICE;
// Server options that let scripted players chat at machine speed.
extern const std::vector<std::string> MACHINE_SPEED_CHAT;

class RealServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A sanitizer's report from the server fails the test, even when the
    // server went on (ThreadSanitizer does by default).
    void TearDown() override;
    // Starts the server; call it after anything the server should inherit.
    // The scripted players chat a marker after every step, far faster than
    // the flood allowance of a real table lets anybody: by default it is set
    // out of their reach.
    void StartServer(const std::vector<std::string>& options = MACHINE_SPEED_CHAT);
    // Joins the seat and waits until the server has handled the join, so that
    // the next step of any seat comes after it.
    void JoinAndWait(TablePlayers& table, int seat);
    // Joins every seat in order and reads the deal that the fourth join starts.
    void SeatFourAndDeal(TablePlayers& table);
    // The socket number of the latest join on the server's console.
    int LastJoinedSocket();

    ServerProcess server;
};
