/*
 * Drives several scripted clients through a game in lockstep. Exchange sends a message and then a
 * numbered marker chat on the same connection, and reads every seated client up to that marker,
 * which yields each seat's records for the step. Turn notices among them update turnSeat, which
 * PlayWholeGame follows to choose who flips next. Seats must therefore join first, and an Exchange
 * or Sync must have seen a turn notice before a game can be played.
 */
#include "tests/reliability/table_players.h"

namespace {

// Each flip empties a hand by one card and nothing refills it, so a game of
// flips alone is over after at most 56 of them.
constexpr int MAX_FLIPS_PER_GAME = 80;

std::string FieldText(const char* field, size_t width) { return std::string(field, FieldLength(field, width)); }

}  // namespace

TablePlayers::TablePlayers(const std::vector<std::string>& names)
    : names(names), clients(names.size()), seated(names.size(), false) {}

bool TablePlayers::Join(int seat) {
    if (!clients[seat].Connect()) return false;
    seated[seat] = true;
    return clients[seat].Send(RawClient::Join(names[seat].c_str()));
}

bool TablePlayers::JoinAll() {
    for (int seat = 0; seat < Seats(); ++seat) {
        if (!Join(seat)) return false;
    }
    return true;
}

// Leaves the connection open; Replace is what closes it.
void TablePlayers::Vacate(int seat) { seated[seat] = false; }

bool TablePlayers::Replace(int seat, const std::string& name) {
    clients[seat].Close();
    names[seat] = name;
    return Join(seat);
}

// The timeout applies to each record received, not to the whole step. On failure the views may be
// partly filled, and turnSeat keeps its old value.
bool TablePlayers::Exchange(int seat, const GameMessage& message, SeatViews& views, int milliseconds) {
    std::string marker;
    if (!clients[seat].Send(message) || !SendMarker(seat, marker)) return false;
    views.assign(names.size(), {});
    for (int reader = 0; reader < Seats(); ++reader) {
        if (seated[reader] && !ReadToMarker(reader, seat, marker, views[reader], milliseconds)) return false;
    }
    TrackTurn(views[FirstSeated()]);
    return true;
}

bool TablePlayers::Sync(SeatViews& views, int milliseconds) {
    int seat = FirstSeated();
    std::string marker;
    if (seat < 0 || !SendMarker(seat, marker)) return false;
    views.assign(names.size(), {});
    for (int reader = 0; reader < Seats(); ++reader) {
        if (seated[reader] && !ReadToMarker(reader, seat, marker, views[reader], milliseconds)) return false;
    }
    TrackTurn(views[seat]);
    return true;
}

bool TablePlayers::PlayWholeGame() {
    for (int flip = 0; flip < MAX_FLIPS_PER_GAME; ++flip) {
        // Still -1 if no turn notice has been read yet, which ends the attempt at once.
        int seat = turnSeat;
        SeatViews views;
        if (seat < 0 || !Exchange(seat, RawClient::Turn(names[seat].c_str()), views)) return false;
        // The new deal's first turn notice comes before the marker, so turnSeat already belongs to
        // the next game here.
        if (HasType(views[FirstSeated()], MSG_NEW_GAME)) return true;
    }
    return false;
}

bool TablePlayers::SendMarker(int seat, std::string& marker) {
    // The number makes each marker unique, so one left unread from an earlier step cannot end a
    // later one.
    marker = "marker " + std::to_string(++markers);
    return clients[seat].Send(RawClient::Chat(names[seat].c_str(), marker.c_str()));
}

bool TablePlayers::ReadToMarker(int reader, int sender, const std::string& marker, std::vector<GameMessage>& seen,
                                int milliseconds) {
    GameMessage message;
    while (clients[reader].Receive(message, milliseconds)) {
        if (message.type == MSG_CHAT && FieldText(message.name, NAME_SIZE) == names[sender] &&
            FieldText(message.text, TEXT_SIZE) == marker) {
            return true;
        }
        // Reached only by records before the marker; the marker itself is not part of the view.
        seen.push_back(message);
    }
    return false;
}

void TablePlayers::TrackTurn(const std::vector<GameMessage>& seen) {
    for (const GameMessage& message : seen) {
        std::string text = NoticeText(message);
        for (int seat = 0; seat < Seats(); ++seat) {
            // The last notice wins: a flip that ends a game can name 지영 and then, after the deal,
            // 철수, whose seat is kept. Without a turn notice the old seat stays.
            if (text == names[seat] + " 님의 차례입니다") turnSeat = seat;
        }
    }
}

int TablePlayers::FirstSeated() const {
    for (int seat = 0; seat < Seats(); ++seat) {
        if (seated[seat]) return seat;
    }
    return -1;
}

std::string NoticeText(const GameMessage& message) {
    return message.type == MSG_NOTICE ? FieldText(message.text, TEXT_SIZE) : std::string();
}

bool HasNotice(const std::vector<GameMessage>& seen, const char* text) {
    for (const GameMessage& message : seen) {
        if (NoticeText(message) == text) return true;
    }
    return false;
}

bool HasType(const std::vector<GameMessage>& seen, int type) {
    for (const GameMessage& message : seen) {
        if (message.type == type) return true;
    }
    return false;
}

std::string DescribeRecords(const std::vector<GameMessage>& seen) {
    std::string description;
    for (const GameMessage& message : seen) {
        if (!description.empty()) description += ", ";
        description += "type " + std::to_string(message.type);
        if (message.type == MSG_NOTICE) description += " \"" + ToUtf8(NoticeText(message)) + "\"";
    }
    return description.empty() ? "nothing" : description;
}
