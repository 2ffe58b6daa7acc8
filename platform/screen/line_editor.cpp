/*
 * Turns raw terminal bytes into an edited line. Feed puts the bytes held back by the last call
 * before the new ones, applies them to `characters` key by key, and stops at the first key with an
 * outcome of its own; after a line, quick or scroll key, the bytes behind it go back into `keys`
 * for the next call. A key that has not come whole waits in `pending`. A finished line stays in
 * `characters` until TakeLine empties them, so it has to be taken before more keys are fed.
 */
#include "platform/screen/line_editor.h"

#include "platform/console/terminal_charset.h"

namespace {

constexpr char ENTER = '\r';
constexpr char LINE_FEED = '\n';
constexpr char ERASE = 0x7F;
constexpr char BACKSPACE = 0x08;
constexpr char END_OF_INPUT = 0x04;  // Ctrl-D
constexpr char CLEAR_LINE = 0x15;    // Ctrl-U
constexpr char ESCAPE = 0x1B;
// More than a keyboard line keeps, however its characters are written.
constexpr size_t MOST_TYPED_BYTES = 4 * 512;

// The byte is unsigned because a signed one of 0x80 or more would be negative and pass for a
// control byte.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The end of an escape sequence (a cursor key, a function key): its final byte.
size_t EscapeLength(const std::string& keys, size_t at) {
    // Zero means that the sequence is still incomplete. After "[" it runs to the first byte from
    // 0x40 to 0x7E, so "\033[5~" gives 4.
    if (at + 1 >= keys.size()) return 0;
    char kind = keys[at + 1];
    if (kind == 'O') return at + 2 < keys.size() ? 3 : 0;
    if (kind != '[') return 2;
    for (size_t end = at + 2; end < keys.size(); ++end) {
        unsigned char byte = static_cast<unsigned char>(keys[end]);
        if (byte >= 0x40 && byte <= 0x7E) return end - at + 1;
    }
    return 0;
}

struct ScrollKey {
    const char* sequence;
    LineEditor::Outcome outcome;
};

// As xterm and its kin send them; other terminals' spellings do nothing.
const ScrollKey SCROLL_KEYS[] = {
    {"\033[5~", LineEditor::Outcome::PAGE_UP},
    {"\033[6~", LineEditor::Outcome::PAGE_DOWN},
    {"\033[1;2A", LineEditor::Outcome::LINE_UP},
    {"\033[1;2B", LineEditor::Outcome::LINE_DOWN},
    {"\033[F", LineEditor::Outcome::NEWEST},
    {"\033OF", LineEditor::Outcome::NEWEST},
    {"\033[4~", LineEditor::Outcome::NEWEST},
    {"\033[8~", LineEditor::Outcome::NEWEST},
};

LineEditor::Outcome ScrollOutcome(const std::string& keys, size_t at, size_t length) {
    // The whole sequence must match, not just its start. EDITING stands for no scroll key, and
    // Feed then steps over the sequence.
    for (const ScrollKey& key : SCROLL_KEYS)
        if (keys.compare(at, length, key.sequence) == 0) return key.outcome;
    return LineEditor::Outcome::EDITING;
}

}  // namespace

LineEditor::Outcome LineEditor::Feed(std::string& keys, TerminalCharset& charset, bool quickKeys) {
    std::string all = pending + keys;
    keys.clear();
    pending.clear();
    for (size_t at = 0; at < all.size();) {
        char key = all[at];
        size_t length = 1;
        if (key == ENTER || key == LINE_FEED) {
            keys = all.substr(at + 1);
            return quickKeys && characters.empty() ? Outcome::ENTER_ON_EMPTY : Outcome::LINE;
        }
        // Tested ahead of the text branch, which would type the space into the line.
        if (key == ' ' && quickKeys && characters.empty()) {
            keys = all.substr(at + 1);
            return Outcome::SPACE_ON_EMPTY;
        }
        // On a line that holds text this key falls through and is skipped like other control
        // bytes.
        if (key == END_OF_INPUT && characters.empty()) return Outcome::ENDED;
        if (key == ERASE || key == BACKSPACE) {
            // Erasing on an empty line does not count as a change.
            changed = changed || !characters.empty();
            if (!characters.empty()) characters.pop_back();
        } else if (key == CLEAR_LINE) {
            changed = changed || !characters.empty();
            characters.clear();
        } else if (key == ESCAPE) {
            length = EscapeLength(all, at);
            Outcome scroll = length == 0 ? Outcome::EDITING : ScrollOutcome(all, at, length);
            if (scroll != Outcome::EDITING) {
                keys = all.substr(at + length);
                return scroll;
            }
        } else if (!IsControl(static_cast<unsigned char>(key)) && !TakeText(all, at, charset, length)) {
            length = 0;
        }
        if (length == 0) {
            // Kept from the first byte of the unfinished key, so that the next call reads it again
            // from its start.
            pending = all.substr(at);
            break;
        }
        at += length;
    }
    return Outcome::EDITING;
}

// One character of text; false while its last bytes are still to come.
bool LineEditor::TakeText(const std::string& keys, size_t at, TerminalCharset& charset, size_t& length) {
    int columns = 0;
    TerminalCharset::Piece piece = charset.NextCharacter(keys, at, length, columns);
    if (piece == TerminalCharset::Piece::PARTIAL) return false;
    // True with `length` set makes Feed step over the character without storing it: at 2046 bytes,
    // one of 3 bytes is dropped while one of 2 still fits.
    if (TypedBytes() + length > MOST_TYPED_BYTES) return true;  // the rest of an endless line goes
    std::string typed = keys.substr(at, length);
    // Only the display gets the question mark; the line keeps the bytes as typed.
    std::string shown = piece == TerminalCharset::Piece::WHOLE ? typed : "?";
    characters.push_back(Character{typed, shown, columns});
    changed = true;
    return true;
}

size_t LineEditor::TypedBytes() const {
    size_t bytes = 0;
    for (const Character& character : characters) bytes += character.typed.size();
    return bytes;
}

bool LineEditor::TakeChange() {
    bool change = changed;
    changed = false;
    return change;
}

std::string LineEditor::TakeLine() {
    std::string line;
    for (const Character& character : characters) line += character.typed;
    characters.clear();
    return line;
}

std::string LineEditor::ShownTail(int columns, int& used) const {
    used = 0;
    // Walks back from the end by whole characters: with widths 1, 2, 2 and `columns` 3, only the
    // last one is shown and `used` is 2.
    size_t first = characters.size();
    while (first > 0 && used + characters[first - 1].columns <= columns) used += characters[--first].columns;
    std::string tail;
    for (size_t i = first; i < characters.size(); ++i) tail += characters[i].shown;
    return tail;
}
