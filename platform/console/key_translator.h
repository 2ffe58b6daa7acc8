// Console key events as the bytes an ANSI terminal would have sent for the
// same keys, so that one line editor serves both systems: characters in
// CP949, a character outside CP949 one "?" however many UTF-16 units it
// took, cursor and paging keys as escape sequences with the terminal's
// modifier number (ESC[5~ PgUp, ESC[1;2A Shift+Up).
#pragma once

#include <windows.h>

#include <string>

class KeyTranslator {
public:
    // One key event; its text waits for Flush.
    void Take(const KEY_EVENT_RECORD& key, std::string& keys);
    // The text taken so far; the first half of a surrogate pair waits for
    // its second, which may come with the next events.
    void Flush(std::string& keys);

private:
    std::wstring text;
};
