#include "platform/screen/fixed_area_text.h"

#include <cstring>

#include "text/cp949.h"

void FixedAreaText::Add(const char* text, int attribute) { Add(text, std::strlen(text), attribute); }

void FixedAreaText::Add(const char* bytes, size_t length, int attribute) {
    if (!current.empty() && current.back().attribute == attribute && !current.back().fromPeer)
        current.back().bytes.append(bytes, length);
    else
        current.push_back(Run{attribute, false, std::string(bytes, length)});
}

void FixedAreaText::AddPeer(const char* field, size_t fieldWidth, size_t limit, int attribute) {
    size_t length = strnlen(field, fieldWidth);
    current.push_back(Run{attribute, true, std::string(field, cp949::WholeCharactersWithin(field, length, limit))});
}

void FixedAreaText::PadTo(size_t column, int attribute) {
    size_t used = RowLength();
    if (used < column) Add(std::string(column - used, ' ').c_str(), attribute);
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
