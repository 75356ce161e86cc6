// The output filter's part for the sequences it reads whole and acts on:
// the requests libvterm 0.1.4 answers wrongly or not at all, or lacks, are
// taken out and left for the screen at their place (TerminalRequest); SGR 8
// and 28 become the fonts that stand for concealed and not; and the modes
// libvterm 0.1.4 does not keep, or keeps where nothing reads them, are
// followed: the character sets that DECSC saves, and the keypad's.
#pragma once

#include <string>
#include <string_view>

#include "host/console/output_decoder.h"

// The control sequence held in decoder.sequence, ended by `final_byte`:
// true when it is taken (what it means is in `text` or the requests), false
// when it goes on to libvterm as it is.
bool take_request(OutputDecoder& decoder, char final_byte, std::string& text);
// After a control sequence or an escape sequence that went on: the modes it
// sets, and what libvterm needs to follow them, in `text`.
void after_control_sequence(OutputDecoder& decoder, char final_byte, std::string& text);
void after_escape_sequence(OutputDecoder& decoder, char final_byte, std::string& text);
// The end of an operating system command whose start is held in
// decoder.sequence, ended by `terminator`: a colour query is left as a
// request, answered with the same terminator.
void end_os_command(OutputDecoder& decoder, std::string_view terminator, const std::string& text);
