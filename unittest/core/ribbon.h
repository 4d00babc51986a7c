// The character ribbon: a paged, append-only store that interns the names and
// short texts the unit-test library keeps beyond one statement. One text is
// stored once and known by one descriptor, which is what records and lists
// keep. Texts go into 1000-byte pages, 1000 pages to a directory, directories
// chained; descriptors are listed by length class (0 to 49 exact, 50 for 50
// characters and more), each class by decreasing length and then by text
// order (bytes compared as signed values, a prefix first). A hash index
// beside the classes finds an equal text without walking its class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t RIBBON_CLASSES = 51;
constexpr int32_t RIBBON_PAGE_SIZE = 1000;
constexpr int32_t RIBBON_DIRECTORY_PAGES = 1000;
constexpr int32_t RIBBON_DIRECTORY_SPAN = RIBBON_PAGE_SIZE * RIBBON_DIRECTORY_PAGES;

struct ribbon_desc {
    ribbon_desc *next;   // next descriptor of the same length class
    int32_t start;       // offset of the first character
    int32_t length;      // number of characters
    uint32_t hash;       // hash of the text, for the index
};

struct ribbon_directory {
    char *pages[RIBBON_DIRECTORY_PAGES];
    ribbon_directory *next;
};

struct ribbon {
    // Heads of the length classes. A class is put in its order when it is
    // read (ribbon_class_head); stores only append to it.
    ribbon_desc *heads[RIBBON_CLASSES];
    bool ordered[RIBBON_CLASSES];
    ribbon_directory *directory;   // first directory, none before the first byte
    int32_t total_length;          // characters appended so far
    // Beside the Part's structure: every directory in chain order, and an
    // open-addressing index of the descriptors by hash (none: empty slot).
    std::vector<ribbon_directory *> directories;
    std::vector<ribbon_desc *> index;
    int32_t index_count;
    std::vector<ribbon_desc *> class_members[RIBBON_CLASSES];
};

// Interning. A none reference is given a new ribbon. A text that would carry
// the ribbon past 2,147,483,647 characters is the internal error DEBORUBAN.
ribbon_desc *ribbon_store(std::string_view text, ribbon *&reference);
ribbon_desc *ribbon_store_default(std::string_view text);
// The descriptor of an equal stored text, or none; nothing is stored.
ribbon_desc *ribbon_lookup(std::string_view text, const ribbon *store);

// Copies the text and its terminator into the buffer (length + 1 bytes) and
// returns the length. A missing descriptor or ribbon is DEBORUBAN.
int32_t ribbon_extract(const ribbon_desc *desc, char *buffer, const ribbon *store);
int32_t ribbon_extract_default(const ribbon_desc *desc, char *buffer);
// The stored text as a string; DEBORUBAN as above.
std::string ribbon_text(const ribbon_desc *desc, const ribbon *store);
std::string ribbon_text_default(const ribbon_desc *desc);
// A new zeroed block (mem_calloc) with the text, handed to the caller, who
// frees it with mem_free; end receives start + length, which is returned too.
int32_t ribbon_text_alloc(const ribbon_desc *desc, char **out, const ribbon *store, int32_t *end);

// -1 when the text comes before the stored one, 0 when equal, 1 after; 1
// for a missing descriptor or ribbon.
int32_t ribbon_compare(const ribbon_desc *desc, std::string_view text, const ribbon *store);
int32_t ribbon_compare_default(const ribbon_desc *desc, std::string_view text);
// The same with '(' and '[' alike and ')' and ']' alike; 1 when either text
// is empty.
int32_t ribbon_compare_brackets(const ribbon_desc *desc, std::string_view text, const ribbon *store);

// Frees every descriptor and empties the classes; pages and directories stay
// and are written over by later stores. Every descriptor becomes invalid.
void ribbon_clear(ribbon *store);
// The head of a length class, in its order (decreasing length, then text).
ribbon_desc *ribbon_class_head(ribbon *store, int32_t length_class);

// The byte at an offset: a missing directory or page is DEBORUBAN, a missing
// ribbon RUBNOTINI.
char ribbon_char_at(int32_t offset, const ribbon *store);
// Appends one byte (RUBNOTINI for a missing ribbon).
void ribbon_put_char(char byte, ribbon *store);

// The library-wide default ribbon (none until the first store).
ribbon *&default_ribbon();
