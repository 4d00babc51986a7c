// The links of INIT IN and EV IN lists to the variables a test has stated
// already (INIT IN WITH, EV IN WITH): the linked variable looked up in the
// test's index tree and the loop an EV IN list takes. The statements of the
// test and the variables an environment instantiates in it resolve their
// links alike.
#pragma once

#include "var_records.h"

#include <cstdint>
#include <string>

// A link of an INIT IN or EV IN list looked up in the test's index tree:
// 1 with the entry found, 0 when the link names no statement of the test.
int32_t test_link_lookup(const std::string &link, index_entry **found);

// An EV IN list's loop: the loop of the linked variable (VARLIEINC when it
// is unknown, VARLIENNB when its value count differs), or, without a link,
// the INIT IN list of the same variable with as many values (VAINIT_IN,
// with name). Nothing for options without an EV IN list.
void ev_in_link(value_options &options, const std::string &name);
