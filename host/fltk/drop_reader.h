// Drops (XDND) onto the process's windows, read by read_selection. FLTK's
// own handling of a drop reads the dropped text with its selection code,
// which overruns on a text sent incrementally without its size; here the
// drop message itself is taken before FLTK sees it, the widget under the
// pointer is asked as FLTK would ask it (FL_DND_RELEASE), and the text is
// read with a cap. The source is told the drop is finished once the read
// has ended, drained to its end, whether the widget took it or not.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdio>
#include <vector>

#include "host/fltk/selection_reader.h"
#include "host/report.h"

struct DropWish {
    Atom type;            // one of the types the source offers
    std::size_t cap;      // the bytes kept at most
    double answer_seconds = SELECTION_ANSWER_SECONDS;   // the source's time to answer
};

// A widget that reads its drops itself; any other widget that takes a
// drop gets the first bytes of its text in an FL_PASTE, as from FLTK.
class DropTarget {
public:
    // What to read of a drop offered as `offered`; false refuses the drop.
    virtual bool wish_drop(const std::vector<Atom>& offered, DropWish& wish) = 0;
    // The read has ended (`read.bytes` is the text kept); true when the
    // drop was taken. Not called when the widget went away meanwhile.
    virtual bool take_drop(const SelectionBytes& read) = 0;

protected:
    ~DropTarget() = default;
};

// Says on standard error why a drop was not taken. In the header, so that
// what a field takes of a drop is tested without the reader.
inline void say_nothing_dropped(const char* why)
{
    report(std::string("nothing dropped: ") + why);
}

// From now on every drop onto the process's windows is read this way.
// Called again, it changes nothing.
void read_drops();

// The first of the atoms named in `names` (null-terminated, in order of
// preference) that `offered` holds; None when it holds none of them.
Atom first_offered(const std::vector<Atom>& offered, const char* const* names);

// The text types a drop is read as, in order of preference: UTF-8 first,
// then ISO-8859-1 (STRING), a file manager's URI list last.
extern const char* const DROP_TEXT_TYPES[];
