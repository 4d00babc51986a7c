// Variable references cut at their index ranges, and bracketed value lists
// cut into their elements.
#include "expr_parse.h"

#include "messages.h"
#include "quoting.h"
#include "textutil.h"

#include <cstring>
#include <vector>

namespace {

// Cuts texts at separators that lie outside nested brackets. parse_variable_reference calls
// split_range_reference repeatedly, feeding rest and more from one cut into the next, and links
// one part per range plus a last part without bounds. split_index_range makes a similar cut in a
// single forward pass. For value lists, list_elements_split records the elements and their
// separator positions once, and NEW_ELEMENT uses these positions to fetch an element by number.
std::string compressed(const char *text)
{
    std::vector<char> out(std::strlen(text) + 2);
    str_compress_unquoted(text, out.data(), 6);
    return out.data();
}

} // namespace

int32_t split_range_reference(const char *text, std::string &name, std::string &low, std::string &high,
                              std::string &rest, int32_t &more)
{
    const std::string t = compressed(text ? text : "");
    name = t;
    low.clear();
    high.clear();
    rest.clear();
    // On entry, more tells that the text continues a bracket opened in an earlier cut and so
    // begins at a ','. Without any range the function succeeds with the whole text as name and
    // empty bounds.
    const size_t start = t.find(more ? ',' : '[');
    if (start == std::string::npos)
        return 1;
    const size_t dots = t.find("..", start);
    if (dots == std::string::npos)
        return 1;
    const size_t bracket = t.find(']', dots + 2);
    if (bracket == std::string::npos)
        return 1;
    // The opening: the nearest ',', '[' or '(' before the dots outside
    // nested brackets and parentheses.
    size_t opening = std::string::npos;
    // Scanning backwards, a closing sign enters a nested group and an opening one leaves it. In
    // "a[f(1,2)..5]" the comma inside f(...) is skipped and the '[' is found, so low is "f(1,2)";
    // in "a[4,1..3]" the comma is the opening and name is "a[4,".
    int32_t nested = 0;
    for (size_t k = dots; k-- > 0;) {
        const char c = t[k];
        if (c == ')' || c == ']') {
            ++nested;
        } else if (c == '(' || c == '[') {
            if (nested == 0) {
                opening = k;
                break;
            }
            --nested;
        } else if (c == ',' && nested == 0) {
            opening = k;
            break;
        }
    }
    if (opening == std::string::npos)
        return 0;
    // The closing: the first ',' or ')' after the dots outside nested ones,
    // else the bracket.
    size_t closing = bracket;
    nested = 0;
    // Commas inside a call do not end the bound: for "a[1..f(2,3)]" high is "f(2,3)".
    for (size_t k = dots + 2; k < bracket; ++k) {
        const char c = t[k];
        if (c == '(' || c == '[') {
            ++nested;
        } else if (c == ')' || c == ']') {
            if (nested == 0) {
                closing = k;
                break;
            }
            --nested;
        } else if (c == ',' && nested == 0) {
            closing = k;
            break;
        }
    }
    more = t[closing] == ',' ? 1 : 0;
    const char open = t[opening];
    const char close = t[closing];
    // A range opened by '(' must end at ')'; one opened by '[' or ',' must end at ',' or ']'.
    if (open == '(' ? close != ')' : (close != ',' && close != ']'))
        return 0;
    name = t.substr(0, opening + 1);
    low = t.substr(opening + 1, dots - opening - 1);
    high = t.substr(dots + 2, closing - dots - 2);
    // The closing sign stays at the front of rest, so that the next cut begins with it and no
    // character of the reference is lost. A missing bound, as in "a[..3]", is a failure.
    rest = t.substr(closing);
    return !low.empty() && !high.empty();
}

int32_t parse_variable_reference(const char *reference, qualified_name_part *&head)
{
    head = new qualified_name_part();
    qualified_name_part *part = head;
    int32_t more = 0;
    std::string rest;
    std::string text = reference ? reference : "";
    // For "a[1..3,2..5].b" the parts are "a[" with 1 and 3, "," with 2 and 5, and "].b" without
    // bounds. Each rest starts behind the dots just used, so the text shrinks and the loop ends.
    for (;;) {
        if (!split_range_reference(text.c_str(), part->name, part->low, part->high, rest, more)) {
            emit_error_c("NOMVARINC", reference ? reference : "");
            return 0;
        }
        if (part->low.empty())
            return 1;
        part->indexed = 1;
        part->range = 1;
        part->next = new qualified_name_part();
        part = part->next;
        text = rest;
    }
}

int32_t split_index_range(const char *text, std::string &prefix, std::string &low, std::string &high,
                          std::string &rest, int32_t &more)
{
    // States: 0 before the opening, 1 in the low bound, 2 in the high bound.
    const std::string t = text ? text : "";
    prefix.clear();
    low.clear();
    high.clear();
    rest.clear();
    int32_t state = 0;
    int32_t nested = 0;
    size_t mark = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        switch (state) {
        case 0:
            // A ',' opens an index only when the caller says that the text continues an earlier
            // bracket.
            if (c == '[' || (more && c == ',')) {
                prefix = t.substr(0, k + 1);
                mark = k + 1;
                state = 1;
            }
            break;
        case 1:
            if (c == '(' || c == '[') {
                ++nested;
            } else if ((c == ')' || c == ']') && nested > 0) {
                --nested;
            } else if (nested == 0 && c == '.' && k + 1 < t.size() && t[k + 1] == '.') {
                low = str_trimmed(t.substr(mark, k - mark));
                mark = k + 2;
                // Steps over the second dot, which would otherwise become the first character of
                // the high bound.
                ++k;
                state = 2;
            } else if (nested == 0 && (c == ',' || c == ']')) {
                // An index without range: look on from here.
                prefix = t.substr(0, k + 1);
                mark = k + 1;
                // After ']' the search starts again for a later bracket: "a[1].b[2..3]" gives the
                // prefix "a[1].b[". After ',' the next index of the same bracket is tried.
                if (c == ']')
                    state = 0;
            }
            break;
        default:
            if (c == '(' || c == '[') {
                ++nested;
            } else if ((c == ')' || c == ']') && nested > 0) {
                --nested;
            } else if (nested == 0 && (c == ',' || c == ']')) {
                high = str_trimmed(t.substr(mark, k - mark));
                rest = t.substr(k);
                more = c == ',' ? 1 : 0;
                return !low.empty() && !high.empty();
            }
            break;
        }
    }
    // No range was found, so the whole text is the prefix and the bounds are empty. Only a range
    // that was begun but never closed, such as "a[1..3", ends with 0.
    if (state != 0 && state != 2) {
        prefix = t;
        return 1;
    }
    if (state == 0) {
        prefix = t;
        return 1;
    }
    return 0;
}

// The list returned is allocated here and belongs to the caller, who releases it with
// free_and_clear.
value_list_elements *list_elements_split(const char *value, int32_t quoting_language)
{
    auto *list = new value_list_elements();
    const std::string t = str_trimmed(value ? value : "");
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') {
        list->text = t;
        list->marks.assign(t.size(), ' ');
        list->count = -1;
        return list;
    }
    // Top-level commas of the inner text, outside quotes ("...", '...',
    // %...%) and brackets, in one pass.
    const std::string inner = t.substr(1, t.size() - 2);
    const bool escapes = quoting_language == 3 || quoting_language == 6;
    std::vector<char> stack;
    size_t start = 0;
    list->count = 0;
    auto add = [&](size_t end) {
        list->text += str_trimmed(inner.substr(start, end - start));
        // Pads marks to the length of text, so that the 'Z' falls under the separator. "[a,
        // 'b,c']" gives the text "a,'b,c',", separators at 1 and 7 and a count of 2.
        list->marks.append(list->text.size() - list->marks.size(), ' ');
        list->ends.push_back(list->text.size());
        list->text += ',';
        list->marks += 'Z';
        ++list->count;
        start = end + 1;
    };
    for (size_t k = 0; k < inner.size(); ++k) {
        const char c = inner[k];
        const char top = stack.empty() ? 0 : stack.back();
        if (top == '"' || top == '\'' || top == '%') {
            if (c == top)
                stack.pop_back();
            else if (escapes && c == '\\' && k + 1 < inner.size())
                ++k;
        } else if (c == '"' || c == '\'' || c == '%') {
            stack.push_back(c);
        } else if (c == '(' || c == '[' || c == '{') {
            stack.push_back(c);
        } else if ((c == ')' && top == '(') || (c == ']' && top == '[') || (c == '}' && top == '{')) {
            stack.pop_back();
        } else if (c == ',' && stack.empty()) {
            add(k);
        }
    }
    // The last element has no comma behind it and is added here. This also gives "[]" one empty
    // element, so a bracketed list has a count of at least 1.
    add(inner.size());
    if (!stack.empty())
        emit_error_c("ERRPARENT", t.c_str());
    list->marks += 'Z';
    return list;
}

int32_t NEW_ELEMENT(const value_list_elements *list, int32_t n, std::string &out)
{
    if (!list)
        emit_internal_cleanup("ERRINTFCT", "NEW_ELEMENT");
    if (list->count < 0) {
        out = list->text;
        return 1;
    }
    auto element = [&](int32_t k) {
        // Element k starts one past the separator of element k-1. With separators at 1 and 7,
        // element 2 begins at 2 and is 5 characters long.
        const size_t begin = k == 1 ? 0 : list->ends[size_t(k - 2)] + 1;
        return str_trimmed(list->text.substr(begin, list->ends[size_t(k - 1)] - begin));
    };
    if (n > list->count) {
        // Rebuilds the list for the message, leaving out the ',' that follows the last element.
        const std::string shown = "[" + list->text.substr(0, list->text.size() - 1) + "]";
        emit_error_c("ELEMLISTE", shown.c_str());
        out = element(list->count);
        return 0;
    }
    // Numbers below 1 give the first element, without a message.
    out = element(n < 1 ? 1 : n);
    return 1;
}

void free_and_clear(value_list_elements *&list)
{
    // Deleting a null pointer does nothing, and the pointer is cleared afterwards, so a repeated
    // call has no effect.
    delete list;
    list = nullptr;
}
