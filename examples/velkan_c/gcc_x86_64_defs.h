/* Definition file of velkan for interface files built by gcc for x86-64
   Linux: the machine macros the system headers test, the sizes of the base
   types that differ from the analyser's defaults, and the types gcc builds
   in. Given to velkan with -STD_DEFINE. */
#define __x86_64__ 1
#define __x86_64 1
#define __linux__ 1
#define __linux 1
#define __unix__ 1
#define __unix 1
#define __LP64__ 1
#define _LP64 1
#define __STDC_HOSTED__ 1
#define __CHAR_BIT__ 8
#define __SIZEOF_SHORT__ 2
#define __SIZEOF_INT__ 4
#define __SIZEOF_LONG__ 8
#define __SIZEOF_LONG_LONG__ 8
#define __SIZEOF_POINTER__ 8
#define __ORDER_LITTLE_ENDIAN__ 1234
#define __ORDER_BIG_ENDIAN__ 4321
#define __BYTE_ORDER__ __ORDER_LITTLE_ENDIAN__
#define __SIZE_TYPE__ long unsigned int
#define __PTRDIFF_TYPE__ long int
#define __WCHAR_TYPE__ int
#define __WCHAR_MAX__ 0x7fffffff
#define __WCHAR_MIN__ (-__WCHAR_MAX__ - 1)
#pragma orlim sizeof long 64
typedef char *__builtin_va_list;
/* gcc's keyword that only silences its pedantic warnings */
#define __extension__
