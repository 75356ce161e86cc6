#include "host/console/console_keys.h"

#include <FL/Enumerations.H>

#include <string>

#include "host/console/terminal_library.h"
#include "host/text/utf8.h"

namespace {

constexpr char ESC = '\033';

// How a key of the table is sent. A modifier turns each of these into a
// control sequence with the modifier's number (xterm's 1 + Shift 1 + Alt 2
// + Ctrl 4), as "ESC [ 1 ; 5 A" for Ctrl+Up.
enum class KeyKind {
    CURSOR,     // ESC [ final, or ESC O final when the tool asked for application cursor keys
    TILDE,      // ESC [ number ~
    SS3,        // ESC O final (F1-F4)
    KEYPAD,     // its character, or ESC O final when the tool asked for the application keypad
                // and Num Lock is off (xterm's numLock: with it on, the keypad types)
};

struct KeyRow {
    unsigned long key;   // FLTK's key, which is X's key symbol
    KeyKind kind;
    char final;
    int number;          // TILDE: the sequence's number; KEYPAD: its character
};

// clang-format off
constexpr KeyRow KEYS[] = {
    {FL_Up, KeyKind::CURSOR, 'A', 0},        {FL_Down, KeyKind::CURSOR, 'B', 0},
    {FL_Right, KeyKind::CURSOR, 'C', 0},     {FL_Left, KeyKind::CURSOR, 'D', 0},
    {FL_Home, KeyKind::CURSOR, 'H', 0},      {FL_End, KeyKind::CURSOR, 'F', 0},
    {FL_Insert, KeyKind::TILDE, '~', 2},     {FL_Delete, KeyKind::TILDE, '~', 3},
    {FL_Page_Up, KeyKind::TILDE, '~', 5},    {FL_Page_Down, KeyKind::TILDE, '~', 6},
    {FL_Menu, KeyKind::TILDE, '~', 29},
    {FL_F + 1, KeyKind::SS3, 'P', 0},        {FL_F + 2, KeyKind::SS3, 'Q', 0},
    {FL_F + 3, KeyKind::SS3, 'R', 0},        {FL_F + 4, KeyKind::SS3, 'S', 0},
    {FL_F + 5, KeyKind::TILDE, '~', 15},     {FL_F + 6, KeyKind::TILDE, '~', 17},
    {FL_F + 7, KeyKind::TILDE, '~', 18},     {FL_F + 8, KeyKind::TILDE, '~', 19},
    {FL_F + 9, KeyKind::TILDE, '~', 20},     {FL_F + 10, KeyKind::TILDE, '~', 21},
    {FL_F + 11, KeyKind::TILDE, '~', 23},    {FL_F + 12, KeyKind::TILDE, '~', 24},
    {FL_F + 13, KeyKind::TILDE, '~', 25},    {FL_F + 14, KeyKind::TILDE, '~', 26},
    {FL_F + 15, KeyKind::TILDE, '~', 28},    {FL_F + 16, KeyKind::TILDE, '~', 29},
    {FL_F + 17, KeyKind::TILDE, '~', 31},    {FL_F + 18, KeyKind::TILDE, '~', 32},
    {FL_F + 19, KeyKind::TILDE, '~', 33},    {FL_F + 20, KeyKind::TILDE, '~', 34},
    {FL_KP + '0', KeyKind::KEYPAD, 'p', '0'}, {FL_KP + '1', KeyKind::KEYPAD, 'q', '1'},
    {FL_KP + '2', KeyKind::KEYPAD, 'r', '2'}, {FL_KP + '3', KeyKind::KEYPAD, 's', '3'},
    {FL_KP + '4', KeyKind::KEYPAD, 't', '4'}, {FL_KP + '5', KeyKind::KEYPAD, 'u', '5'},
    {FL_KP + '6', KeyKind::KEYPAD, 'v', '6'}, {FL_KP + '7', KeyKind::KEYPAD, 'w', '7'},
    {FL_KP + '8', KeyKind::KEYPAD, 'x', '8'}, {FL_KP + '9', KeyKind::KEYPAD, 'y', '9'},
    {FL_KP + '*', KeyKind::KEYPAD, 'j', '*'}, {FL_KP + '+', KeyKind::KEYPAD, 'k', '+'},
    {FL_KP + ',', KeyKind::KEYPAD, 'l', ','}, {FL_KP + '-', KeyKind::KEYPAD, 'm', '-'},
    {FL_KP + '.', KeyKind::KEYPAD, 'n', '.'}, {FL_KP + '/', KeyKind::KEYPAD, 'o', '/'},
    {FL_KP + '=', KeyKind::KEYPAD, 'X', '='}, {FL_KP_Enter, KeyKind::KEYPAD, 'M', '\r'},
    // X's KP_Home ... KP_Delete (the keypad without Num Lock), which FLTK
    // reads as digits: as the keys they stand for, whatever the keypad's mode.
    {0xff95, KeyKind::CURSOR, 'H', 0},       {0xff96, KeyKind::CURSOR, 'D', 0},
    {0xff97, KeyKind::CURSOR, 'A', 0},       {0xff98, KeyKind::CURSOR, 'C', 0},
    {0xff99, KeyKind::CURSOR, 'B', 0},       {0xff9a, KeyKind::TILDE, '~', 5},
    {0xff9b, KeyKind::TILDE, '~', 6},        {0xff9c, KeyKind::CURSOR, 'F', 0},
    {0xff9d, KeyKind::CURSOR, 'E', 0},       {0xff9e, KeyKind::TILDE, '~', 2},
    {0xff9f, KeyKind::TILDE, '~', 3},
};
// clang-format on

// The modes the tool has set. The keypad's is the screen's; the others
// libvterm keeps (0.1.4 has no call that tells them): read from what its
// keyboard sends for a key of each, and taken back.
struct KeyModes {
    bool cursor_application;
    bool keypad_application;
    bool new_line;   // Return sends CR LF
};

// The bytes libvterm's keyboard sends for `key` now.
std::string vterm_sends(TerminalScreen& screen, VTermKey key)
{
    std::string& answer = screen.answer;
    const std::size_t before = answer.size();
    terminal().vterm_keyboard_key(screen.terminal, key, VTERM_MOD_NONE);
    std::string sent = answer.substr(before);
    answer.resize(before);
    return sent;
}

KeyModes key_modes(TerminalScreen& screen)
{
    return {vterm_sends(screen, VTERM_KEY_UP) == "\033OA", terminal_application_keypad(screen),
            vterm_sends(screen, VTERM_KEY_ENTER) == "\r\n"};
}

int modifier_number(int state)
{
    return 1 + ((state & FL_SHIFT) != 0 ? 1 : 0) + ((state & FL_ALT) != 0 ? 2 : 0) + ((state & FL_CTRL) != 0 ? 4 : 0);
}

const KeyRow* row_of(unsigned long key)
{
    for (const KeyRow& row : KEYS) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

std::string csi(int number, int modifier, char final)
{
    std::string bytes = "\033[";
    if (number != 0 || modifier > 1) {
        bytes += std::to_string(number == 0 ? 1 : number);
    }
    if (modifier > 1) {
        bytes += ";" + std::to_string(modifier);
    }
    return bytes + final;
}

std::string ss3(int modifier, char final)
{
    return std::string("\033O") + (modifier > 1 ? std::to_string(modifier) : "") + final;
}

std::string table_key(const KeyRow& row, const KeyModes& modes, int state)
{
    const int modifier = modifier_number(state);
    switch (row.kind) {
    case KeyKind::CURSOR:
        return modes.cursor_application && modifier == 1 ? ss3(1, row.final) : csi(0, modifier, row.final);
    case KeyKind::TILDE: return csi(row.number, modifier, '~');
    case KeyKind::SS3: return modifier == 1 ? ss3(1, row.final) : csi(1, modifier, row.final);
    case KeyKind::KEYPAD:
        if (modes.keypad_application && (state & FL_NUM_LOCK) == 0) {
            return ss3(modifier, row.final);
        }
        if (row.number == '\r') {
            return modes.new_line ? "\r\n" : "\r";
        }
        return std::string(1, static_cast<char>(row.number));
    }
    return {};
}

// The keys that send a character of their own, Ctrl and Alt applied as xterm applies them.
bool literal_key(int key, int state, const KeyModes& modes, std::string& bytes)
{
    const bool ctrl = (state & FL_CTRL) != 0;
    const bool shift = (state & FL_SHIFT) != 0;
    switch (key) {
    case FL_Enter: bytes = modes.new_line ? "\r\n" : "\r"; break;
    case FL_BackSpace: bytes = ctrl ? "\b" : "\177"; break;
    case FL_Escape: bytes = "\033"; break;
    case FL_Tab:
        if (shift) {
            bytes = csi(0, modifier_number(state & ~FL_SHIFT), 'Z');
            return true;
        }
        bytes = "\t";
        break;
    default: return false;
    }
    if ((state & FL_ALT) != 0) {
        bytes.insert(bytes.begin(), ESC);
    }
    return true;
}

// Ctrl with a character, as X's lookup and xterm apply it; other characters
// are sent as they are.
char32_t with_control(char32_t character)
{
    if ((character >= '@' && character < 0x7F) || character == ' ') {
        return character & 0x1F;
    }
    switch (character) {
    case '2': return 0;
    case '3': case '4': case '5': case '6': case '7': return character - '3' + 0x1B;
    case '8': case '?': return 0x7F;
    case '/': return 0x1F;
    default: return character;
    }
}

std::string typed_text(std::string_view text, int state)
{
    std::string bytes = (state & FL_ALT) != 0 ? std::string(1, ESC) : std::string();
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t character = next_utf8_character(text, at);
        if (character != UTF8_NO_CHARACTER) {
            append_utf8(bytes, (state & FL_CTRL) != 0 ? with_control(character) : character);
        }
    }
    return bytes;
}

bool is_keypad_symbol(unsigned long symbol)
{
    return symbol >= FL_KP && symbol <= FL_KP_Last;
}

}  // namespace

bool type_key(TerminalScreen& screen, const TypedKey& press)
{
    const KeyModes modes = key_modes(screen);
    std::string bytes;
    const unsigned long key = is_keypad_symbol(press.symbol) ? press.symbol : static_cast<unsigned long>(press.key);
    if (const KeyRow* row = row_of(key)) {
        bytes = table_key(*row, modes, press.state);
    } else if (!literal_key(press.key, press.state, modes, bytes) && !press.text.empty()) {
        bytes = typed_text(press.text, press.state);
    }
    screen.answer += bytes;
    return !bytes.empty();
}

void type_paste(TerminalScreen& screen, std::string_view text)
{
    terminal().vterm_keyboard_start_paste(screen.terminal);
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t character = next_utf8_character(text, at);
        if (character == '\n') {
            terminal().vterm_keyboard_key(screen.terminal, VTERM_KEY_ENTER, VTERM_MOD_NONE);
        } else if (character != UTF8_NO_CHARACTER) {
            terminal().vterm_keyboard_unichar(screen.terminal, character, VTERM_MOD_NONE);
        }
    }
    terminal().vterm_keyboard_end_paste(screen.terminal);
}
