// Shared helpers of the number tests: the message codes an action reports
// (read back from a listing file) and conversions between pint and the
// host's 128-bit integers.
#pragma once

#include "messages.h"
#include "pint.h"
#include "run_program.h"

#include <string>
#include <vector>

// Codes reported while f runs, as "E-OVERFLOW" (severity letter and code).
template <class F>
std::vector<std::string> reported(F &&f)
{
    temp_dir dir;
    const std::string path = dir.file("listing.txt");
    open_listing(path.c_str(), 0);
    f();
    close_listing();
    std::vector<std::string> codes;
    const std::string text = read_file(path);
    size_t pos = 0;
    while ((pos = text.find("Veldra-", pos)) != std::string::npos) {
        pos += 7;
        const size_t comma = text.find(',', pos);
        codes.push_back(text.substr(pos, comma - pos));
    }
    return codes;
}

inline const std::vector<std::string> none_reported;
inline const std::vector<std::string> overflow_reported{"E-OVERFLOW"};

inline pint from_i128(__int128 v)
{
    pint p;
    unsigned __int128 u = (unsigned __int128)v;
    for (int i = 1; i <= 16; ++i) {
        p.bytes[i] = uint8_t(u);
        u >>= 8;
    }
    const uint8_t fill = v < 0 ? 0xFF : 0x00;
    for (int i = 17; i <= 20; ++i)
        p.bytes[i] = fill;
    p.bytes[0] = fill;
    return p;
}

// True and the value when the pint fits in 128 bits.
inline bool to_i128(const pint &p, __int128 &v)
{
    const uint8_t fill = (p.bytes[16] & 0x80) ? 0xFF : 0x00;
    if (p.bytes[0] != fill)
        return false;
    for (int i = 17; i <= 20; ++i)
        if (p.bytes[i] != fill)
            return false;
    unsigned __int128 u = 0;
    for (int i = 16; i >= 1; --i)
        u = (u << 8) | p.bytes[i];
    v = (__int128)u;
    return true;
}

inline pint from_text(const char *decimal, bool negative = false)
{
    pint p;
    pint_from_text(p, decimal);
    if (negative)
        pint_sub(p, pint_zero, p);
    return p;
}

inline pint pow2(int n)
{
    pint p;
    pint_power_of_two(p, n);
    return p;
}

inline pint small(int32_t v)
{
    pint p;
    pint_from_int(p, v);
    return p;
}

inline std::string image(const pint &p, value_format format = 1, int32_t width = 0)
{
    char buf[PINT_IMAGE_SIZE];
    pint_image(p, format, width, buf);
    return buf;
}
