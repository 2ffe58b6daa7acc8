#include "client/command_reader.h"

#include <cstring>
#include <string>

#include "client/commands.h"
#include "client/server_link.h"
#include "client/table_state.h"
#include "platform/console/console.h"

namespace {

constexpr size_t NAME_LIMIT = NAME_SIZE - 1;

const char* const NAME_PROMPT = "\r이름을 입력하여 주세요 : ";
const char* const WRONG_COMMAND_LINE = "에러 : 잘못된 명령어 입니다";

const char* const BLANK_NAME_LINE = "에러 : 이름이 비어 있습니다. 다른 사람에게 보일 이름을 입력하여 주세요";
// A Korean character takes two bytes of CP949.
const std::string LONG_NAME_LINE = "에러 : 이름이 너무 깁니다. " + std::to_string(NAME_LIMIT) + "바이트(한글 약 " +
                                   std::to_string(NAME_LIMIT / 2) + "자)까지 쓸 수 있습니다";

// Nothing but spaces, or nothing at all: the others would see no name.
bool IsBlankName(const char* line) {
    size_t length = FieldLength(line, TEXT_SIZE);
    for (size_t i = 0; i < length; ++i)
        if (line[i] != ' ') return false;
    return true;
}

// Why the line cannot be the name, or nullptr when it can.
const char* NameRefusal(const char* line) {
    if (IsBlankName(line)) return BLANK_NAME_LINE;
    if (FieldLength(line, TEXT_SIZE) > NAME_LIMIT) return LONG_NAME_LINE.c_str();
    return nullptr;
}

// Says why a line cannot be the name; true when it can.
bool CheckName(const char* line) {
    const char* refusal = NameRefusal(line);
    if (refusal != nullptr) StandardConsole().WriteLine(refusal);
    return refusal == nullptr;
}

// The others see a "?" for each character the table's charset lacks; the
// sender would never know. A pipe or a file keeps its lines.
void TellReplacedCharacters() {
    Console& console = StandardConsole();
    size_t replaced = console.ReplacedInLastLine();
    if (replaced == 0 || !console.OnTerminal()) return;
    std::string line = "알림 : 탁자에서 쓸 수 없는 글자 " + std::to_string(replaced) + "개는 ?로 바뀌어 보내졌습니다";
    console.WriteLine(line.c_str());
}

}  // namespace

void ShowNamePrompt() {
    StandardConsole().Write(NAME_PROMPT);
    StandardConsole().Flush();
}

// End of keyboard input ends the run: no further line will ever come.
bool CommandReader::ReadKeyboardLine(char* line) {
    std::memset(line, 0, TEXT_SIZE);
    if (StandardConsole().ReadLine(line, TEXT_SIZE)) return true;
    ended = ClientEnd{ClientEnd::Cause::INPUT_ENDED, 0};
    return false;
}

bool CommandReader::EnterName() {
    char line[TEXT_SIZE];
    do {
        ShowNamePrompt();
        if (!ReadKeyboardLine(line)) return false;
    } while (!CheckName(line));
    return TakeName(line);
}

bool CommandReader::TakeName(const char* line) {
    table.TakeName(line);
    if (!SendPlayerMessage(MSG_JOIN, nullptr)) return false;
    TellReplacedCharacters();
    table.RedrawFixedTable();  // the own seat can be marked now
    return true;
}

bool CommandReader::ReadCommand() {
    char line[TEXT_SIZE] = {};
    Console::Input input = StandardConsole().ReadInput(line, TEXT_SIZE);
    if (input == Console::Input::ENDED) {
        ended = ClientEnd{ClientEnd::Cause::INPUT_ENDED, 0};
        return false;
    }
    if (table.NameWanted()) {
        if (input != Console::Input::LINE) return true;
        if (CheckName(line)) return TakeName(line);
        ShowNamePrompt();
        return true;
    }
    if (input == Console::Input::SPACE_ON_EMPTY_LINE) return SendPlayerMessage(MSG_BELL, nullptr);
    if (input == Console::Input::ENTER_ON_EMPTY_LINE) return SendPlayerMessage(MSG_TURN, nullptr);
    if (CommandOfLine(line) == Command::CHAT) return SendChat(line);
    return RunCommand(line);
}

ClientEnd CommandReader::Run() {
    bool going = EnterName();
    while (going) going = ReadCommand();
    return ended;
}

bool CommandReader::RunCommand(const char* line) {
    switch (CommandOfLine(line)) {
        case Command::TURN:
            return SendPlayerMessage(MSG_TURN, nullptr);
        case Command::BELL:
            return SendPlayerMessage(MSG_BELL, nullptr);
        case Command::TABLE:
            table.ShowLastState();
            break;
        case Command::HELP:
            ShowHelp(false);
            break;
        case Command::ALL_HELP:
            ShowHelp(true);
            break;
        default:
            StandardConsole().WriteLine(WRONG_COMMAND_LINE);
            break;
    }
    return true;
}

// The classic help line alone where its bytes are kept (a pipe, a file, the
// plain console); the laid-out table and the long spellings of help list
// everything, read from their first line where the message rows are fewer.
void CommandReader::ShowHelp(bool everySpelling) {
    Console& console = StandardConsole();
    std::vector<std::string> lines = HelpLines(everySpelling, console.HasFixedArea());
    for (const std::string& line : lines) console.WriteLine(line.c_str());
    console.ShowFromFirstOf(static_cast<int>(lines.size()));
}

bool CommandReader::SendChat(const char* line) {
    if (!SendPlayerMessage(MSG_CHAT, line)) return false;
    TellReplacedCharacters();
    return true;
}

// Every message the player sends carries the player's name; only chat has a text.
bool CommandReader::SendPlayerMessage(MessageType type, const char* text) {
    return link.Send(table.PlayerRecord(type, text), ended);
}
