// The Windows console drawn through the console API. Plain text goes to the
// console as it comes, as a scrolling console; the few terminal sequences
// of the laid-out screen (cursor position, scrolling region, erase to the
// end of a line, save and restore the cursor, line wrap, colours) are
// carried out with the console's own calls. From an erased screen on, every
// row is kept here and each changed one is written out whole from its first
// column, so that the console's idea of a row never depends on where it
// believes the cursor stands after a wide character; what each row of the
// console holds is kept too, so that a row is only written where it changes.
#pragma once

#include <string>
#include <vector>

class ConsolePainter {
public:
    // `handle` is a Windows HANDLE, kept here without <windows.h>.
    explicit ConsolePainter(void* handle) : handle(handle) {}
    // CP949 text with the laid-out screen's sequences among it; every
    // sequence and character comes whole.
    void Write(const std::string& bytes);
    // Later text in this 4-bit attribute.
    void SetAttribute(int attribute);

private:
    struct Cell {
        wchar_t character;
        unsigned short attribute;
        bool operator==(const Cell& other) const { return character == other.character && attribute == other.attribute; }
    };
    using Row = std::vector<Cell>;
    struct Place {
        int row = 0;
        size_t index = 0;  // cells of the row before the cursor
    };

    size_t Sequence(const std::string& bytes, size_t at);
    void Control(char final, const std::string& parameters);
    void Text(const std::wstring& text);
    void Put(wchar_t character);
    void LineFeed();
    void ScrollRegion();
    void MoveTo(int row, int column);
    void EraseScreen();
    void Blank(int row);
    void BlankFrom(int row, int column);
    void PaintChanged();
    void PaintRow(int row, bool withCursor);
    void Plain(const std::wstring& text);

    void* handle;
    bool painting = false;  // from an erased screen until the whole screen scrolls again
    unsigned short attribute = 7;
    short left = 0;
    short top = 0;
    int width = 0;
    std::vector<Row> rows;
    std::vector<bool> changed;  // to be written out
    std::vector<Row> shown;     // what the console holds in each row; empty: nothing but spaces
    Place cursor;
    Place saved;
    int regionTop = 0;
    int regionBottom = 0;
    bool wraps = true;
};
