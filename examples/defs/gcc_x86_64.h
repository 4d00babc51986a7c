/* Definition file for glibc's headers as gcc and g++ read them on x86-64
   Linux: the macros the compilers predefine that the headers test (taken
   from `gcc -dM -E -x c /dev/null` and `g++ -dM -E -x c++ /dev/null`),
   the sizes of the base types that differ from the analysers' defaults, and
   the types gcc builds in.

   velkan and velkan_cpp:  -STD_DEFINE=examples/defs/gcc_x86_64.h
   ut_compile (C++ and -C): -def examples/defs/gcc_x86_64.h
   with gcc's include folder first among the include directories:
   "$(gcc -print-file-name=include)", /usr/include/x86_64-linux-gnu,
   /usr/include.

   One file serves both languages: XVL_CPLUSPLUS_LANGUAGE is 1 when C++ is
   read (velkan_cpp, ut_compile) and 0 when C is (velkan, ut_compile -C).
   __GNUC__ stays undefined, so the headers keep to their plain C and C++
   forms, without gcc's built-in functions and attributes; so does
   __STDC_VERSION__, with which glibc declares C99's restrict parameters,
   which the C analyser does not read (so <limits.h> leaves out C99's
   LLONG_MAX and ULLONG_MAX). */

/* The machine */
#define __x86_64__ 1
#define __x86_64 1
#define __linux__ 1
#define __linux 1
#define __unix__ 1
#define __unix 1
#define __LP64__ 1
#define _LP64 1
#define __STDC_HOSTED__ 1
#define __ORDER_LITTLE_ENDIAN__ 1234
#define __ORDER_BIG_ENDIAN__ 4321
#define __BYTE_ORDER__ __ORDER_LITTLE_ENDIAN__

/* Sizes in bytes, and the analysers' own sizes of the base types */
#define __CHAR_BIT__ 8
#define __SIZEOF_SHORT__ 2
#define __SIZEOF_INT__ 4
#define __SIZEOF_LONG__ 8
#define __SIZEOF_LONG_LONG__ 8
#define __SIZEOF_POINTER__ 8
#pragma orlim sizeof long 64

/* Limits, read by gcc's <limits.h> (CHAR_MAX to ULLONG_MAX) */
#define __SCHAR_MAX__ 0x7f
#define __SHRT_MAX__ 0x7fff
#define __INT_MAX__ 0x7fffffff
#define __LONG_MAX__ 0x7fffffffffffffffL
#define __LONG_LONG_MAX__ 0x7fffffffffffffffLL
#define __SCHAR_WIDTH__ 8
#define __SHRT_WIDTH__ 16
#define __INT_WIDTH__ 32
#define __LONG_WIDTH__ 64
#define __LONG_LONG_WIDTH__ 64

/* The types gcc builds in: <stddef.h>'s size_t, ptrdiff_t and wchar_t
   (WCHAR_MIN and WCHAR_MAX of glibc's <stdint.h> and <wchar.h>), and
   <stdarg.h>'s va_list */
#define __SIZE_TYPE__ long unsigned int
#define __PTRDIFF_TYPE__ long int
#define __WCHAR_TYPE__ int
#define __WCHAR_MAX__ 0x7fffffff
#define __WCHAR_MIN__ (-__WCHAR_MAX__ - 1)
typedef char *__builtin_va_list;

/* gcc's keyword that only silences its pedantic warnings */
#define __extension__

#if defined(XVL_CPLUSPLUS_LANGUAGE) && XVL_CPLUSPLUS_LANGUAGE
/* C++, which g++ always announces: without __cplusplus gcc's <stddef.h>
   declares wchar_t, a keyword of C++, as a typedef, and glibc's headers
   leave out their extern "C" blocks. The value is C++98's: from C++11 on
   <stddef.h> declares max_align_t with gcc's attributes and nullptr_t with
   decltype, which the C++ analyser does not read. */
#ifndef __cplusplus
#define __cplusplus 199711L
#endif
#endif
