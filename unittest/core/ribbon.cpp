// The character ribbon: pages of 1000 bytes, directories of 1000 pages,
// descriptors by length class, and a hash index so that interning a text
// costs its length.
#include "ribbon.h"

#include "messages.h"
#include "sysio.h"
#include "ut_library.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Does not return, so the callers below need no error path after it: code that follows a check can
// rely on the checked condition. It serves for offsets without a page, null arguments and
// exhausted offsets alike.
[[noreturn]] void ribbon_overflow()
{
    emit_internal_cleanup("DEBORUBAN", "");
}

[[noreturn]] void ribbon_missing()
{
    emit_internal_cleanup("RUBNOTINI", "");
}

uint32_t text_hash(std::string_view text)
{
    // The 32-bit FNV-1a hash, in wrapping unsigned arithmetic. Reading the bytes as unsigned char
    // keeps the result the same whether plain char is signed or not.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Each length has a class of its own up to RIBBON_CLASSES - 2; all longer texts share the last
// class. That is why the ordering of a class must also look at lengths.
int32_t length_class(int32_t length)
{
    return length < RIBBON_CLASSES - 1 ? length : RIBBON_CLASSES - 1;
}

// The page that holds an offset, created when asked (and its directory).
char *page_for(ribbon *store, int32_t offset, bool create)
{
    // With pages of 1000 bytes and directories of 1000 pages, offset 2345678 is in directory 2,
    // page 345, at byte 678.
    const size_t dir = size_t(offset) / RIBBON_DIRECTORY_SPAN;
    if (dir >= store->directories.size()) {
        if (!create)
            ribbon_overflow();
        while (store->directories.size() <= dir) {
            // Zeroed memory is required, since a null page pointer is what marks a page as not yet
            // allocated. The directories are both chained and held in a vector, and the vector
            // gives access by number.
            auto *d = static_cast<ribbon_directory *>(mem_calloc(1, sizeof(ribbon_directory)));
            if (store->directories.empty())
                store->directory = d;
            else
                store->directories.back()->next = d;
            store->directories.push_back(d);
        }
    }
    ribbon_directory *d = store->directories[dir];
    const int32_t page = (offset % RIBBON_DIRECTORY_SPAN) / RIBBON_PAGE_SIZE;
    if (!d->pages[page]) {
        if (!create)
            ribbon_overflow();
        d->pages[page] = static_cast<char *>(mem_malloc(RIBBON_PAGE_SIZE));
    }
    return d->pages[page];
}

const char *page_at(const ribbon *store, int32_t offset)
{
    const size_t dir = size_t(offset) / RIBBON_DIRECTORY_SPAN;
    // The sign test covers the negative offsets, whose conversion to size_t on the line above is
    // not a usable directory number.
    if (offset < 0 || dir >= store->directories.size())
        ribbon_overflow();
    const char *page = store->directories[dir]->pages[(offset % RIBBON_DIRECTORY_SPAN) / RIBBON_PAGE_SIZE];
    if (!page)
        ribbon_overflow();
    return page;
}

// Calls visit(bytes, count) for the stored bytes [start, start + length) one
// page piece at a time; stops when visit returns false.
template <class Visit> void for_each_piece(const ribbon *store, int32_t start, int32_t length, Visit visit)
{
    int32_t offset = start;
    int32_t left = length;
    while (left > 0) {
        const char *page = page_at(store, offset);
        const int32_t in_page = offset % RIBBON_PAGE_SIZE;
        // A piece ends at the page boundary or at the end of the range. With pages of 1000 bytes,
        // 10 bytes from offset 995 are visited as 5 and then 5 from the next page. A zero length
        // visits nothing.
        const int32_t n = std::min(left, RIBBON_PAGE_SIZE - in_page);
        if (!visit(page + in_page, n))
            return;
        offset += n;
        left -= n;
    }
}

bool stored_equal(const ribbon *store, const ribbon_desc *desc, std::string_view text)
{
    // Equal lengths are checked first, which also keeps the memcmp below from reading past the end
    // of the text.
    if (desc->length != int32_t(text.size()))
        return false;
    bool equal = true;
    size_t pos = 0;
    for_each_piece(store, desc->start, desc->length, [&](const char *bytes, int32_t n) {
        equal = memcmp(bytes, text.data() + pos, size_t(n)) == 0;
        pos += size_t(n);
        return equal;
    });
    return equal;
}

// The caller must have checked that the new total fits in an int32_t. The total length is advanced
// after each piece, so it doubles as the write position and leads the next round to a fresh page.
void append_text(ribbon *store, std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const int32_t offset = store->total_length;
        char *page = page_for(store, offset, true);
        const int32_t in_page = offset % RIBBON_PAGE_SIZE;
        const size_t n = std::min(text.size() - pos, size_t(RIBBON_PAGE_SIZE - in_page));
        memcpy(page + in_page, text.data() + pos, n);
        pos += n;
        store->total_length += int32_t(n);
    }
}

size_t index_slot(const ribbon *store, uint32_t hash)
{
    // The mask replaces a modulo and works only for a power of two, which holds because the index
    // starts at 1024 slots and only doubles. The index must not be empty.
    return size_t(hash) & (store->index.size() - 1);
}

// Does not look for duplicates; ribbon_store searches first.
void index_insert(ribbon *store, ribbon_desc *desc)
{
    // Keeps the index at most half full, so the probing loops always meet a null slot and end.
    // With 1024 slots the 512th descriptor still fits, and the 513th doubles the index to 2048. An
    // empty index is allocated here too.
    if (size_t(store->index_count + 1) * 2 > store->index.size()) {
        std::vector<ribbon_desc *> old;
        old.swap(store->index);
        store->index.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
        for (ribbon_desc *d : old)
            if (d) {
                // Slots depend on the index size, so each descriptor is placed anew. The hash kept
                // in the descriptor spares reading the text again.
                size_t s = index_slot(store, d->hash);
                while (store->index[s])
                    s = (s + 1) & (store->index.size() - 1);
                store->index[s] = d;
            }
    }
    size_t s = index_slot(store, desc->hash);
    while (store->index[s])
        s = (s + 1) & (store->index.size() - 1);
    store->index[s] = desc;
    ++store->index_count;
}

ribbon_desc *index_find(const ribbon *store, std::string_view text, uint32_t hash)
{
    if (store->index.empty())
        return nullptr;
    // A null slot proves the text absent: descriptors are never removed singly, so no gap can open
    // in the middle of a probe run. Comparing hashes first avoids most reads of the pages.
    for (size_t s = index_slot(store, hash); store->index[s]; s = (s + 1) & (store->index.size() - 1)) {
        ribbon_desc *d = store->index[s];
        if (d->hash == hash && stored_equal(store, d, text))
            return d;
    }
    return nullptr;
}

// Text order: bytes as signed values, the first difference decides, a
// prefix comes first. -1, 0 or 1 as a is before, equal to or after b.
int32_t text_order(std::string_view a, std::string_view b)
{
    const size_t m = std::min(a.size(), b.size());
    for (size_t i = 0; i < m; ++i) {
        const signed char x = static_cast<signed char>(a[i]);
        const signed char y = static_cast<signed char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The result places the text relative to the stored name: 1 when the text is after it, -1 when
// before. A missing descriptor or ribbon counts as the text being after. Characters that "same"
// accepts are treated as equal.
template <class Same>
int32_t compare_with(const ribbon_desc *desc, std::string_view text, const ribbon *store, bool empty_is_after, Same same)
{
    if (!desc || !store)
        return 1;
    const size_t m = std::min(text.size(), size_t(desc->length));
    // m is 0 as soon as either side is empty, so in this mode even two empty texts do not compare
    // equal.
    if (empty_is_after && m == 0)
        return 1;
    int32_t result = 0;
    size_t pos = 0;
    for_each_piece(store, desc->start, int32_t(m), [&](const char *bytes, int32_t n) {
        for (int32_t i = 0; i < n; ++i, ++pos) {
            const char t = text[pos];
            const char s = bytes[i];
            if (t == s || same(t, s))
                continue;
            result = static_cast<signed char>(t) < static_cast<signed char>(s) ? -1 : 1;
            return false;
        }
        return true;
    });
    if (result)
        return result;
    // The common part is equal, so the longer one is after: text ABC against stored AB gives 1,
    // and text A gives -1.
    if (text.size() > m)
        return 1;
    if (size_t(desc->length) > m)
        return -1;
    return 0;
}

} // namespace

// Returns the pointer itself by reference, so that ribbon_store can create the default ribbon in
// place. Until then it may be null, which ribbon_lookup answers with no descriptor.
ribbon *&default_ribbon()
{
    return ut_lib().names.default_ribbon;
}

ribbon_desc *ribbon_lookup(std::string_view text, const ribbon *store)
{
    return store ? index_find(store, text, text_hash(text)) : nullptr;
}

// Interns the text: a text already stored returns its existing descriptor and adds no bytes, so
// within one ribbon equal texts share one descriptor. An empty text gets a descriptor of length 0.
ribbon_desc *ribbon_store(std::string_view text, ribbon *&reference)
{
    if (!reference)
        reference = new ribbon{};
    ribbon *store = reference;
    const uint32_t hash = text_hash(text);
    if (ribbon_desc *found = index_find(store, text, hash))
        return found;
    // Tested before anything is allocated or written. It keeps each start and end offset within an
    // int32_t; the subtraction form cannot itself overflow.
    if (text.size() > size_t(INT32_MAX - store->total_length))
        ribbon_overflow();
    auto *desc = static_cast<ribbon_desc *>(mem_malloc(sizeof(ribbon_desc)));
    desc->next = nullptr;
    // Must be read before append_text, which moves the total length past the new text.
    desc->start = store->total_length;
    desc->length = int32_t(text.size());
    desc->hash = hash;
    append_text(store, text);
    const int32_t k = length_class(desc->length);
    std::vector<ribbon_desc *> &members = store->class_members[k];
    // A class stays in order while texts come in order: the new one after
    // the last is then all it takes.
    if (store->ordered[k] || members.empty()) {
        bool in_order = members.empty();
        if (!in_order) {
            ribbon_desc *last = members.back();
            // Class order is longer texts first, then text order among equal lengths. Lengths can
            // differ only in the last class.
            if (last->length != desc->length)
                in_order = last->length > desc->length;
            else
                in_order = compare_with(last, text, store, false, [](char, char) { return false; }) > 0;
        }
        if (in_order) {
            if (members.empty())
                store->heads[k] = desc;
            else
                members.back()->next = desc;
        }
        // When the new text is out of order it is not linked, and the chain stays incomplete until
        // ribbon_class_head rebuilds it. Later stores in that class then skip the comparison, so a
        // run of unordered texts costs no sorting.
        store->ordered[k] = in_order;
    }
    members.push_back(desc);
    index_insert(store, desc);
    return desc;
}

ribbon_desc *ribbon_store_default(std::string_view text)
{
    return ribbon_store(text, default_ribbon());
}

// The way to get a class in order: it sorts only if an earlier store broke the order. Reading the
// heads or next links directly may miss members. A null ribbon or a class out of range gives none.
ribbon_desc *ribbon_class_head(ribbon *store, int32_t length_class)
{
    if (!store || length_class < 0 || length_class >= RIBBON_CLASSES)
        return nullptr;
    std::vector<ribbon_desc *> &members = store->class_members[length_class];
    if (!store->ordered[length_class] && !members.empty()) {
        // The texts are copied out once, so that the sort does not walk the pages at each
        // comparison.
        std::vector<std::pair<std::string, ribbon_desc *>> keyed;
        keyed.reserve(members.size());
        for (ribbon_desc *d : members)
            keyed.emplace_back(ribbon_text(d, store), d);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            if (a.first.size() != b.first.size())
                return a.first.size() > b.first.size();
            // Must stay the same signed-byte order as compare_with, because ribbon_store uses that
            // one to decide whether a new text still follows the last member.
            return text_order(a.first, b.first) < 0;
        });
        for (size_t i = 0; i < keyed.size(); ++i) {
            members[i] = keyed[i].second;
            members[i]->next = i + 1 < keyed.size() ? keyed[i + 1].second : nullptr;
        }
        store->heads[length_class] = members.front();
        store->ordered[length_class] = true;
    }
    return store->heads[length_class];
}

// The buffer must have room for the length plus one, for the final zero. The returned length does
// not count that zero.
int32_t ribbon_extract(const ribbon_desc *desc, char *buffer, const ribbon *store)
{
    // Done before the argument check, so the buffer already holds an empty string if the overflow
    // exit is taken.
    if (buffer)
        buffer[0] = '\0';
    if (!desc || !store || !buffer)
        ribbon_overflow();
    size_t pos = 0;
    for_each_piece(store, desc->start, desc->length, [&](const char *bytes, int32_t n) {
        memcpy(buffer + pos, bytes, size_t(n));
        pos += size_t(n);
        return true;
    });
    buffer[pos] = '\0';
    return desc->length;
}

int32_t ribbon_extract_default(const ribbon_desc *desc, char *buffer)
{
    return ribbon_extract(desc, buffer, default_ribbon());
}

std::string ribbon_text(const ribbon_desc *desc, const ribbon *store)
{
    if (!desc || !store)
        ribbon_overflow();
    std::string out;
    out.reserve(size_t(desc->length));
    for_each_piece(store, desc->start, desc->length, [&](const char *bytes, int32_t n) {
        out.append(bytes, size_t(n));
        return true;
    });
    return out;
}

std::string ribbon_text_default(const ribbon_desc *desc)
{
    return ribbon_text(desc, default_ribbon());
}

// The block passes to the caller, who releases it with mem_free. With a null out it is freed here
// and only the end offset is delivered, both through end and as the result: start 40 and length 5
// give 45.
int32_t ribbon_text_alloc(const ribbon_desc *desc, char **out, const ribbon *store, int32_t *end)
{
    if (!desc || !store)
        ribbon_overflow();
    // Widened before adding one, so that the largest int32_t length does not overflow.
    char *block = static_cast<char *>(mem_calloc(uint64_t(desc->length) + 1, 1));
    ribbon_extract(desc, block, store);
    if (out)
        *out = block;
    else
        mem_free(block);
    const int32_t past = desc->start + desc->length;
    if (end)
        *end = past;
    return past;
}

int32_t ribbon_compare(const ribbon_desc *desc, std::string_view text, const ribbon *store)
{
    return compare_with(desc, text, store, false, [](char, char) { return false; });
}

int32_t ribbon_compare_default(const ribbon_desc *desc, std::string_view text)
{
    return ribbon_compare(desc, text, default_ribbon());
}

// Round and square brackets of the same direction are equal here, so text T[1] matches stored
// T(1), but an opening one never matches a closing one.
int32_t ribbon_compare_brackets(const ribbon_desc *desc, std::string_view text, const ribbon *store)
{
    return compare_with(desc, text, store, true, [](char a, char b) {
        const bool open_a = a == '(' || a == '[', open_b = b == '(' || b == '[';
        const bool close_a = a == ')' || a == ']', close_b = b == ')' || b == ']';
        return (open_a && open_b) || (close_a && close_b);
    });
}

// Every descriptor handed out from this ribbon becomes invalid, so lists and tables that point to
// them must not be read afterwards. The ribbon object, its directories and its pages stay
// allocated, and later stores overwrite the pages from offset 0.
void ribbon_clear(ribbon *store)
{
    if (!store)
        return;
    for (int32_t k = 0; k < RIBBON_CLASSES; ++k) {
        for (ribbon_desc *d : store->class_members[k])
            mem_free(d);
        store->class_members[k].clear();
        store->heads[k] = nullptr;
        store->ordered[k] = false;
    }
    // The slots are emptied but their number is kept, so the index remains a power of two and
    // needs no regrowth.
    std::fill(store->index.begin(), store->index.end(), nullptr);
    store->index_count = 0;
    store->total_length = 0;
}

// The offset counts from the start of the ribbon, not of a text: character i of a stored text is
// at its descriptor's start plus i.
char ribbon_char_at(int32_t offset, const ribbon *store)
{
    if (!store)
        ribbon_missing();
    return page_at(store, offset)[offset % RIBBON_PAGE_SIZE];
}

// Adds a bare byte with no descriptor and no index entry, so ribbon_lookup does not find it. The
// next new text starts after it.
void ribbon_put_char(char byte, ribbon *store)
{
    if (!store)
        ribbon_missing();
    // append_text does not check the limit itself, and one more byte would overflow the total
    // length.
    if (store->total_length == INT32_MAX)
        ribbon_overflow();
    append_text(store, std::string_view(&byte, 1));
}
