// What a program shows in the console's fixed area: rows of CP949 text, each
// run of a row in one console attribute. Every byte takes one column, as on
// the console the pictures are drawn for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class FixedAreaText {
public:
    struct Run {
        int attribute;
        bool fromPeer;  // control bytes show as "?"
        std::string bytes;
    };
    using Row = std::vector<Run>;

    void Add(const char* text, int attribute);
    void Add(const char* bytes, size_t length, int attribute);
    // A peer's text up to its first zero byte, at most `fieldWidth` bytes of
    // it and never more than `limit`, cut after a whole character.
    void AddPeer(const char* field, size_t fieldWidth, size_t limit, int attribute);
    // Spaces up to `column` of the current row.
    void PadTo(size_t column, int attribute);
    // The current row cut to at most `columns` columns, after its last
    // whole word that fits (a whole character where no space comes before),
    // ending with `ending` in its last attribute where anything was cut off.
    void ShortenRow(size_t columns, const char* ending);
    void EndRow();

    // The bytes of the current row so far.
    size_t RowLength() const;
    // Every row, the current one included when it holds anything.
    std::vector<Row> Rows() const;

private:
    static void KeepWholeWords(Row& kept);

    std::vector<Row> rows;
    Row current;
};
