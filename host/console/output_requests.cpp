#include "host/console/output_requests.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "host/console/terminal_calls.h"

// The workarounds below are for libvterm 0.1.4's faults: a change of the
// checked version fails to compile here until each is checked against it.
static_assert(std::string_view(TERMINAL_CHECKED_VERSION) == "0.1.4");

namespace {

constexpr char ESCAPE = '\x1B';
// Numbers in a sequence count up to this.
constexpr long LARGEST_NUMBER = 65535;

// The answers an xterm-class terminal gives: a VT420 with selective erase,
// horizontal scrolling and ANSI colours; xterm 277's secondary attributes
// (the first version programs take for one with the SGR mouse); a unit ID
// of zeros, as xterm's.
constexpr std::string_view PRIMARY_ATTRIBUTES = "\x1B[?64;6;21;22c";
constexpr std::string_view SECONDARY_ATTRIBUTES = "\x1B[>41;277;0c";
constexpr std::string_view TERTIARY_ATTRIBUTES = "\x1BP!|00000000\x1B\\";
constexpr int KEYPAD_MODE = 66;
constexpr long TEXT_COLOUR_QUERY = 10;
constexpr long BACKGROUND_QUERY = 11;
constexpr int SAVE_CURSOR_MODE = 1048;
constexpr int ALTERNATE_SAVING_CURSOR_MODE = 1049;
constexpr int CONCEALED = 8;
constexpr int REVEALED = 28;
constexpr int FIRST_FONT = 10;
constexpr int LAST_FONT = 19;
// The fonts libvterm keeps in a cell, standing for concealed or not.
constexpr std::string_view CONCEALED_FONT = "11";
constexpr std::string_view PLAIN_FONT = "10";

// A held control sequence read as ESC [, a leader, parameters, intermediates.
struct HeldSequence {
    char leader = 0;
    std::string_view parameters;
    std::string_view intermediates;
};

bool read_sequence(std::string_view held, HeldSequence& read)
{
    if (!held.starts_with("\x1B[")) {
        return false;
    }
    std::string_view body = held.substr(2);
    if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
        read.leader = body[0];
        body.remove_prefix(1);
    }
    std::size_t end = body.size();
    while (end > 0 && body[end - 1] >= 0x20 && body[end - 1] < 0x30) {
        --end;
    }
    read.parameters = body.substr(0, end);
    read.intermediates = body.substr(end);
    return read.parameters.find_first_not_of("0123456789;:") == std::string_view::npos;
}

// The parameters one by one, sub-parameters (after a colon) with theirs.
std::string_view next_parameter(std::string_view& parameters)
{
    const std::size_t end = parameters.find(';');
    const std::string_view parameter = parameters.substr(0, end);
    parameters.remove_prefix(end == std::string_view::npos ? parameters.size() : end + 1);
    return parameter;
}

long number(std::string_view parameter, long fallback)
{
    long value = 0;
    std::size_t i = 0;
    for (; i < parameter.size() && parameter[i] >= '0' && parameter[i] <= '9'; ++i) {
        value = std::min(value * 10 + (parameter[i] - '0'), LARGEST_NUMBER);
    }
    return i == 0 ? fallback : value;
}

long first_number(std::string_view parameters, long fallback)
{
    return number(next_parameter(parameters), fallback);
}

void add_request(OutputDecoder& decoder, const std::string& text, RequestKind kind, long count, bool extended)
{
    decoder.requests.push_back({text.size(), kind, count, extended, {}});
}

void add_answer(OutputDecoder& decoder, const std::string& text, std::string_view answer)
{
    decoder.requests.push_back({text.size(), RequestKind::ANSWER, 0, false, std::string(answer)});
}

// SGR with 8 and 28 as the fonts that stand for them, other fonts left out;
// false when nothing in it changes. The colour numbers after 38, 48 and 58
// are no attributes.
bool write_rendition(std::string_view parameters, std::string& text)
{
    std::string written;
    std::size_t kept = 0;
    bool changed = false;
    int colour_numbers = 0;   // still to come of a colour; -1: its kind (5: one number, 2: three)
    for (std::size_t start = 0; start <= parameters.size();) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        const std::string_view parameter = parameters.substr(start, end - start);
        start = end + 1;
        const long value = number(parameter, 0);
        std::string_view written_as = parameter;
        if (colour_numbers < 0) {
            colour_numbers = value == 5 ? 1 : (value == 2 ? 3 : 0);
        } else if (colour_numbers > 0) {
            --colour_numbers;
        } else if (parameter.find(':') == std::string_view::npos) {
            if (value == 38 || value == 48 || value == 58) {
                colour_numbers = -1;
            } else if (!parameter.empty() && (value == CONCEALED || value == REVEALED)) {
                written_as = value == CONCEALED ? CONCEALED_FONT : PLAIN_FONT;
                changed = true;
            } else if (!parameter.empty() && value >= FIRST_FONT && value <= LAST_FONT) {
                changed = true;
                continue;
            }
        }
        written += kept++ == 0 ? "" : ";";
        written += written_as;
    }
    if (!changed) {
        return false;
    }
    if (kept > 0) {
        text += "\x1B[";
        text += written;
        text += 'm';
    }
    return true;
}

}  // namespace

// The sequences libvterm 0.1.4 answers wrongly or not at all, and those it
// lacks, taken out and left as requests; false for any other.
bool take_request(OutputDecoder& decoder, char final_byte, std::string& text)
{
    constexpr std::string_view TAKEN_FINALS = "cn@Apm";
    HeldSequence held;
    if (TAKEN_FINALS.find(final_byte) == std::string_view::npos || !read_sequence(decoder.sequence, held)) {
        return false;
    }
    const bool plain = held.intermediates.empty();
    const long first = first_number(held.parameters, 0);
    if (final_byte == 'c' && plain && (held.leader == 0 || held.leader == '>' || held.leader == '=')) {
        // Another parameter than 0 asks nothing.
        if (first == 0) {
            add_answer(decoder, text,
                       held.leader == 0 ? PRIMARY_ATTRIBUTES
                                        : (held.leader == '>' ? SECONDARY_ATTRIBUTES : TERTIARY_ATTRIBUTES));
        }
        return true;
    }
    if (final_byte == 'n' && plain && (held.leader == 0 || held.leader == '?') && first == 6) {
        add_request(decoder, text, RequestKind::CURSOR_REPORT, 0, held.leader == '?');
        return true;
    }
    if ((final_byte == '@' || final_byte == 'A') && held.intermediates == " " && held.leader == 0) {
        add_request(decoder, text, final_byte == '@' ? RequestKind::SCROLL_LEFT : RequestKind::SCROLL_RIGHT,
                    std::max(first, 1L), false);
        return true;
    }
    if (final_byte == 'p' && held.intermediates == "$" && held.leader == '?' && first == KEYPAD_MODE) {
        add_answer(decoder, text, decoder.application_keypad ? "\x1B[?66;1$y" : "\x1B[?66;2$y");
        return true;
    }
    if (final_byte == 'm' && plain && held.leader == 0) {
        return write_rendition(held.parameters, text);
    }
    return false;
}

namespace {

// DECRC: the character sets as DECSC saved them, designated again where
// they differ (libvterm 0.1.4 restores the cursor and the pen only).
void restore_sets(OutputDecoder& decoder, std::string& text)
{
    constexpr char DESIGNATORS[] = {'(', ')', '*', '+'};
    constexpr std::string_view SHIFTS[] = {"\x0F", "\x0E", "\x1Bn", "\x1Bo"};
    const CharacterSets& saved = decoder.saved_sets;
    for (std::size_t set = 0; set < std::size(DESIGNATORS); ++set) {
        if (decoder.sets.designated[set] != saved.designated[set]) {
            text += ESCAPE;
            text += DESIGNATORS[set];
            text += saved.designated[set];
        }
    }
    if (decoder.sets.shifted != saved.shifted) {
        text += SHIFTS[saved.shifted];
    }
    decoder.sets = saved;
}

}  // namespace

// A control sequence passed on: the modes the filter follows.
void after_control_sequence(OutputDecoder& decoder, char final_byte, std::string& text)
{
    HeldSequence held;
    if ((final_byte != 'h' && final_byte != 'l' && final_byte != 'p') || !read_sequence(decoder.sequence, held)) {
        return;
    }
    if ((final_byte == 'h' || final_byte == 'l') && held.leader == '?' && held.intermediates.empty()) {
        const bool set = final_byte == 'h';
        std::string_view parameters = held.parameters;
        while (!parameters.empty()) {
            const long mode = number(next_parameter(parameters), 0);
            if (mode == KEYPAD_MODE) {
                // libvterm 0.1.4 knows the keypad mode by DECKPAM and DECKPNM only.
                decoder.application_keypad = set;
                text += set ? "\x1B=" : "\x1B>";
            } else if (mode == SAVE_CURSOR_MODE || mode == ALTERNATE_SAVING_CURSOR_MODE) {
                if (set) {
                    decoder.saved_sets = decoder.sets;
                } else {
                    restore_sets(decoder, text);
                }
            }
        }
    } else if (final_byte == 'p' && held.leader == 0 && held.intermediates == "!") {
        // DECSTR: the sets and the keypad as at the start.
        decoder.sets = CharacterSets{};
        decoder.application_keypad = false;
    }
}

// An escape sequence passed on (ESC, intermediates, `final_byte`): the
// character sets, their saving and the keypad mode.
void after_escape_sequence(OutputDecoder& decoder, char final_byte, std::string& text)
{
    const std::string_view held = decoder.sequence;
    if (held.size() == 2 && held[1] >= '(' && held[1] <= '+') {
        // The sets libvterm 0.1.4 knows: DEC's line drawing, British, ASCII.
        if (final_byte == '0' || final_byte == 'A' || final_byte == 'B') {
            decoder.sets.designated[held[1] - '('] = final_byte;
        }
        return;
    }
    if (held.size() != 1) {
        return;
    }
    switch (final_byte) {
    case '7': decoder.saved_sets = decoder.sets; break;
    case '8': restore_sets(decoder, text); break;
    case '=': decoder.application_keypad = true; break;
    case '>': decoder.application_keypad = false; break;
    case 'n': decoder.sets.shifted = 2; break;
    case 'o': decoder.sets.shifted = 3; break;
    case 'c':
        decoder.sets = CharacterSets{};
        decoder.saved_sets = CharacterSets{};
        decoder.application_keypad = false;
        break;
    default: break;
    }
}

void end_os_command(OutputDecoder& decoder, std::string_view terminator, const std::string& text)
{
    for (const long colour : {TEXT_COLOUR_QUERY, BACKGROUND_QUERY}) {
        if (decoder.sequence == std::to_string(colour) + ";?") {
            decoder.requests.push_back({text.size(), RequestKind::COLOUR_REPORT, colour, false, std::string(terminator)});
        }
    }
}
