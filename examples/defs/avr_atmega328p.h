/* Definition file for avr-libc's headers as avr-gcc reads them for the
   ATmega328P: the macros avr-gcc predefines that the headers test (taken
   from `avr-gcc -mmcu=atmega328p -dM -E -x c /dev/null`), the sizes of the
   base types, and gcc's keywords that the analysers do not read.

   velkan and velkan_cpp:  -STD_DEFINE=examples/defs/avr_atmega328p.h
   ut_compile (C++ and -C): -def examples/defs/avr_atmega328p.h
   with avr-libc's include folder first among the include directories, then
   avr-gcc's own: /usr/lib/avr/include, "$(avr-gcc -print-file-name=include)",
   "$(avr-gcc -print-file-name=include-fixed)" (<limits.h>).
   The file reads <stdint.h> itself (see its end). As in gcc_x86_64.h,
   XVL_CPLUSPLUS_LANGUAGE tells C++ from C, and __GNUC__ stays undefined.

   For another device, replace the device block by the __AVR_ lines that
   `avr-gcc -mmcu=<device> -dM -E -x c /dev/null` prints; the device name
   (__AVR_ATmega328P__) chooses the register header of <avr/io.h>. */

/* The device */
#define __AVR_ATmega328P__ 1
#define __AVR_DEVICE_NAME__ atmega328p
#define __AVR_ARCH__ 5
#define __AVR_ENHANCED__ 1
#define __AVR_MEGA__ 1
#define __AVR_HAVE_MUL__ 1
#define __AVR_HAVE_MOVW__ 1
#define __AVR_HAVE_LPMX__ 1
#define __AVR_HAVE_JMP_CALL__ 1
#define __AVR_2_BYTE_PC__ 1
#define __AVR_HAVE_16BIT_SP__ 1
#define __AVR_HAVE_SPH__ 1
#define __AVR_SFR_OFFSET__ 0x20

/* The machine */
#define __AVR 1
#define __AVR__ 1
#define AVR 1
#define __ELF__ 1
#define __STDC_HOSTED__ 1
#define __ORDER_LITTLE_ENDIAN__ 1234
#define __ORDER_BIG_ENDIAN__ 4321
#define __BYTE_ORDER__ __ORDER_LITTLE_ENDIAN__

/* Sizes in bytes, and the analysers' own sizes of the base types */
#define __CHAR_BIT__ 8
#define __SIZEOF_SHORT__ 2
#define __SIZEOF_INT__ 2
#define __SIZEOF_LONG__ 4
#define __SIZEOF_LONG_LONG__ 8
#define __SIZEOF_POINTER__ 2
#define __SIZEOF_FLOAT__ 4
#define __SIZEOF_DOUBLE__ 4
#define __SIZEOF_LONG_DOUBLE__ 4
#pragma orlim sizeof int 16
#pragma orlim sizeof long 32

/* Limits, read by avr-gcc's <limits.h> and avr-libc's <stdint.h> */
#define __SCHAR_MAX__ 0x7f
#define __SHRT_MAX__ 0x7fff
#define __INT_MAX__ 0x7fff
#define __LONG_MAX__ 0x7fffffffL
#define __LONG_LONG_MAX__ 0x7fffffffffffffffLL

/* The types avr-gcc builds in: <stddef.h>'s size_t, ptrdiff_t and wchar_t,
   and <stdarg.h>'s va_list */
#define __SIZE_TYPE__ unsigned int
#define __PTRDIFF_TYPE__ int
#define __WCHAR_TYPE__ int
#define __WCHAR_MAX__ 0x7fff
#define __WCHAR_MIN__ (-__WCHAR_MAX__ - 1)
typedef char *__builtin_va_list;

/* gcc's keyword that only silences its pedantic warnings */
#define __extension__

#if defined(XVL_CPLUSPLUS_LANGUAGE) && XVL_CPLUSPLUS_LANGUAGE
/* C++, which avr-g++ always announces (C++98, as for glibc). As with
   avr-g++, <stdint.h> defines its limit macros (UINT8_MAX, ...) in C++ only
   when __STDC_LIMIT_MACROS is defined: -DEFINE=__STDC_LIMIT_MACROS. */
#ifndef __cplusplus
#define __cplusplus 199711L
#endif
/* gcc's spellings of keywords, which avr-libc's headers use unguarded and
   which the C++ analyser reads only in their standard form; attributes it
   does not read at all */
#define __asm__ asm
#define __inline inline
#define __inline__ inline
#define __volatile__ volatile
#define __attribute__(attributes)
#endif

/* avr-libc's <stdint.h> gives int8_t to uint64_t their width with gcc's
   __mode__ attribute, over "signed int" and "unsigned int", which the
   analysers do not read: the file reads the header and gives each its
   width (the other integer types of <stdint.h> are named through them).
   A size pragma makes the type unsigned: the signed ones get their sign
   back. */
#include <stdint.h>
#pragma orlim sizeof int8_t 8
#pragma orlim signof int8_t signed
#pragma orlim sizeof uint8_t 8
#pragma orlim sizeof int16_t 16
#pragma orlim signof int16_t signed
#pragma orlim sizeof uint16_t 16
#pragma orlim sizeof int32_t 32
#pragma orlim signof int32_t signed
#pragma orlim sizeof uint32_t 32
#pragma orlim sizeof int64_t 64
#pragma orlim signof int64_t signed
#pragma orlim sizeof uint64_t 64
