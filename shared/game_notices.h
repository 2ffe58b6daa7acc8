// The parts of the server's game notices that the players' programs read to
// learn what happened: the server composes its notices from them, and the
// client and the computer player find names and counts by them. The record
// and its types stay as they are.
#pragma once

#include <string>

// "<name> 님의 차례입니다"
inline constexpr char TURN_NOTICE_END[] = " 님의 차례입니다";
// "<name>님이 모든 카드를 소모하여 패배하였습니다"
inline constexpr char OUT_NOTICE_END[] = "님이 모든 카드를 소모하여 패배하였습니다";
// "<name>님이 이 게임에서 승리하였습니다"
inline constexpr char GAME_WON_NOTICE_END[] = "님이 이 게임에서 승리하였습니다";
// "<name>님이 이겼습니다. <count>장의 카드를 가져갑니다"
inline constexpr char RING_WON_NOTICE_MIDDLE[] = "님이 이겼습니다. ";
inline constexpr char RING_WON_NOTICE_END[] = "장의 카드를 가져갑니다";
// "합이 5개인 과일이 없습니다. <name>님의 패가 늘어납니다"
inline constexpr char RING_MISSED_NOTICE_START[] = "합이 5개인 과일이 없습니다. ";
// "<name>님의 종은 무시되었습니다": a ring after another player's won ring
inline constexpr char RING_IGNORED_NOTICE_END[] = "님의 종은 무시되었습니다";
inline constexpr char GAME_STOPPED_NOTICE[] = "게임이 중지되었습니다";
// Only the server's own computer players hold cards: they play the game out
// among themselves at their full pace, until the next deal.
inline constexpr char COMPUTERS_FINISH_NOTICE[] = "카드를 가진 사람이 없어 컴퓨터 플레이어끼리 빨리 끝냅니다";

// Which of the notices above a notice is; the rest are GAME_NOTICE_OTHER.
enum GameNoticeKind {
    GAME_NOTICE_OTHER,
    GAME_NOTICE_TURN,
    GAME_NOTICE_OUT,
    GAME_NOTICE_GAME_WON,
    GAME_NOTICE_RING_WON,
    GAME_NOTICE_RING_MISSED,
    GAME_NOTICE_RING_IGNORED,
    GAME_NOTICE_GAME_STOPPED,
    GAME_NOTICE_COMPUTERS_FINISH,
};

// A notice as the players' programs read it. `name` is the player a turn,
// an elimination, a won game, a won or an ignored ring names, as written (it may be
// empty); `count` is the cards a won ring takes, as written.
struct GameNotice {
    GameNoticeKind kind = GAME_NOTICE_OTHER;
    std::string name;
    std::string count;
};

// `text` is the notice's text up to its end in the record.
GameNotice ReadGameNotice(const std::string& text);
