/*
 * Parses the raw line first, then converts its whole text and the parsed parts one by one, so
 * `parsed` keeps its ISO-8859-1 bytes beside the UTF-8 copies.
 */
#include "host/dos/line_record.h"

#include "host/text/utf8.h"

LineRecord read_line_record(const char* line)
{
    LineRecord record;
    record.parsed = parse_command_line(line);
    record.text = latin1_to_utf8(line);
    for (const std::string& word : record.parsed.words) {
        record.words.push_back(latin1_to_utf8(word));
    }
    record.console_title = latin1_to_utf8(record.parsed.output.console.title);
    record.input_file = latin1_to_utf8(record.parsed.input.file);
    record.output_file = latin1_to_utf8(record.parsed.output.file);
    return record;
}
