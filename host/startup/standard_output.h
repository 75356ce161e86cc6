// The start-up's standard output: ISO-8859-1 text, as the program writes
// it, shown in the terminal's own encoding; and whether it all got out.
#pragma once

// When standard output is a terminal whose locale's character set is not
// ISO-8859-1, what is written to it is converted from ISO-8859-1 to that set
// (so "für" reads "für" in a UTF-8 terminal). Files and pipes get the bytes
// unchanged.
void set_up_standard_output();

// Flushes standard output; false, with a line on standard error that says
// why, when something written to it could not be written.
bool finish_standard_output();
