// Interned-string table: chains of cells (newest first) found through the
// text's hash, texts packed end to end in blocks that are never freed. The
// chains hang from a head array that starts small (a run of a few thousand
// names touches a few pages of heads) and doubles whenever the cells pass
// twice the heads, so that a chain stays short however many names a run
// makes; which chain a cell is on is never seen from outside.
#include "atoms.h"

#include "messages.h"
#include "sysio.h"

#include <cstring>
#include <vector>

namespace {

// P[i] is the (i+1)-th prime number.
constexpr int32_t hash_primes[256] = {
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53,
    59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131,
    137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223,
    227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281, 283, 293, 307, 311,
    313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409,
    419, 421, 431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503,
    509, 521, 523, 541, 547, 557, 563, 569, 571, 577, 587, 593, 599, 601, 607, 613,
    617, 619, 631, 641, 643, 647, 653, 659, 661, 673, 677, 683, 691, 701, 709, 719,
    727, 733, 739, 743, 751, 757, 761, 769, 773, 787, 797, 809, 811, 821, 823, 827,
    829, 839, 853, 857, 859, 863, 877, 881, 883, 887, 907, 911, 919, 929, 937, 941,
    947, 953, 967, 971, 977, 983, 991, 997, 1009, 1013, 1019, 1021, 1031, 1033, 1039, 1049,
    1051, 1061, 1063, 1069, 1087, 1091, 1093, 1097, 1103, 1109, 1117, 1123, 1129, 1151, 1153, 1163,
    1171, 1181, 1187, 1193, 1201, 1213, 1217, 1223, 1229, 1231, 1237, 1249, 1259, 1277, 1279, 1283,
    1289, 1291, 1297, 1301, 1303, 1307, 1319, 1321, 1327, 1361, 1367, 1373, 1381, 1399, 1409, 1423,
    1427, 1429, 1433, 1439, 1447, 1451, 1453, 1459, 1471, 1481, 1483, 1487, 1489, 1493, 1499, 1511,
    1523, 1531, 1543, 1549, 1553, 1559, 1567, 1571, 1579, 1583, 1597, 1601, 1607, 1609, 1613, 1619,
};

struct atom_cell {
    const char *text;
    uint32_t next;
    uint32_t hash; // chain_hash of the text
};

const char shared_empty_text[1] = {0};

// The one table of the program.
constexpr uint32_t FIRST_HEADS = 1024;
constexpr uint32_t MOST_HEADS = uint32_t(1) << 30;

struct atom_table {
    uint32_t *heads = nullptr; // chain of the cells whose hash modulo head_count is the index
    uint32_t head_count = 0;
    atom_cell *cells = nullptr;
    uint32_t capacity = 0;
    uint32_t last_cell = 0;
    char *block = nullptr;
    uint32_t block_fill = 0;
    uint32_t block_size = 100000;
    // Every block made, so that none is ever lost (atoms point into them);
    // never destroyed, like the blocks themselves.
    std::vector<char *> *blocks = new std::vector<char *>;
};
atom_table table;

// Remainder of a running value, taken of its non-negative form.
int64_t non_negative_mod(int64_t value, int64_t modulus)
{
    int64_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

uint32_t &head_of(uint32_t hash) { return table.heads[hash & (table.head_count - 1)]; }

// The hash that places a text on its chain, with the text's length: the
// length from strlen, then the text mixed eight bytes at a step (the last
// step reads the last eight bytes, over the step before when the length is
// not a multiple of eight); a shorter text is read as two overlapping halves
// of four bytes, or as its first, middle and last bytes.
inline uint64_t mix_word(uint64_t h, uint64_t word)
{
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

inline uint64_t load8(const char *p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline uint64_t load4(const char *p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

inline uint32_t chain_hash(const char *text, size_t *length)
{
    const size_t n = std::strlen(text);
    *length = n;
    uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            h = mix_word(h, load8(text + i));
        h = mix_word(h, load8(text + n - 8));
    } else if (n >= 4) {
        h = mix_word(h, load4(text) | (load4(text + n - 4) << 32));
    } else if (n > 0) {
        const auto *u = reinterpret_cast<const unsigned char *>(text);
        h = mix_word(h, uint64_t(u[0]) | uint64_t(u[n / 2]) << 8 | uint64_t(u[n - 1]) << 16);
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return uint32_t(h ^ (h >> 29));
}

uint32_t find_cell(const char *text, uint32_t hash)
{
    for (uint32_t k = head_of(hash); k != 0; k = table.cells[k].next)
        if (table.cells[k].hash == hash && std::strcmp(table.cells[k].text, text) == 0)
            return k;
    return 0;
}

// Twice the heads, every cell put on its chain again (newest first still).
void grow_heads()
{
    mem_free(table.heads);
    table.head_count *= 2;
    table.heads = static_cast<uint32_t *>(mem_calloc(table.head_count, sizeof(uint32_t)));
    for (uint32_t k = 1; k <= table.last_cell; ++k) {
        uint32_t &head = head_of(table.cells[k].hash);
        table.cells[k].next = head;
        head = k;
    }
}

} // namespace

void atom_init()
{
    if (table.last_cell != 0 || table.cells != nullptr)
        return;
    table.block = static_cast<char *>(mem_malloc(table.block_size));
    table.blocks->push_back(table.block);
    table.block_fill = 0;
    table.cells = static_cast<atom_cell *>(mem_calloc(10000, sizeof(atom_cell)));
    table.capacity = 9999;
    table.cells[0] = {shared_empty_text, 0, 0};
    table.head_count = FIRST_HEADS;
    table.heads = static_cast<uint32_t *>(mem_calloc(table.head_count, sizeof(uint32_t)));
}

int32_t atom_hash(const char *text)
{
    int64_t h = 128;
    for (const char *p = str_or_empty(text); *p; ++p) {
        int64_t c = static_cast<signed char>(*p);
        // the remainder of a division by 256 taken non-negative is the low byte
        // in two's complement, whatever the sign
        int64_t t = h + c + hash_primes[h & 255];
        h = t + hash_primes[t & 255];
    }
    return static_cast<int32_t>(non_negative_mod(h, ATOM_BUCKETS));
}

atom atom_find(const char *text)
{
    if (text == nullptr || *text == 0 || table.cells == nullptr)
        return nullptr;
    size_t length = 0;
    uint32_t k = find_cell(text, chain_hash(text, &length));
    return k ? table.cells[k].text : nullptr;
}

atom atom_intern(const char *text)
{
    if (text == nullptr || *text == 0)
        return nullptr;
    // An analysis that runs before the main flow created the table still
    // gets a working table rather than a null dereference.
    atom_init();
    size_t length = 0;
    const uint32_t hash = chain_hash(text, &length);
    if (uint32_t k = find_cell(text, hash))
        return table.cells[k].text;

    if (table.last_cell >= table.capacity - 1) {
        table.capacity += 20000;
        table.cells = static_cast<atom_cell *>(
            mem_realloc(table.cells, uint64_t(table.capacity) * sizeof(atom_cell)));
    }
    uint32_t index = table.last_cell + 1;
    table.last_cell = index;
    table.cells[index].hash = hash;
    uint32_t &head = head_of(hash);
    table.cells[index].next = head;
    head = index;
    if (table.last_cell > 2 * table.head_count && table.head_count < MOST_HEADS)
        grow_heads();

    if (length + 1 >= UINT32_MAX / 2)
        emit_internal("ERRINTFCT", QStringLiteral("memory overflow"));
    uint32_t needed = static_cast<uint32_t>(length + 1);
    if (uint64_t(table.block_fill) + needed >= table.block_size) {
        if (needed >= table.block_size)
            table.block_size += needed;
        table.block = static_cast<char *>(mem_malloc(table.block_size));
        table.blocks->push_back(table.block);
        table.block_fill = 0;
    }
    char *copy = table.block + table.block_fill;
    std::memcpy(copy, text, needed);
    table.block_fill += needed;
    table.cells[index].text = copy;
    return copy;
}

atom_table_info atom_table_state()
{
    return {table.capacity, table.last_cell, table.block_fill, table.block_size};
}

const char *str_or_empty(const char *text)
{
    return text ? text : shared_empty_text;
}

void str_copy_safe(const char *source, char *destination)
{
    if (destination == nullptr)
        return;
    if (source == nullptr) {
        *destination = 0;
        return;
    }
    std::memmove(destination, source, std::strlen(source) + 1);
}

int32_t str_compare_safe(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return -1;
    for (;; ++a, ++b) {
        signed char ca = static_cast<signed char>(*a);
        signed char cb = static_cast<signed char>(*b);
        if (ca != cb)
            return int32_t(ca) - int32_t(cb);
        if (ca == 0)
            return 0;
    }
}

int32_t str_equal_blanks(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return 1;
    bool quoted = false;
    while (*a) {
        char ca = *a;
        if (ca == '"' || ca == '\'') {
            if (*b != ca)
                return 1;
            quoted = !quoted;
            ++a;
            ++b;
        } else if (ca == '\\') {
            if (*b != '\\')
                return 1;
            if (a[1] == 0)
                return static_cast<signed char>(b[1]);
            if (a[1] != b[1])
                return 1;
            a += 2;
            b += 2;
        } else if (ca == ' ' && !quoted) {
            ++a;
        } else {
            if (*b != ca)
                return 1;
            ++a;
            ++b;
        }
    }
    return static_cast<signed char>(*b);
}
