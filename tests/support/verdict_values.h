// Values as the test run times show them in report lines, and as scripts
// write them in the correspondence file: read, compared and ordered for the
// verdict oracle.
#pragma once

#include <string>
#include <vector>

struct shown_value {
    enum kind_t {
        unreadable,   // no value form the run times write
        integer,      // 42, -7
        real,         // 1.5, 2.4, inf, nan
        character,    // 'a', '\0', '\x02' (its code as a char holds it)
        text,         // "abc"
        null,         // 0 for a pointer, (null), NIL
        address,      // <address>, address: some pointer that is not null
        nonil,        // NONIL: any pointer that is not null
        opaque,       // <value>: an object without a text form
        unbounded,    // "-": a range without that bound
    } kind = unreadable;
    __int128 whole = 0;       // integer and character
    long double number = 0;   // integer, character and real
    std::string chars;        // text
};

// A value as a report line shows it.
shown_value read_shown(const std::string &text);
// A value as a script writes it (a literal of the correspondence file's
// value texts); unreadable for anything but a plain literal.
shown_value read_literal(const std::string &text);

// Whether two shown values are equal as a check compares them: yes, no, or
// cannot tell (two addresses, an object, kinds no check compares; integers
// that differ by a power of two the width of int or long, which a check in
// one of those types takes for equal). `exact_reals`: real texts show every
// digit of their value (the scenario run times); else equal texts of reals
// cannot tell.
enum class judgement { yes, no, cannot_tell };
judgement same_values(const shown_value &a, const shown_value &b, bool exact_reals);
// Whether `v` lies within [low, high] (an unbounded side always holds).
judgement within(const shown_value &v, const shown_value &low, const shown_value &high, bool exact_reals);
// Whether a value the script wrote and a value the line shows are the same
// value: integers and characters by their values (a character by its
// signed or unsigned code), reals to the precision of a float, texts by
// their characters; cannot tell for anything else.
judgement written_as_shown(const shown_value &written, const shown_value &shown);

std::string describe(const shown_value &v);
