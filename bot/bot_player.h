// The computer player on its connection: one thread that waits for the
// server's messages and for the moment its next delayed action is due, so
// that a flip or a ring always goes out on the table as last received.
#pragma once

#include <chrono>

#include "bot/bot_brain.h"
#include "bot/bot_options.h"
#include "bot/bot_pacing.h"
#include "bot/reaction_match.h"
#include "shared/socket_endpoint.h"

class BotPlayer : public SocketEndpoint {
public:
    explicit BotPlayer(const BotOptions& options);
    ~BotPlayer() override;

    // Connects and sends the join; false, with its lines printed, when the
    // server cannot be reached.
    bool Join();
    // Join's two steps, for a caller that must know the connection before
    // the server hears the join.
    bool Reach();
    bool SendJoin();
    // This end of the connection, once reached.
    bool OwnEnd(NetEndpoint& endpoint) const;
    // Plays game after game until the connection ends; false, with the
    // reason printed, when the table would not seat the bot.
    bool Play();
    // From any thread: ends the connection, so that Join or Play returns.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int ACTION_KINDS = 3;
    // How long a flip or a ring may go unanswered before the bot takes it
    // for dropped: far beyond the server's answer, and beyond the fifth of a
    // second in which its allowance refills a whole burst. Each further wait
    // without an answer is twice as long, up to the last, so that even an
    // allowance of less than one record a second lets a try through.
    static constexpr std::chrono::milliseconds FIRST_ANSWER_WAIT{1000};
    static constexpr std::chrono::milliseconds LAST_ANSWER_WAIT{16000};

    // False, with the reason printed unless quiet, when the server's name
    // has no address or nobody answers there.
    bool ConnectToServer();
    // False when the connection ended.
    bool ReceiveUntilDue();
    void Handle(const GameMessage& message);
    // The console, or nothing for a quiet player.
    bool Speaks() const { return !options.quiet; }
    void LookAtTable();
    // The match level: what the message says of the people's reactions.
    void FollowPeople(Clock::time_point now);
    void Report(const GameMessage& message, BotNotice notice);
    void ReportRefusal(const GameMessage& message, BotNotice notice);
    void ReportNotice(const GameMessage& message);
    void ReportLedger();
    void Reschedule();
    void Unschedule();
    int DelayOf(BotAction action);
    bool SendDue();
    // An answer that did not come in time frees the bot to act again.
    void GiveUpUnansweredAt(Clock::time_point now);
    bool Send(BotAction action);
    int MillisecondsUntilDue() const;
    Clock::time_point DueTime(BotAction action) const;

    const BotOptions& options;
    BotBrain brain;
    BotPacing pacing;
    ReactionMatch match;
    bool scheduled[ACTION_KINDS];
    Clock::time_point due[ACTION_KINDS];
    Clock::time_point quietUntil;
    Clock::time_point answerDue;
    Clock::duration answerWait;
    bool turnedAway;
};
