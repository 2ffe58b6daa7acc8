#include "text/column_wrap.h"

namespace {

// A gap this wide between a line's words sets them in two columns.
constexpr int COLUMN_GAP = 2;

}  // namespace

void ColumnWrap::AddToWord(const char* bytes, size_t length, int columns) {
    word.push_back(Character{std::string(bytes, length), columns});
    wordColumns += columns;
}

std::vector<ColumnWrap::Part> ColumnWrap::TakeWord(int lineColumns) {
    std::vector<Part> parts;
    if (word.empty()) return parts;
    NoteWordStart();
    // A continuation that cannot hold even a short word starts at the left edge.
    if (indent * 2 > lineColumns) indent = 0;
    parts.push_back(Part{false, 0, std::string()});
    if (column > indent && column + wordColumns > lineColumns) BreakLine(parts);
    for (const Character& character : word) {
        if (column > indent && column + character.columns > lineColumns) BreakLine(parts);
        parts.back().bytes += character.bytes;
        column += character.columns;
    }
    word.clear();
    wordColumns = 0;
    spaces = 0;
    return parts;
}

void ColumnWrap::NoteWordStart() {
    if (firstWord) {
        firstWord = false;
        indent = column;
        secondColumnOpen = column > 0;
    } else if (secondColumnOpen && spaces >= COLUMN_GAP) {
        indent = column;
        secondColumnOpen = false;
    }
}

// The word's part so far stays on its line; an empty one is the break itself.
void ColumnWrap::BreakLine(std::vector<Part>& parts) {
    Part next{true, indent, std::string()};
    if (parts.back().bytes.empty())
        parts.back() = next;
    else
        parts.push_back(next);
    column = indent;
    secondColumnOpen = false;
}

bool ColumnWrap::TakesSpace(int lineColumns) {
    if (column >= lineColumns) return false;
    ++column;
    ++spaces;
    return true;
}

void ColumnWrap::StartLine() {
    column = 0;
    spaces = 0;
    indent = 0;
    firstWord = true;
    secondColumnOpen = false;
}
