/*
 * Builds rows of attributed byte runs. Text is appended to the row in progress until EndRow moves
 * it to the finished rows, so padding and shortening, which touch only the row in progress, must
 * come before that. Lengths are counted in bytes, one to a column.
 */
#include "platform/screen/fixed_area_text.h"

#include <cstring>

#include "text/cp949.h"

void FixedAreaText::Add(const char* text, int attribute) { Add(text, std::strlen(text), attribute); }

void FixedAreaText::Add(const char* bytes, size_t length, int attribute) {
    // A peer's run is never extended, because `fromPeer` holds for all the bytes of a run.
    if (!current.empty() && current.back().attribute == attribute && !current.back().fromPeer)
        current.back().bytes.append(bytes, length);
    else
        current.push_back(Run{attribute, false, std::string(bytes, length)});
}

void FixedAreaText::AddPeer(const char* field, size_t fieldWidth, size_t limit, int attribute) {
    // The field needs no terminating zero when it is full.
    size_t length = strnlen(field, fieldWidth);
    current.push_back(Run{attribute, true, std::string(field, cp949::WholeCharactersWithin(field, length, limit))});
}

void FixedAreaText::PadTo(size_t column, int attribute) {
    size_t used = RowLength();
    if (used < column) Add(std::string(column - used, ' ').c_str(), attribute);
}

void FixedAreaText::ShortenRow(size_t columns, const char* ending) {
    size_t endingLength = std::strlen(ending);
    // A limit too small for the ending leaves the row uncut; the unsigned subtraction below would
    // wrap otherwise.
    if (RowLength() <= columns || columns < endingLength) return;
    size_t room = columns - endingLength;
    Row kept;
    bool midWord = false;
    for (const Run& run : current) {
        size_t length = cp949::WholeCharactersWithin(run.bytes.data(), run.bytes.size(), room);
        if (length > 0) kept.push_back(Run{run.attribute, run.fromPeer, run.bytes.substr(0, length)});
        room -= length;
        if (length == run.bytes.size()) continue;
        // "hello world" cut to 10 columns with ".." leaves room for 8: "hello wo" is kept and 'r'
        // comes next, so the cut is mid-word and the row becomes "hello ..".
        midWord = run.bytes[length] != ' ' && (kept.empty() || kept.back().bytes.back() != ' ');
        break;
    }
    // Read before KeepWholeWords, which may drop the last run.
    int attribute = kept.empty() ? current.front().attribute : kept.back().attribute;
    if (midWord) KeepWholeWords(kept);
    current = kept;
    Add(ending, attribute);
}

// Up to the last space, where the row holds one.
void FixedAreaText::KeepWholeWords(Row& kept) {
    for (size_t run = kept.size(); run-- > 0;) {
        size_t space = kept[run].bytes.rfind(' ');
        if (space == std::string::npos) continue;
        kept[run].bytes.resize(space + 1);
        kept.resize(run + 1);
        return;
    }
}

void FixedAreaText::EndRow() {
    rows.push_back(current);
    current.clear();
}

size_t FixedAreaText::RowLength() const {
    size_t length = 0;
    for (const Run& run : current) length += run.bytes.size();
    return length;
}

std::vector<FixedAreaText::Row> FixedAreaText::Rows() const {
    std::vector<Row> all = rows;
    if (!current.empty()) all.push_back(current);
    return all;
}
