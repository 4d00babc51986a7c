// The links of INIT IN and EV IN lists to the variables of the test.
#include "var_links.h"

#include "index_trees.h"
#include "messages.h"
#include "ribbon.h"
#include "ut_library.h"
#include "value_scan.h"

// Scans the link text into a temporary index entry and searches the test's tree with it; the EV IN
// check then compares value counts and takes over the found variable's loops.
int32_t test_link_lookup(const std::string &link, index_entry **found)
{
    ut_var_state &v = ut_lib().variables;
    std::string scan = link;
    index_entry *entry = nullptr;
    value_list_scan(scan, &entry, v.test_ribbon);
    const std::string name = entry && entry->name ? ribbon_text(entry->name, v.test_ribbon) : std::string();
    const int32_t ok =
        entry && env_var_lookup(entry, name.c_str(), v.test_ribbon, v.test_tree, v.test_ribbon, found, nullptr, 1);
    // The scanned entry is only the search key, so it is released once the lookup has read it.
    value_list_free(&entry);
    return ok;
}

void ev_in_link(value_options &o, const std::string &name)
{
    if (!o.ev_in)
        return;
    if (!o.ev_link_text.empty()) {
        index_entry *found = nullptr;
        if (!test_link_lookup(o.ev_link_text, &found))
            emit_error_c("VARLIEINC", o.ev_link_text.c_str());
        else if (found && o.ev_in_count == found->value_count) {
            o.ev_link_loop[0] = found->loop_a;
            o.ev_link_loop[1] = found->loop_b;
        } else {
            // Reached when 3 linked values meet 4 EV values, and also when the lookup succeeds but
            // leaves no entry.
            emit_error_c("VARLIENNB", o.ev_link_text.c_str());
        }
    } else if (!o.init_in || o.init_count != o.ev_in_count) {
        // Without a link, 3 INIT values against 2 EV values end here; ev_link_loop stays
        // untouched.
        emit_error_c("VAINIT_IN", name.c_str());
    }
}
