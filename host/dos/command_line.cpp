/*
 * Turns one line of text into words and redirections, without opening or starting anything. The
 * line is first split into words that remember whether they began with a quote; each unquoted word
 * starting with ">" or "<" then goes to the redirection reader, and the rest become the command
 * and its arguments. A failure travels back as its reason, with an empty text meaning success, and
 * the first reason ends the work. A console target's fields are read by the same geometry parser
 * that other code can call directly.
 */
#include "host/dos/command_line.h"

#include <cstddef>

namespace {

// `quoted` outlives the quotes themselves, which are stripped from `text`: it is what keeps a
// quoted ">x" an argument instead of a redirection.
struct Word {
    std::string text;
    bool quoted;
};

bool is_separator(char c)
{
    // Through unsigned char, because where char is signed the bytes from 0x80 up would be negative
    // and would split UTF-8 names.
    return static_cast<unsigned char>(c) <= 0x20;
}

// `upper` must already be in capitals, as only `text` is folded; just a to z are, whatever the
// locale.
bool equals_ignoring_case(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

// A coordinate or size: decimal digits only, and no larger than any screen.
bool read_number(std::string_view text, int& value)
{
    constexpr int LARGEST = 100000;
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so `value` never passes 1000009 and cannot overflow however
        // long the field is. On failure it keeps what was read so far.
        if (value > LARGEST) {
            return false;
        }
    }
    return true;
}

// Inside quotes an asterisk takes the next character literally; *N is a line
// feed and *E an escape. Returns false when the closing quote is missing.
bool read_quoted(std::string_view line, std::size_t& pos, std::string& text)
{
    ++pos;   // the opening quote
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // The asterisk and its character are consumed together, so *" adds a quote without closing
        // the word and ** adds one asterisk. An asterisk as the line's last character leaves the
        // quote open.
        if (c == '*') {
            if (pos + 1 >= line.size()) {
                return false;
            }
            const char next = line[pos + 1];
            if (next == 'N' || next == 'n') {
                text += '\n';
            } else if (next == 'E' || next == 'e') {
                text += '\x1B';
            } else {
                text += next;
            }
            pos += 2;
            continue;
        }
        text += c;
        ++pos;
    }
    return false;
}

// Splits the line into words; returns the reason when it cannot be split.
std::string split_words(std::string_view line, std::vector<Word>& words)
{
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && is_separator(line[pos])) {
            // Line feeds count as separators, so one that ends an unquoted word is met here on the
            // next round; even a trailing one refuses the line.
            if (line[pos] == '\n') {
                return "a line feed outside quotes would start a second command";
            }
            ++pos;
        }
        if (pos >= line.size()) {
            return {};
        }
        Word word{{}, line[pos] == '"'};
        if (word.quoted) {
            if (!read_quoted(line, pos, word.text)) {
                return "a quote is not closed";
            }
        } else {
            while (pos < line.size() && !is_separator(line[pos])) {
                word.text += line[pos];
                ++pos;
            }
        }
        // A word is never empty unless it was quoted, which lets later code look at the first
        // character of an unquoted one. A closing quote ends its word: "a"b gives two words, a and
        // b.
        words.push_back(std::move(word));
    }
}

// NIL: must be the whole target, while CON: is only a prefix whose remainder is the geometry;
// anything else is taken as a file name, unchecked.
std::string read_target(std::string_view target, Redirection& redirection)
{
    if (target.empty()) {
        return "a redirection has no target";
    }
    if (equals_ignoring_case(target, "NIL:")) {
        redirection.kind = TargetKind::NIL;
        return {};
    }
    if (target.size() >= 4 && equals_ignoring_case(target.substr(0, 4), "CON:")) {
        redirection.kind = TargetKind::CONSOLE;
        return parse_console_geometry(target.substr(4), redirection.console);
    }
    redirection.kind = TargetKind::NAMED_FILE;
    redirection.file = std::string(target);
    return {};
}

// An unquoted word that begins with ">", ">>" or "<" redirects a stream.
std::string read_redirection(const std::string& word, CommandLine& command)
{
    const bool input = word[0] == '<';
    Redirection& redirection = input ? command.input : command.output;
    // A kind other than NONE shows that this stream was redirected earlier in the line.
    if (redirection.kind != TargetKind::NONE) {
        return input ? "more than one input redirection" : "more than one output redirection";
    }
    std::string_view target(word);
    target.remove_prefix(1);
    // With ">>log" the first ">" is already gone, the second sets `append`, and "log" is left as
    // the target. Input has no doubled form: "<<x" names the file "<x".
    if (!input && !target.empty() && target[0] == '>') {
        redirection.append = true;
        target.remove_prefix(1);
    }
    const std::string error = read_target(target, redirection);
    if (error.empty() && input && redirection.kind == TargetKind::CONSOLE) {
        return "input from a console window is not supported";
    }
    return error;
}

}  // namespace

CommandLine parse_command_line(std::string_view line)
{
    CommandLine command;
    std::vector<Word> words;
    command.error = split_words(line, words);
    // A failed split may leave words behind; the check at the top of the loop keeps them from
    // being interpreted and keeps the first reason from being overwritten.
    for (const Word& word : words) {
        if (!command.error.empty()) {
            break;
        }
        if (!word.quoted && (word.text[0] == '>' || word.text[0] == '<')) {
            command.error = read_redirection(word.text, command);
        } else {
            command.words.push_back(word.text);
        }
    }
    // Redirections alone do not make a command: ">NIL:" ends here.
    if (command.error.empty() && command.words.empty()) {
        command.error = "there is no command";
    }
    // A line with an error carries nothing else, so a half-read geometry or an earlier valid
    // redirection cannot be acted on.
    if (!command.error.empty()) {
        command.words.clear();
        command.input = {};
        command.output = {};
    }
    return command;
}

// Writes into `geometry` as it goes, so after a failure some fields may already be changed. For
// "0/20/640/200/Log/wait" the six parts give left 0, top 20, width 640, height 200, title "Log"
// and `wait` set.
std::string parse_console_geometry(std::string_view fields, ConsoleGeometry& geometry)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = fields.find('/', start);
        // The text after the last slash is a part too, even when empty, so empty `fields` yield
        // one part and fail the count below.
        parts.push_back(fields.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    if (parts.size() < 4) {
        return "a console window needs CON:left/top/width/height/title";
    }
    int* const numbers[] = {&geometry.left, &geometry.top, &geometry.width, &geometry.height};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!read_number(parts[i], *numbers[i])) {
            return "a console window's position and size must be whole numbers";
        }
    }
    if (geometry.width == 0 || geometry.height == 0) {
        return "a console window cannot be empty";
    }
    // The title is optional and ends at the next slash, so it cannot contain one.
    if (parts.size() > 4) {
        geometry.title = std::string(parts[4]);
    }
    // The platform's other options shape the window's frame; here they mean nothing.
    for (std::size_t i = 5; i < parts.size(); ++i) {
        geometry.wait = geometry.wait || equals_ignoring_case(parts[i], "WAIT");
    }
    return {};
}
